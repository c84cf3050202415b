#include "ui/messaging/frsendsms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "platform/datetime.h"
#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"
#include "ui/messaging/formsmspreview.h"
#include "ui/messaging/formsmstemplate.h"
#include "ui/messaging/smscounter.h"

TFrameSendSMS* FrameSendSMS = nullptr;

namespace {

constexpr int kPartLength = kSMSPartLength;
constexpr int kMultipleSMSNotice = 30433;
constexpr int kNoReceivers = 11014;

// The receiver field as the address module resolves it.
class TLineEditControl : public TEditControl {
public:
  explicit TLineEditControl(QLineEdit* edit) : edit_(edit) {}
  std::string Text() const override { return FromQString(edit_->text()); }
  void SetText(const std::string& text) override {
    edit_->setText(ToQString(text));
    if (onChange_) onChange_(this);
  }
  TNotifyEvent OnChange() const override { return onChange_; }
  void SetOnChange(TNotifyEvent handler) override { onChange_ = std::move(handler); }

private:
  QLineEdit* edit_;
  TNotifyEvent onChange_;
};

}  // namespace

TFrameSendSMS::TFrameSendSMS(QWidget* parent) : TFrameSendPage(parent) {
  ESMSReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  RBMySelf = new QRadioButton(ToQString("Meine Handynummer"), this);
  RBOtherSender = new QRadioButton(ToQString("Anderer Absender:"), this);
  EOtherSender = new QLineEdit(this);
  MMessage = new QPlainTextEdit(this);
  CBFormatSMS = new QCheckBox(ToQString("Nicht aufteilen"), this);
  CBFree = new QCheckBox(ToQString("Kostenlose SMS"), this);
  BtnNameTag = new TGlimButton2(this);
  BtnNameTag->SetCaption("Platzhalter");
  BtnTextElements = new TGlimButton2(this);
  BtnTextElements->SetCaption("Vorgaben");
  LSMSCount = new QLabel(ToQString("0"), this);
  LLeft = new QLabel(QString::number(kPartLength), this);
  auto* senders = new QButtonGroup(this);
  senders->addButton(RBMySelf);
  senders->addButton(RBOtherSender);
  RBMySelf->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{RBMySelf, RBOtherSender, EOtherSender, MMessage, BtnNameTag, BtnTextElements, LSMSCount, LLeft, CBFormatSMS, CBFree})
    layout->addWidget(w);
  connect(RBMySelf, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  connect(RBOtherSender, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  connect(CBFree, &QCheckBox::clicked, this, [this] { CBFreeClick(); });
  connect(MMessage, &QPlainTextEdit::textChanged, this, [this] { MMessageChange(); });
  BtnNameTag->OnGlimClick = [this](TGlimButton2*) { BtnNameTagClick(); };
  BtnTextElements->OnGlimClick = [this](TGlimButton2*) { BtnTextElementsClick(); };
  connect(CBFormatSMS, &QCheckBox::clicked, this, [this] { MMessageChange(); });
  RBOtherSenderClick();
}

void TFrameSendSMS::RBOtherSenderClick() { EOtherSender->setEnabled(RBOtherSender->isChecked()); }

void TFrameSendSMS::CBFreeClick() {
  PartLimit = CBFree->isChecked() && DataModuleCust
                  ? DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_MAX_LENGTH")->AsInteger()
                  : kPartLength;
  MMessageChange();
}

void TFrameSendSMS::InsertAtCaret(const std::string& text) {
  // The text is rebuilt without the counter and counted once afterwards.
  QTextCursor cursor = MMessage->textCursor();
  {
    const QSignalBlocker block(MMessage);
    cursor.insertText(ToQString(text));
  }
  MMessageChange();
  MMessage->setFocus();
  MMessage->setTextCursor(cursor);
}

void TFrameSendSMS::BtnNameTagClick() { InsertAtCaret(std::string(1, kNamePlaceholder)); }

void TFrameSendSMS::BtnTextElementsClick() {
  TFormSMSTemplate templates(this);
  if (templates.ShowModal() == mrOk) InsertAtCaret(templates.SelectedTemplate());
}

std::string TFrameSendSMS::GetSenderText() const {
  if (RBMySelf->isChecked()) {
    std::string country, subscriber;
    const std::string cell =
        DataModuleCust ? DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString() : std::string();
    SplitPhoneNumberDefault(cell, country, subscriber);
    return "+" + country + subscriber;
  }
  const std::string text = FromQString(EOtherSender->text());
  return text.empty() ? DefaultSenderText : text;
}

void TFrameSendSMS::BtnPreviewClick() {
  if (!DataModuleAddresses) return;
  TLineEditControl field(ESMSReceiver);
  DataModuleAddresses->ResolveReceiverText(field);
  if (DataModuleAddresses->Receivers.empty()) {
    MsgBox->Error(kNoReceivers);
    return;
  }
  TFormSMSPreview preview(this);
  preview.Sender = GetSenderText();
  preview.Text = MessageText();
  if (RBLater->isChecked()) {
    const QDate d = DtpSendDate->date();
    const QTime t = DtpSendTime->time();
    preview.SendDate = EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), 0);
  } else {
    preview.SendDate = Now();
  }
  preview.Formatted = CBFormatSMS->isChecked();
  preview.ShowModal();
}

std::string TFrameSendSMS::MessageText() const { return MessageFromEditor(MMessage->toPlainText()); }

void TFrameSendSMS::MMessageChange() {
  const QString typed = MMessage->toPlainText();
  const QString sendable = ToQString(FromQString(typed));
  if (sendable != typed) {
    // Characters code page 1252 cannot hold become "?" as they are typed, so that the counter and
    // the editor show what will be sent. Same length: the caret stays where it was.
    QTextCursor cursor = MMessage->textCursor();
    const int position = cursor.position();
    const QSignalBlocker block(MMessage);
    MMessage->setPlainText(sendable);
    cursor = MMessage->textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(sendable.size())));
    MMessage->setTextCursor(cursor);
  }
  const std::string longest = DataModuleAddresses ? DataModuleAddresses->LongestReceiverName : std::string();
  MessageCounted = CountedText(MessageText(), longest);
  const TSMSCount count = CountSMS(MessageCounted, PartLimit, CBFormatSMS->isChecked());
  LSMSCount->setText(QString::number(count.Parts));
  LLeft->setText(QString::number(count.Left));
  if (count.Parts > 1 && AppParam && MsgBox && !AppParam->bUserWarnedAboutMultipleSMS) {
    MsgBox->Info(kMultipleSMSNotice);
    AppParam->bUserWarnedAboutMultipleSMS = true;
    AppParam->Save();
  }
}

void TFrameSendSMS::UpdateSenderPanel() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  const bool allowed = !customer.FieldByName("CELL_PHONE")->AsString().empty() &&
                       customer.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean();
  RBOtherSender->setEnabled(allowed);
  if (!allowed) RBMySelf->setChecked(true);
  RBOtherSenderClick();
}

void TFrameSendSMS::UpdateFreeSMSOption() {
  const bool left = DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_LEFT")->AsInteger() > 0;
  CBFree->setVisible(left);
  if (!left && CBFree->isChecked()) {
    CBFree->setChecked(false);
    CBFreeClick();
  }
}
