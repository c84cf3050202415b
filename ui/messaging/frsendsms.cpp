/*
 * Builds and runs the SMS send page: a sender choice (the profile's own mobile number or a free
 * text), receivers, a message editor with a live part counter, options, a send time and a button
 * row. Every text change goes through MMessageChange, which replaces characters that cannot be
 * sent, enforces MaxMessageLength and recounts against PartLimit. Free mode saves the sender,
 * options and text into the Saved fields, locks the sender and limits the text; leaving free mode
 * restores them. The customer record supplies the own number, the free counts and the stored
 * options, and the queue choice is copied to the other send pages.
 */
#include "ui/messaging/frsendsms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTextCursor>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "foundation/savefailure.h"
#include "foundation/stringutil.h"
#include "foundation/util.h"
#include "platform/datetime.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formsmspreview.h"
#include "ui/messaging/formsmstemplate.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/smscounter.h"

// Global instance pointer, null until the page is built.
TFrameSendSMS* FrameSendSMS = nullptr;

namespace {

constexpr int kNoMessage = 11003;
constexpr int kNoReceivers = 11014;
constexpr int kNotEnoughFreeSms = 11009;
constexpr int kSenderDigitsOnly = 11015;
constexpr int kSenderIsPhoneNumber = 11043;
constexpr int kFreeTextTooLong = 20613;
constexpr int kPlaceholderForNumber = 20615;
constexpr int kFreeWithoutNames = 20616;
constexpr int kStored = 30420;
constexpr int kMultipleSMSNotice = 30433;
constexpr int kNoNumberHelp = 30901;
constexpr int kNotConfirmedHelp = 30902;
constexpr int kMyNumber = 51601;
constexpr int kNumberMissing = 51602;
constexpr int kNumberNotConfirmed = 51603;
constexpr int kFreeLeft = 51807;
constexpr int kFreeCaption = 51808;
constexpr int kStoreCaption = 51901;
constexpr int kSendCaption = 51902;
// No count shown yet for the logged-on profile: the next count, whatever it is, is shown.
constexpr int kNoFreeCountShown = std::numeric_limits<int>::min();

// The free sender text: 16 digits, or 11 characters once it holds anything else.
constexpr int kSenderDigits = 16;
constexpr int kSenderText = 11;
// The system's grey text colour.
constexpr std::uint32_t kGrayText = 0x808080;

// The message with each "%d" filled by the next number.
std::string FillNumbers(int id, std::initializer_list<int> numbers) {
  std::string text = LoadStr(id);
  std::size_t from = 0;
  // Each "%d" is filled in order. With numbers {160, 161}, the first "%d" becomes 160 and the
  // second 161. Surplus numbers are ignored, and surplus placeholders stay as they are.
  for (int n : numbers) {
    const std::size_t at = text.find("%d", from);
    if (at == std::string::npos) break;
    const std::string value = std::to_string(n);
    text.replace(at, 2, value);
    // The search resumes after the inserted digits, so a number that was just written in is never
    // searched again.
    from = at + value.size();
  }
  return text;
}

// The editor's form of a CR LF text.
QString ToEditor(const std::string& text) { return ToQString(ReplaceAll(text, "\r\n", "\n")); }

// The first n characters; a line break is never cut in half.
std::string CutText(const std::string& text, std::size_t n) {
  std::string cut = text.substr(0, n);
  // For example, "ab\r\ncd" cut at 3 gives "ab\r", and the lone '\r' is dropped, leaving "ab". A
  // text no longer than n is returned whole.
  if (cut.size() < text.size() && !cut.empty() && cut.back() == '\r') cut.pop_back();
  return cut;
}

TClientDataSet* Customer() {
  // Null when the customer module is missing, its dataset is closed or it holds no record; callers
  // then fall back to defaults.
  if (!DataModuleCust || !DataModuleCust->CDSCustomer.Active() || DataModuleCust->CDSCustomer.IsEmpty())
    return nullptr;
  return &DataModuleCust->CDSCustomer;
}

int CustomerInt(const char* field, int fallback) {
  TClientDataSet* c = Customer();
  // The fallback is used only when there is no customer record.
  return c ? c->FieldByName(field)->AsInteger() : fallback;
}


}  // namespace

