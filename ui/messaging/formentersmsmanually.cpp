/*
 * A dialog that adds a received or sent SMS to the history by hand. The radio buttons decide which
 * of the From and To fields holds the partner: that field gets the address-book button, and the
 * other gets a plain label and the own number. OK turns the partner into a number (a phone number,
 * a contact's name, or the text as typed once confirmed) and appends one row to CDSSMSHistory with
 * a unique manual id and the chosen date and time. It then asks whether to store another and saves
 * the SMS data. Cancel and closing return cancelResult_, which becomes mrOk once a row was stored
 * and the dialog kept open.
 */
#include "ui/messaging/formentersmsmanually.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formsmsaddressbook.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/manualsmsid.h"
#include "ui/messaging/smscounter.h"

namespace {

constexpr int MsgNoMessage = 11003;
constexpr int MsgUnknownSender = 20621;
constexpr int MsgUnknownReceiver = 20622;
constexpr int MsgStoreAnother = 20623;
constexpr int MsgReceivedFolder = 52000;
constexpr int MsgSentFolder = 52004;

std::string OwnCellPhone() {
  // The own number is empty without the module, with the table inactive, or with no customer row.
  if (!DataModuleCust || !DataModuleCust->CDSCustomer.Active() || DataModuleCust->CDSCustomer.IsEmpty()) return {};
  return DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString();
}

// "+" and the normalised mobile number of the contact of that name.
bool ContactNumber(const std::string& name, std::string& partner) {
  if (!DataModuleAddresses || !DataModuleAddresses->LocateContactByName(name)) return false;
  // The normalised number is stored without a plus; it is put in front here.
  partner = "+" + DataModuleAddresses->CDSAddressBook.FieldByName("CELL_PHONE_NORMALIZED")->AsString();
  return true;
}

}  // namespace