TFrameSendSMS::TFrameSendSMS(QWidget* parent) : TFrameSendPage(parent) {
  ESMSReceiver = MakeReceiverField();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // The page area is small (the window keeps its designed size): rows sit close together.
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);
  // The receiver field goes into the receiver row below; the shared controls end the page.
  layout->removeWidget(ESMSReceiver);

  // Stores the new box in LeftBoxes and its label in LeftLabels at the same index, and returns the
  // box for the layout.
  const auto LeftBox = [this](int index, const char* caption) {
    LeftBoxes[index] = MakeLeftBox(this, caption, LeftLabels[index]);
    return LeftBoxes[index];
  };

  // Sender.
  RBMySelf = new QRadioButton(ToQString(LoadStr(kMyNumber)), this);
  RBOtherSender = new QRadioButton(ToQString("Text:"), this);
  EOtherSender = new QLineEdit(this);
  // The field starts at the digit limit; EOtherSenderChange lowers it to kSenderText once a
  // non-digit shows up.
  EOtherSender->setMaxLength(kSenderDigits);
  LMyPhoneNumberEmpty = new TClickLabel(ToQString("Was nun?"), this);
  LWhyCantIEnterASender = new TClickLabel(ToQString("Warum kann ich hier nichts eingeben?"), this);
  // Tag holds the message id that IHelpClick shows for this link.
  LWhyCantIEnterASender->Tag = 30903;
  auto* senders = new QButtonGroup(this);
  senders->addButton(RBMySelf);
  senders->addButton(RBOtherSender);
  RBMySelf->setChecked(true);
  // Each choice is one row of its own: the free text follows "Text:" directly, so the long
  // "Warum kann ich hier nichts eingeben?" keeps its room beside it instead of sharing a column
  // with the own number's status.
  EOtherSender->setFixedWidth(EOtherSender->fontMetrics().horizontalAdvance(QString(kSenderDigits, '0')) + 12);
  auto* myselfRow = new QHBoxLayout;
  myselfRow->addWidget(RBMySelf);
  myselfRow->addWidget(LMyPhoneNumberEmpty);
  myselfRow->addStretch();
  auto* otherRow = new QHBoxLayout;
  otherRow->addWidget(RBOtherSender);
  otherRow->addWidget(EOtherSender);
  otherRow->addWidget(LWhyCantIEnterASender);
  otherRow->addStretch();
  auto* senderBox = new QGridLayout;
  senderBox->addWidget(LeftBox(0, "Absender:"), 0, 0, 2, 1);
  senderBox->addLayout(myselfRow, 0, 1);
  senderBox->addLayout(otherRow, 1, 1);

  // Receivers and text.
  BtnSMSTo = MakePageButton(this, "An", [this] { BtnSMSToClick(); });
  QHBoxLayout* receiverRow = MakeReceiverRow(BtnSMSTo, LeftBoxes[1], LeftLabels[1]);
  MMessage = new QPlainTextEdit(this);
  MMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on through the page, as in any memo that takes no tabs; it is no character of an SMS.
  MMessage->setTabChangesFocus(true);
  BtnNameTag = MakePageButton(this, "Platzhalter", [this] { BtnNameTagClick(); });
  BtnTextElements = MakePageButton(this, "Vorgaben", [this] { BtnTextElementsClick(); });
  LSMSCount = new TLabel(ToQString("0"), this);
  // The empty text leaves a full part's length free.
  LLeft = new TLabel(QString::number(kSMSPartLength), this);
  // Room for four digits: the status box keeps its width while the numbers change.
  for (QLabel* number : {LSMSCount, LLeft}) number->setMinimumWidth(number->fontMetrics().horizontalAdvance("0000"));

  // Options.
  CBFormatSMS = new QCheckBox(ToQString("SMS formatieren"), this);
  CBFormatSMS->setChecked(true);
  CBFree = new QCheckBox(ToQString(LoadStr(kFreeCaption)), this);
  CBFlash = new QCheckBox(ToQString("Flash-SMS"), this);
  // Starts unchecked; LoadOptionsFromCustomer sets it from the record.
  CBQueue->setChecked(false);
  LCBSize = new TLabel(this);
  // Never shown: UpdateFreeSMSCaption uses it only to measure the caption's width.
  LCBSize->hide();

  const auto info = [this](int tag) {
    auto* image = new TClickLabel(ToQString("?"), this);
    image->Tag = tag;
    // Each mark shows the message whose id is in its Tag.
    image->OnClick = [this](TClickLabel* sender) { IHelpClick(sender); };
    return image;
  };
  IFormatSMSInfo = info(30905);
  IFreeInfo = info(30906);
  IQueueInfo = info(30910);
  IFlashInfo = info(30907);
  INameTagInfo = info(30908);
  ITextElementsInfo = info(30909);
  ISendLater = info(30931);
  LWhyCantIEnterASender->OnClick = [this](TClickLabel* sender) { IHelpClick(sender); };
  LMyPhoneNumberEmpty->OnClick = [this](TClickLabel*) { LMyPhoneNumberEmptyClick(); };

  auto* textRow = new QHBoxLayout;
  textRow->addWidget(LeftBox(2, "Nachricht:"), 0, Qt::AlignTop);
  textRow->addWidget(MMessage, 1);
  PSMSStatus = new TShape(this);
  auto* status = new QGridLayout(PSMSStatus);
  status->setContentsMargins(6, 2, 6, 2);
  status->setVerticalSpacing(0);
  status->addWidget(BtnNameTag, 0, 0);
  status->addWidget(INameTagInfo, 0, 1);
  status->addWidget(BtnTextElements, 1, 0);
  status->addWidget(ITextElementsInfo, 1, 1);
  status->addWidget(new TLabel(ToQString("Anzahl SMS:"), this), 2, 0);
  status->addWidget(LSMSCount, 2, 1);
  status->addWidget(new TLabel(ToQString("Noch \xFC" "brig:"), this), 3, 0);
  status->addWidget(LLeft, 3, 1);
  int row = 4;
  // The four options take rows 4 to 7, each with its info mark in column 1; row ends at 8, where
  // the spacer goes.
  for (auto [box, image] : {std::pair<QCheckBox*, TClickLabel*>{CBFormatSMS, IFormatSMSInfo}, {CBFree, IFreeInfo},
                            {CBQueue, IQueueInfo}, {CBFlash, IFlashInfo}}) {
    status->addWidget(box, row, 0);
    status->addWidget(image, row++, 1);
  }
  // In a window larger than designed the rows stay together at the top.
  status->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
  textRow->addWidget(PSMSStatus);

  // When, and the buttons.
  QHBoxLayout* whenRow = MakeWhenRow("wann senden:", ISendLater, LeftBoxes[3], LeftLabels[3]);
  // CBQueue is taken out of the page's own layout, because it already sits in the status grid.
  layout->removeWidget(CBQueue);
  BtnSendSMS = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendSMSClick(); });
  BtnReset = MakePageButton(this, "Felder leeren", [this] { BtnResetClick(); });
  BtnPreview = MakePageButton(this, "Vorschau", [this] { BtnPreviewClick(); });
  BtnSendQueue = MakePageButton(this, "Lager senden", [this] { BtnSendQueueClick(); });
  LPrice = new TClickLabel(ToQString("Preisliste"), this);
  LPrice->OnClick = [this](TClickLabel*) { LPriceClick(); };
  PButtons = new QWidget(this);
  // The strip fills its own background so that ApplyColorScheme can give it a colour apart from
  // the page.
  PButtons->setAutoFillBackground(true);
  auto* buttonRow = new QHBoxLayout(PButtons);
  for (QWidget* w : std::initializer_list<QWidget*>{BtnSendSMS, BtnReset, BtnPreview, BtnSendQueue, LPrice})
    buttonRow->addWidget(w);
  buttonRow->addStretch();

  layout->addLayout(senderBox);
  layout->addLayout(receiverRow);
  layout->addLayout(textRow, 1);
  layout->addLayout(whenRow);
  layout->addWidget(PButtons);

  // Both radio buttons run the same handler, which only recolours the free-text field.
  OnSignal(RBMySelf, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  OnSignal(RBOtherSender, &QRadioButton::clicked, this, [this] { RBOtherSenderClick(); });
  // The rule guards what the user types; the default and stored sender texts are set as they are.
  OnSignal(EOtherSender, &QLineEdit::textEdited, this, [this] { EOtherSenderChange(); });
  OnSignal(CBFree, &QCheckBox::clicked, this, [this] { CBFreeClick(); });
  OnSignal(CBQueue, &QCheckBox::clicked, this, [this] { CBQueueClick(); });
  // Switching formatting recounts, because CountSMS is given the box's state.
  OnSignal(CBFormatSMS, &QCheckBox::clicked, this, [this] { MMessageChange(); });
  OnSignal(MMessage, &QPlainTextEdit::textChanged, this, [this] { MMessageChange(); });
  // The filters catch Ctrl+Backspace, Ctrl+Enter and focus-in on the editor, and a key or click on
  // the free text while it is not the chosen sender.
  MMessage->installEventFilter(this);
  EOtherSender->installEventFilter(this);
  // Tab goes down the page. The receiver field is made first, and would otherwise lead back up
  // to the sender instead of on to the text.
  const std::initializer_list<QWidget*> tabOrder{RBMySelf,    RBOtherSender, EOtherSender, ESMSReceiver, MMessage,
                                                 CBFormatSMS, CBFree,        CBQueue,      CBFlash,      RBNow,
                                                 RBLater,     DtpSendDate,   DtpSendTime};
  // Each widget is chained to the next one; the loop stops one short of the end so that w + 1
  // stays valid.
  for (auto w = tabOrder.begin(); w + 1 != tabOrder.end(); ++w) setTabOrder(*w, *(w + 1));

  UpdateSendButton();
  // Colours the sender field for the initial choice.
  RBOtherSenderClick();
}

// ---- Text and counter ----------------------------------------------------------------------------

std::string TFrameSendSMS::MessageText() const { return MessageFromEditor(MMessage->toPlainText()); }

void TFrameSendSMS::SetMessageQuietly(const std::string& text) {
  // The signal is blocked so that setting the text does not run MMessageChange again.
  const QSignalBlocker block(MMessage);
  MMessage->setPlainText(ToEditor(text));
  MMessage->moveCursor(QTextCursor::End);
}

void TFrameSendSMS::MMessageChange() {
  const QString typed = MMessage->toPlainText();
  const QString sendable = ToQString(FromQString(typed));
  if (sendable != typed) {
    // Characters code page 1252 cannot hold become "?" as they are typed, so that the counter and
    // the editor show what will be sent. A character beyond the basic plane is two units in the
    // editor but one "?": the caret goes after what its text before it became.
    const int position = static_cast<int>(FromQString(typed.left(MMessage->textCursor().position())).size());
    const QSignalBlocker block(MMessage);
    MMessage->setPlainText(sendable);
    QTextCursor cursor = MMessage->textCursor();
    // Clamped so that the caret never lies past the end of the replaced text.
    cursor.setPosition(std::min(position, static_cast<int>(sendable.size())));
    MMessage->setTextCursor(cursor);
  }
  // MaxMessageLength is nonzero only in free mode; a longer text is cut to it without splitting a
  // CR LF.
  if (MaxMessageLength > 0 && MessageText().size() > static_cast<std::size_t>(MaxMessageLength))
    SetMessageQuietly(CutText(MessageText(), MaxMessageLength));

  // The longest receiver name goes to CountedText together with the text; it is empty when there
  // is no address module.
  const std::string longest = DataModuleAddresses ? DataModuleAddresses->LongestReceiverName : std::string();
  // MessageCounted keeps the counted text, and BtnSendSMSClick tests it for emptiness.
  MessageCounted = CountedText(MessageText(), longest);
  const TSMSCount count = CountSMS(MessageCounted, PartLimit, CBFormatSMS->isChecked());
  LSMSCount->setText(QString::number(count.Parts));
  LLeft->setText(QString::number(count.Left));
  // The notice shows once: the flag is set and saved right away, so later multi-part texts raise
  // no notice.
  if (count.Parts > 1 && AppParam && MsgBox && !AppParam->bUserWarnedAboutMultipleSMS) {
    MsgBox->Info(kMultipleSMSNotice);
    AppParam->bUserWarnedAboutMultipleSMS = true;
    SaveSettingsOrReport("der Vermerk, dass der Hinweis auf mehrere SMS gezeigt wurde");
  }
}