TFormEnterSMSManually::TFormEnterSMSManually(QWidget* owner) : TForm("TFormEnterSMSManually", owner) {
  setWindowTitle(ToQString("SMS hinzuf\xFCgen"));
  auto* layout = new QVBoxLayout(this);
  auto* kind = new QHBoxLayout;
  RBReceivedSMS = new QRadioButton(ToQString("Empfangene SMS"), this);
  RBSentSMS = new QRadioButton(ToQString("Gesendete SMS"), this);
  RBReceivedSMS->setChecked(true);
  kind->addWidget(RBReceivedSMS);
  kind->addWidget(RBSentSMS);
  kind->addStretch();
  layout->addLayout(kind);

  auto* grid = new QGridLayout;
  grid->addWidget(new TLabel(ToQString("Datum, Zeit:"), this), 0, 0);
  // MakeDateTimePickers fills DtpDate and DtpTime; FormShow sets both to the current time.
  grid->addLayout(MakeDateTimePickers(this, DtpDate, DtpTime), 0, 1);
  // The label and the button of a field share their place: the button picks from the address
  // book for the partner's field, the label stands before the own number.
  const auto partyRow = [&](int row, QLabel*& label, QLineEdit*& edit, QPushButton*& button, int tag) {
    label = new TLabel(ToQString(tag == 0 ? "Von:" : "An:"), this);
    button = new QPushButton(ToQString(tag == 0 ? "Von:" : "An:"), this);
    edit = new QLineEdit(this);
    edit->setMinimumWidth(260);
    auto* place = new QHBoxLayout;
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(label);
    place->addWidget(button);
    grid->addLayout(place, row, 0);
    grid->addWidget(edit, row, 1);
    // tag 0 is the From row and 1 the To row; BtnFromToClick writes into ETo for 1 and into EFrom
    // otherwise.
    OnSignal(button, &QPushButton::clicked, this, [this, tag] { BtnFromToClick(tag); });
  };
  partyRow(1, LFrom, EFrom, BtnFrom, 0);
  partyRow(2, LTo, ETo, BtnTo, 1);
  layout->addLayout(grid);
  layout->addWidget(new TLabel(ToQString("Nachricht:"), this));
  MMessage = new QPlainTextEdit(this);
  MMessage->setTabChangesFocus(true);
  MMessage->setMinimumSize(340, 90);
  layout->addWidget(MMessage, 1);

  BtnOK = new QPushButton(ToQString("OK"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  AddButtonRow(layout, {BtnOK, BtnCancel});

  // One of the two buttons changes its state on every switch: one call per switch.
  OnSignal(RBReceivedSMS, &QRadioButton::toggled, this, [this] { RBReceivedSentSMSClick(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  OnShow = [this] { FormShow(); };
}

void TFormEnterSMSManually::FormShow() {
  const TDateTime now = Now();
  TPickerField(DtpDate).SetDateTime(now);
  TPickerField(DtpTime).SetDateTime(now);
  // Called directly because setChecked in the constructor ran before the toggle handler was
  // connected; this brings the fields and the visibility in line with the checked button.
  RBReceivedSentSMSClick();
}

void TFormEnterSMSManually::RBReceivedSentSMSClick() {
  Received = RBReceivedSMS->isChecked();
  BtnFrom->setVisible(Received);
  LFrom->setVisible(!Received);
  BtnTo->setVisible(!Received);
  // For a received SMS the From button and the To label are shown; for a sent one, the To button
  // and the From label.
  LTo->setVisible(Received);
  // The partner's number moves into the partner's field; the other field gets back what it held
  // before, or the own number.
  const std::string from = FromQString(EFrom->text()), to = FromQString(ETo->text());
  QLineEdit* partnerField = Received ? EFrom : ETo;
  QLineEdit* ownField = Received ? ETo : EFrom;
  const std::string& partner = Received ? to : from;
  const std::string& own = Received ? from : to;
  partnerField->setText(ToQString(partner));
  // Example: switching from received to sent with EFrom holding the partner P and ETo the own
  // number O puts P into ETo and O into EFrom. If the own field's old text was empty, it gets the
  // customer's CELL_PHONE instead.
  ownField->setText(ToQString(own.empty() ? OwnCellPhone() : own));
}

void TFormEnterSMSManually::BtnFromToClick(int tag) {
  TFormSMSAddressBook picker(this);
  picker.SingleSelect = true;
  picker.ShowGroups = false;
  picker.AddToReceiverList = false;
  // Any result other than mrOk leaves both fields unchanged.
  if (picker.ShowModal() != mrOk) return;
  (tag == 1 ? ETo : EFrom)->setText(ToQString(picker.SelectedName));
}

bool TFormEnterSMSManually::ResolvePartner(const std::string& typed, std::string& partner) {
  std::string code, subscriber;
  // A text that splits as a phone number is taken as country code plus subscriber, joined with no
  // separator.
  if (SplitPhoneNumberDefault(typed, code, subscriber)) {
    partner = code + subscriber;
    return true;
  }
  // Otherwise the text is tried as a contact's name, then with "+" in front. After that the user
  // is asked whether to keep it as typed; without MsgBox the input is refused.
  if (ContactNumber(typed, partner) || ContactNumber("+" + typed, partner)) return true;
  if (!MsgBox || MsgBox->Question(Received ? MsgUnknownSender : MsgUnknownReceiver) != mrYes) return false;
  partner = typed;
  return true;
}

void TFormEnterSMSManually::BtnOKClick() {
  std::string partner;
  // The partner is read from EFrom for a received SMS and from ETo for a sent one.
  if (!ResolvePartner(FromQString((Received ? EFrom : ETo)->text()), partner)) return;
  // Line breaks become CR LF before the check for an empty text; an empty message shows an error
  // and nothing is stored.
  const std::string message = ToCrLf(FromQString(MMessage->toPlainText()));
  if (message.empty()) {
    if (MsgBox) MsgBox->Error(MsgNoMessage);
    return;
  }
  StoreSms(partner, message);
  // Storing another clears only the message and keeps the addresses. Because a row was already
  // appended, a later cancel or close then returns mrOk.
  if (MsgBox && MsgBox->Question(MsgStoreAnother) == mrYes) {
    MMessage->clear();
    cancelResult_ = mrOk;
  } else {
    SetModalResult(mrOk);
  }
  // Written after the question and the dialog's answer to it: a file that cannot be written is
  // told once and neither keeps the dialog open nor skips the question.
  if (DataModuleSMS) DataModuleSMS->SaveSMSData();
}

void TFormEnterSMSManually::StoreSms(const std::string& partner, const std::string& message) {
  if (!DataModuleSMS) return;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  // The id is built from the current time. The callback tells UniqueManualSmsId whether a
  // candidate already exists as a QUEUE_IDS value.
  const std::string id = UniqueManualSmsId(Now(), [&](const std::string& candidate) {
    return history.Locate("QUEUE_IDS", Variant(candidate));
  });
  const std::string from = FromQString(EFrom->text()), to = FromQString(ETo->text());
  history.Append();
  history.FieldByName("QUEUE_IDS")->SetAsString(id);
  history.FieldByName("CUSTOMER_SMS")->SetAsBoolean(true);
  // The partner becomes the sender of a received SMS and the receiver of a sent one; the other
  // side is the own field's text as shown.
  history.FieldByName("SMS_SENDER")->SetAsString(Received ? partner : from);
  history.FieldByName("RECEIVER")->SetAsString(Received ? to : partner);
  history.FieldByName("SMS_TEXT")->SetAsString(message);
  // The date picker's date and the time picker's time are added into one timestamp.
  history.FieldByName("SENT_DATE")->SetAsDateTime(DateOf(TPickerField(DtpDate).DateTime()) +
                                                  TimeOf(TPickerField(DtpTime).DateTime()));
  // The row is filed under the received or sent folder name loaded by id, followed by ";".
  history.FieldByName("TREE")->SetAsString(LoadStr(Received ? MsgReceivedFolder : MsgSentFolder) + ";");
  history.FieldByName("CHANGED")->SetAsBoolean(true);
  history.FieldByName("RECEIVED")->SetAsBoolean(Received);
  history.Post();
}

// The result is cancelResult_, so the caller still learns of an SMS stored before the cancel.
void TFormEnterSMSManually::BtnCancelClick() { SetModalResult(cancelResult_); }

void TFormEnterSMSManually::reject() { BtnCancelClick(); }

// The close is ignored and routed through BtnCancelClick, so the title bar's close returns the
// same result as Abbrechen; reject takes the same path.
void TFormEnterSMSManually::closeEvent(QCloseEvent* event) {
  event->ignore();
  BtnCancelClick();
}