void TFrameSendSMS::InsertAtCaret(const std::string& text) {
  // The text is rebuilt without the counter and counted once afterwards.
  QTextCursor cursor = MMessage->textCursor();
  {
    const QSignalBlocker block(MMessage);
    cursor.insertText(ToEditor(text));
  }
  MMessageChange();
  MMessage->setFocus();
  MMessage->setTextCursor(cursor);
}

// Inserts the single placeholder character NamePlaceholder at the caret.
void TFrameSendSMS::BtnNameTagClick() { InsertAtCaret(std::string(1, NamePlaceholder)); }

void TFrameSendSMS::BtnTextElementsClick() {
  TFormSMSTemplate templates(this);
  // Only a template confirmed with OK is inserted.
  if (templates.ShowModal() == mrOk) InsertAtCaret(templates.SelectedTemplate());
}

bool TFrameSendSMS::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MMessage) {
    // Ctrl+Backspace deletes a word and recounts through MMessageChange; the event is then
    // consumed.
    if (DeleteWordOnCtrlBackspace(MMessage, event, [this](void*) { MMessageChange(); })) return true;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl = key->modifiers() & Qt::ControlModifier;
      if (ctrl && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Ctrl+Enter sends; the key must not reach the text as a line break. A box the send shows
        // takes the key's release, so the text is made writable again here as well.
        MMessage->setReadOnly(true);
        SafeDispatch([this] { BtnSendSMSClick(); });
        MMessage->setReadOnly(false);
        return true;
      }
    } else if (event->type() == QEvent::KeyRelease) {
      MMessage->setReadOnly(false);
    } else if (event->type() == QEvent::FocusIn) {
      // Recounts when the editor gains focus, so receivers changed elsewhere feed into the count
      // through the longest name.
      SafeDispatch([this] { MMessageChange(); });
    }
  } else if (watched == EOtherSender &&
             (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
             !RBOtherSender->isChecked() && RBOtherSender->isEnabled()) {
    // A key or click in the free text selects the text sender, but only while that button is
    // enabled, so a sender locked by free mode stays as it is.
    RBOtherSender->setChecked(true);
    RBOtherSenderClick();
  }
  // Every event not consumed above also goes to the base filter.
  return TFrameSendPage::eventFilter(watched, event);
}

// ---- Sender --------------------------------------------------------------------------------------

void TFrameSendSMS::ColorSenderField(bool grey) { SetFontColor(EOtherSender, grey ? kGrayText : EditTextColor); }

void TFrameSendSMS::RBOtherSenderClick() {
  // Grey unless the text sender is chosen and the field is writable: the own number chosen gives
  // grey, and the locked default text gives grey as well.
  ColorSenderField(!(RBOtherSender->isChecked() && !EOtherSender->isReadOnly()));
}

void TFrameSendSMS::UpdateSenderPanel() {
  TClientDataSet* c = Customer();
  const std::string cell = c ? c->FieldByName("CELL_PHONE")->AsString() : std::string();
  // Without a record, the number counts as empty and unconfirmed.
  const bool confirmed = c && c->FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean();
  std::string status;
  if (CBFree->isChecked()) {
    // Free mode keeps the sender locked: the panel's rule goes into the choices free mode gives
    // back when it ends.
    const bool allowed = !cell.empty() && confirmed;
    // NoNumber chooses the help text that LMyPhoneNumberEmptyClick shows: 1 for a missing number,
    // 0 for an unconfirmed one.
    NoNumber = cell.empty() ? 1 : 0;
    SavedSenderReadOnly = !allowed;
    if (!allowed) {
      SavedSenderMySelf = false;
      // A sender that may not use the own number gets the default text back when free mode ends.
      SavedSenderText = DefaultSenderText;
    }
    LMyPhoneNumberEmpty->setVisible(!allowed);
    LWhyCantIEnterASender->setVisible(!allowed);
    status = allowed ? cell : LoadStr(cell.empty() ? kNumberMissing : kNumberNotConfirmed);
    RBMySelf->setText(ToQString(LoadStr(kMyNumber) + status));
    return;
  }
  // Without a confirmed number, the own-number choice is disabled and the sender is forced to the
  // read-only default text.
  if (cell.empty() || !confirmed) {
    status = LoadStr(cell.empty() ? kNumberMissing : kNumberNotConfirmed);
    NoNumber = cell.empty() ? 1 : 0;
    RBMySelf->setEnabled(false);
    RBOtherSender->setChecked(true);
    EOtherSender->setReadOnly(true);
    EOtherSender->setText(ToQString(DefaultSenderText));
    LMyPhoneNumberEmpty->show();
    LWhyCantIEnterASender->show();
  } else {
    status = cell;
    RBMySelf->setEnabled(true);
    // A confirmed number unlocks the free text but keeps whichever radio button is checked.
    EOtherSender->setReadOnly(false);
    LMyPhoneNumberEmpty->hide();
    LWhyCantIEnterASender->hide();
  }
  RBMySelf->setText(ToQString(LoadStr(kMyNumber) + status));
  RBOtherSenderClick();
}

void TFrameSendSMS::EOtherSenderChange() {
  const std::string text = FromQString(EOtherSender->text());
  // Finds the first non-digit; an empty or all-digit text keeps the 16-character limit.
  const auto other = std::find_if(text.begin(), text.end(), [](char ch) { return ch < '0' || ch > '9'; });
  if (other == text.end()) {
    EOtherSender->setMaxLength(kSenderDigits);
    return;
  }
  const int p = static_cast<int>(other - text.begin());  // 0-based: the 1-based position is p + 1
  // A text longer than 11 characters that holds a non-digit is cut before that non-digit:
  // "0123456789012A" (p = 13) becomes "0123456789012".
  if (static_cast<int>(text.size()) > kSenderText) {
    if (MsgBox) MsgBox->Error(kSenderDigitsOnly);
    EOtherSender->setText(ToQString(text.substr(0, p)));
    EOtherSender->end(false);
  }
  // When the non-digit sits within the first 11 characters, the limit drops to 11; for example
  // "Shop" (p = 0) is capped at 11.
  if (p + 1 < 12) EOtherSender->setMaxLength(kSenderText);
}

std::string TFrameSendSMS::GetSenderText() const {
  if (RBMySelf->isChecked()) {
    std::string country, subscriber;
    TClientDataSet* c = Customer();
    // The own number is split into country code and subscriber and rebuilt as "+" followed by both
    // parts.
    SplitPhoneNumberDefault(c ? c->FieldByName("CELL_PHONE")->AsString() : std::string(), country, subscriber);
    return "+" + country + subscriber;
  }
  const std::string text = FromQString(EOtherSender->text());
  // An empty free text falls back to DefaultSenderText, which comes from the colour scheme.
  return text.empty() ? DefaultSenderText : text;
}

void TFrameSendSMS::LMyPhoneNumberEmptyClick() {
  if (MsgBox) MsgBox->Info(NoNumber == 1 ? kNoNumberHelp : kNotConfirmedHelp);
}

void TFrameSendSMS::IHelpClick(TClickLabel* sender) {
  if (MsgBox && sender) MsgBox->Info(sender->Tag);
}

void TFrameSendSMS::LPriceClick() {
  if (ShowPriceList) ShowPriceList();
}

// ---- Free SMS --------------------------------------------------------------------------------------

void TFrameSendSMS::CBFreeClick() {
  if (CBFree->isChecked()) {
    const int previousLimit = PartLimit;
    // The limit is the record's free length as passed through SanePartLimit, or a normal part's
    // length when there is no record.
    PartLimit = SanePartLimit(CustomerInt("FREE_SMS_MAX_LENGTH", kSMSPartLength));
    const std::string text = MessageText();
    // Refused if the text exceeds the limit and the user declines the cut (with a limit of 100,
    // the message is filled with 100 and 101), or if it holds a name placeholder and the user
    // declines to drop the names. The second question is asked only when the first does not
    // refuse.
    const bool refused =
        (text.size() > static_cast<std::size_t>(PartLimit) && MsgBox &&
         MsgBox->QuestionText(FillNumbers(kFreeTextTooLong, {PartLimit, PartLimit + 1})) == IDNO) ||
        (text.find(NamePlaceholder) != std::string::npos && MsgBox && MsgBox->Question(kFreeWithoutNames) == IDNO);
    if (refused) {
      CBFree->setChecked(false);
      // Unchecking and restoring the limit undoes the attempt, since nothing else has changed yet.
      PartLimit = previousLimit;
      return;
    }
    EnterFreeMode();
  } else {
    LeaveFreeMode();
  }
  const bool free = CBFree->isChecked();
  // These options stay disabled for as long as free mode is on.
  for (QWidget* w : std::initializer_list<QWidget*>{CBFormatSMS, CBQueue, CBFlash, BtnNameTag}) w->setEnabled(!free);
  UpdateSendButton();
  // Recounts against the new limit; in free mode this also enforces MaxMessageLength.
  MMessageChange();
}

void TFrameSendSMS::EnterFreeMode() {
  // Everything free mode changes is saved first, so that LeaveFreeMode and SaveOptionsToCustomer
  // can use the user's own values.
  SavedSenderMySelf = RBMySelf->isChecked();
  SavedSenderText = FromQString(EOtherSender->text());
  SavedSenderReadOnly = EOtherSender->isReadOnly();
  SavedFormat = CBFormatSMS->isChecked();
  SavedQueue = CBQueue->isChecked();
  SavedFlash = CBFlash->isChecked();
  SavedSendNow = RBNow->isChecked();
  SavedMessage = MessageText();

  RBMySelf->setEnabled(false);
  RBOtherSender->setEnabled(false);
  RBOtherSender->setChecked(true);
  {
    const QSignalBlocker block(EOtherSender);
    EOtherSender->setText(ToQString("Sponsor"));
  }
  EOtherSender->setReadOnly(true);
  ColorSenderField(true);
  RBNow->setEnabled(false);
  RBLater->setEnabled(false);
  RBNow->setChecked(true);
  // Run for the forced immediate send.
  RBNowLaterClick();
  MaxMessageLength = PartLimit;
  // The editor gets the first PartLimit characters, while the full text stays in SavedMessage.
  SetMessageQuietly(CutText(SavedMessage, PartLimit));
  LLeft->setText(QString::number(PartLimit));
  CBFormatSMS->setChecked(false);
  CBQueue->setChecked(false);
  CBFlash->setChecked(false);
}

void TFrameSendSMS::LeaveFreeMode() {
  // The own number is offered again only under the sender panel's rule (a confirmed number),
  // which is also what left the free text writable.
  RBMySelf->setEnabled(!SavedSenderReadOnly);
  RBOtherSender->setEnabled(true);
  EOtherSender->setEnabled(true);
  {
    const QSignalBlocker block(EOtherSender);
    EOtherSender->setText(ToQString(SavedSenderText));
  }
  EOtherSender->setReadOnly(SavedSenderReadOnly);
  // Grey when the own number was chosen or the field was locked, the same rule RBOtherSenderClick
  // applies.
  ColorSenderField(SavedSenderMySelf || SavedSenderReadOnly);
  (SavedSenderMySelf ? RBMySelf : RBOtherSender)->setChecked(true);
  RBNow->setEnabled(true);
  RBLater->setEnabled(true);
  (SavedSendNow ? RBNow : RBLater)->setChecked(true);
  RBNowLaterClick();
  MaxMessageLength = 0;
  // The text as it was, unless the user has changed what free mode left of it.
  const std::size_t limit = static_cast<std::size_t>(PartLimit);
  // PartLimit still holds the free limit at this point, which is why it is reset only afterwards.
  // With a limit of 100 and a saved text of 150 characters, all 150 come back if the editor still
  // shows the same first 100.
  if (MessageText().substr(0, limit) == SavedMessage.substr(0, limit)) SetMessageQuietly(SavedMessage);
  PartLimit = kSMSPartLength;
  LLeft->setText(QString::number(PartLimit));
  CBFormatSMS->setChecked(SavedFormat);
  CBQueue->setChecked(SavedQueue);
  CBFlash->setChecked(SavedFlash);
}

void TFrameSendSMS::UpdateFreeSMSOption() {
  // Offered only when the record gives a positive count per period; without a record the option is
  // hidden.
  const bool offered = CustomerInt("FREE_SMS_PER_PERIOD", 0) > 0;
  if (!offered && CBFree->isChecked()) {
    // If the option goes away while it is on, free mode is left through CBFreeClick before the box
    // is hidden.
    CBFree->setChecked(false);
    CBFreeClick();
  }
  CBFree->setVisible(offered);
  IFreeInfo->setVisible(offered);
}

void TFrameSendSMS::UpdateFreeSMSCaption() {
  if (!Customer()) return;
  const int left = CustomerInt("FREE_SMS_LEFT", 0);
  // An unchanged count skips the relabel; kNoFreeCountShown forces the first relabel after a
  // profile change.
  if (left == ShownFreeCount) return;
  ShownFreeCount = left;
  // A count of 5 fills "%d" with 5; a negative count shows the plain caption instead.
  const std::string caption = left >= 0 ? FillNumbers(kFreeLeft, {left}) : LoadStr(kFreeCaption);
  CBFree->setText(ToQString(caption));
  LCBSize->setText(ToQString(caption));
  // The hidden label measures the caption, 20 pixels are added, and the box is fixed to that
  // width.
  const int width = LCBSize->sizeHint().width() + 20;
  CBFree->setFixedWidth(width);
}

// ---- Customer record ---------------------------------------------------------------------------

void TFrameSendSMS::RefreshCustomerState() {
  UpdateFreeSMSCaption();
  UpdateSenderPanel();
  if (FormQuorvel) FormQuorvel->UpdateQueueDisplay();
  if (DataModuleCust && Customer()) DataModuleCust->RenewFreeSmsIfNewPeriod();
  UpdateFreeSMSOption();
}

void TFrameSendSMS::RefreshFreeSMS() {
  // Renewal runs before the caption is read, so the count of a new period is the one shown.
  if (DataModuleCust && Customer()) DataModuleCust->RenewFreeSmsIfNewPeriod();
  UpdateFreeSMSCaption();
}

void TFrameSendSMS::SaveOptionsToCustomer() {
  TClientDataSet* c = Customer();
  if (!c) return;
  const bool free = CBFree->isChecked();
  c->Edit();
  // While free mode is on, the Saved values are written rather than the locked sender and the
  // cleared options.
  c->FieldByName("UI_SENDER_ID_CELL")->SetAsBoolean(free ? SavedSenderMySelf : RBMySelf->isChecked());
  c->FieldByName("UI_SENDER_ID_TEXT")->SetAsString(free ? SavedSenderText : FromQString(EOtherSender->text()));
  c->FieldByName("UI_FORMAT_SMS")->SetAsBoolean(free ? SavedFormat : CBFormatSMS->isChecked());
  c->FieldByName("UI_OFFLINE")->SetAsBoolean(free ? SavedQueue : CBQueue->isChecked());
  c->Post();
  // DataModuleCust exists here, because Customer() returned a record.
  DataModuleCust->SaveCustomer();
}

void TFrameSendSMS::LoadOptionsFromCustomer() {
  TClientDataSet* c = Customer();
  if (!c) return;
  // A newly logged-on profile starts on a clear page: the previous one's draft goes, and so does
  // its free mode, whose saved choices would otherwise be written into this profile's record at
  // its next send. The draft goes first, so that leaving free mode does not bring it back.
  BtnResetClick();
  if (CBFree->isChecked()) {
    CBFree->setChecked(false);
    CBFreeClick();
  }
  // Forces the next UpdateFreeSMSCaption to relabel, even when the new profile's count equals the
  // old one's.
  ShownFreeCount = kNoFreeCountShown;
  (c->FieldByName("UI_SENDER_ID_CELL")->AsBoolean() ? RBMySelf : RBOtherSender)->setChecked(true);
  EOtherSender->setText(ToQString(c->FieldByName("UI_SENDER_ID_TEXT")->AsString()));
  CBFormatSMS->setChecked(c->FieldByName("UI_FORMAT_SMS")->AsBoolean());
  CBQueue->setChecked(c->FieldByName("UI_OFFLINE")->AsBoolean());
  // The sender colour and the queue choice on every page follow the loaded values.
  RBOtherSenderClick();
  CBQueueClick();
}

// ---- Queue and send button ---------------------------------------------------------------------

void TFrameSendSMS::UpdateSendButton() {
  BtnSendSMS->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendSMS::CBQueueClick() {
  UpdateSendButton();
  // One choice for all send pages.
  const bool store = CBQueue->isChecked();
  // Pages not built yet are skipped, and each page's caption follows the box copied to it.
  for (TFrameSendPage* page : std::initializer_list<TFrameSendPage*>{FrameSendLogo, FrameSendPictMsg,
                                                                     FrameSendScreenSaver, FrameSendRingtone}) {
    if (!page) continue;
    page->CBQueue->setChecked(store);
    page->UpdateSendButton();
  }
}

void TFrameSendSMS::BtnSendQueueClick() { SendStoredMessages(); }

void TFrameSendSMS::BtnSMSToClick() { SelectReceivers(); }

// ---- Preview, send and clear -------------------------------------------------------------------

void TFrameSendSMS::BtnPreviewClick() {
  if (!DataModuleAddresses) return;
  // The receiver text is resolved into Receivers first; if there are none, an error shows and no
  // preview opens.
  DataModuleAddresses->ResolveReceiverText(ReceiverControl());
  if (DataModuleAddresses->Receivers.empty()) {
    MsgBox->Error(kNoReceivers);
    return;
  }
  TFormSMSPreview preview(this);
  preview.Sender = GetSenderText();
  preview.Text = MessageText();
  // Send later uses the picked date and time; otherwise the current time is used.
  preview.SendDate = RBLater->isChecked() ? PickedSendDate() : Now();
  preview.Formatted = CBFormatSMS->isChecked();
  preview.ShowModal();
}

void TFrameSendSMS::BtnSendSMSClick() {
  if (!DataModuleSMS) return;
  // The options are saved on every send attempt, before any check can stop it.
  SaveOptionsToCustomer();
  if (MessageCounted.empty()) {
    MsgBox->Error(kNoMessage);
    return;
  }
  if (RBOtherSender->isChecked()) {
    std::string country, subscriber;
    // A free text that parses as a phone number is refused as a sender.
    if (SplitPhoneNumberDefault(FromQString(EOtherSender->text()), country, subscriber)) {
      MsgBox->Error(kSenderIsPhoneNumber);
      return;
    }
  }
  const std::string kind = CBFlash->isChecked() ? "flash" : "sms";
  const std::string text = MessageText();
  TPickerField time(DtpSendTime), date(DtpSendDate);
  // A false result from PrepareSend ends the send here.
  if (!DataModuleSMS->PrepareSend(kind, ReceiverControl(), CBFree->isChecked(), text, time, date, RBNow->isChecked(),
                                  GetSenderText()))
    return;

  DataModuleSMS->DontSplit = CBFormatSMS->isChecked();
  if (Customer()) DataModuleCust->RenewFreeSmsIfNewPeriod();
  UpdateFreeSMSCaption();

  const int freeLeft = CustomerInt("FREE_SMS_LEFT", 0);
  // A free send needs one free SMS per receiver record: 3 left and 4 receivers gives -1 and an
  // error. A negative count skips this check.
  if (CBFree->isChecked() && freeLeft >= 0 && freeLeft - DataModuleSMS->CDSSMSReceiver.RecordCount() < 0) {
    MsgBox->Error(kNotEnoughFreeSms);
    return;
  }
  if (text.find(NamePlaceholder) != std::string::npos) {
    bool numberTyped = false;
    TClientDataSet& receivers = DataModuleSMS->CDSSMSReceiver;
    // The loop stops at the first receiver whose name equals its number; the user can then cancel
    // the send.
    for (receivers.First(); !receivers.Eof() && !numberTyped; receivers.Next())
      numberTyped = receivers.FieldByName("RECEIVER_NAME")->AsString() ==
                    receivers.FieldByName("RECEIVER_NUMBER")->AsString();
    if (numberTyped && MsgBox->Question(kPlaceholderForNumber) == IDNO) return;
  }
  // StoreOrSend receives the queue choice, the stored message id and BtnResetClick as its
  // callback.
  DataModuleSMS->StoreOrSend(CBQueue->isChecked(), kStored, [this](int) { BtnResetClick(); });
  UpdateFreeSMSCaption();
}

void TFrameSendSMS::BtnResetClick() {
  ReceiverControl().SetText("");
  // Resolving the now empty text clears the resolved receivers too.
  if (DataModuleAddresses) DataModuleAddresses->ResolveReceiverText(ReceiverControl());
  MMessage->clear();
  RBNow->setChecked(true);
  RBNowLaterClick();
  LLeft->setText(QString::number(PartLimit));
  // CBFree keeps its checked state; formatting stays disabled while free mode is on.
  CBFree->setEnabled(true);
  CBFormatSMS->setEnabled(!CBFree->isChecked());
  ESMSReceiver->setFocus();
  if (Customer()) DataModuleCust->RenewFreeSmsIfNewPeriod();
  UpdateFreeSMSCaption();
}

// ---- Colours -----------------------------------------------------------------------------------

void TFrameSendSMS::ApplyColorScheme(const TResellerCI& ci) {
  for (TGlimButton2* b : {BtnSMSTo, BtnNameTag, BtnTextElements, BtnSendSMS, BtnReset, BtnPreview, BtnSendQueue}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QWidget* link : std::initializer_list<QWidget*>{LMyPhoneNumberEmpty, LWhyCantIEnterASender, LPrice})
    SetFontColor(link, ci.CL_MAIN_LINK);
  // Kept for ColorSenderField, which uses it for a writable free text; RBOtherSenderClick applies
  // it right away.
  EditTextColor = ci.CL_MAIN_EDIT_TEXT;
  for (QWidget* edit : std::initializer_list<QWidget*>{ESMSReceiver, MMessage, DtpSendDate, DtpSendTime})
    SetFontColor(edit, EditTextColor);
  RBOtherSenderClick();
  for (std::size_t i = 0; i < LeftBoxes.size(); ++i) ci.ApplyPanelColors(LeftBoxes[i], LeftLabels[i], nullptr);
  ci.ApplyRightPanelColors(PSMSStatus);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  const QImage picture = PictureFromBytes(ci.QUESTION_MARK);
  // The scheme's picture replaces the "?" on all seven info marks, but only when it decodes.
  if (!picture.isNull())
    for (QLabel* image : std::initializer_list<QLabel*>{IFormatSMSInfo, IFreeInfo, IQueueInfo, IFlashInfo, INameTagInfo,
                                                       ITextElementsInfo, ISendLater})
      image->setPixmap(QPixmap::fromImage(picture));
  // Used whenever the free text is empty or locked.
  DefaultSenderText = ci.DEFAULT_SENDER_ID;
}
