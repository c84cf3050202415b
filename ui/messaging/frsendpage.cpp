/*
 * Builds the pieces every send page shares. Free helpers make the buttons, captioned left boxes,
 * help images and stacked notes, and place the branding's telephone picture. Three adapters
 * (TLineEditField, TMemoField, TPickerField) expose Qt edits through the control interfaces the
 * data modules call. TFrameSendPage's constructor puts the now/later radios, the date and time
 * pickers and the store box into one vertical layout. A derived page then calls MakeReceiverField,
 * which puts the receiver edit at the top of that layout. MakeReceiverRow and MakeWhenRow later
 * pull those widgets back out into horizontal rows, so MakeReceiverField must run first.
 */
#include "ui/messaging/frsendpage.h"

#include <QButtonGroup>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "data/datamodulesms.h"
#include "platform/application.h"
#include "platform/label.h"
#include "transactions/smssender.h"
#include "foundation/msgbox.h"
#include "foundation/util.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/formimages2.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/frsendsms.h"

// The button is at least 90 wide, otherwise the caption's text width plus 20: a caption 100 pixels
// wide gives 120. Without a picture holder the button gets no pictures. The click wrapper ignores
// the button argument.
TGlimButton2* MakePageButton(QWidget* parent, const std::string& caption, std::function<void()> click) {
  auto* button = new TGlimButton2(parent);
  button->SetCaption(caption);
  button->setMinimumSize(std::max(90, button->fontMetrics().horizontalAdvance(ToQString(caption)) + 20), 22);
  if (FormImages2) FormImages2->SetButtonImages(button, 21);
  button->OnGlimClick = [click = std::move(click)](TGlimButton2*) { click(); };
  return button;
}

// The label comes back through the out-parameter and is a child of the box. The fixed width of 100
// is a default that a caller may override; the picture pages set 130.
TShape* MakeLeftBox(QWidget* parent, const std::string& caption, QLabel*& label) {
  auto* box = new TShape(parent);
  label = new TLabel(ToQString(caption), box);
  auto* inner = new QHBoxLayout(box);
  // Slim margins: the box keeps its designed width and "wann senden:" still fits whole.
  const QMargins margins = inner->contentsMargins();
  inner->setContentsMargins(6, margins.top(), 6, margins.bottom());
  inner->addWidget(label);
  box->setFixedWidth(100);
  return box;
}

void SetNoteFont(QLabel* note) {
  QFont font = note->font();
  font.setPointSizeF(font.pointSizeF() - 1);
  note->setFont(font);
}

// Each non-empty note takes its wrapped height at the given width, at least 15, and an empty note
// takes 0. Starting at top 10 with notes of 15, 0 and 30 pixels, this returns 55.
int StackNotes(std::initializer_list<QLabel*> notes, int left, int top, int width) {
  for (QLabel* note : notes) {
    note->setWordWrap(true);
    const int height = note->text().isEmpty() ? 0 : std::max(15, note->heightForWidth(width));
    note->setGeometry(left, top, width, height);
    top += height;
  }
  return top;
}

TCellPhonePlace ApplyCellPhone(const TResellerCI& ci, TImage& phone) {
  TResellerCI::ApplyImage(ci.CELL_PHONE_SEND_LOGO, &phone);
  // The fields fill TCellPhonePlace in declaration order, so CELL_PHONE_SEND_LOGO_X becomes the
  // right margin and CELL_PHONE_SEND_LOGO_Y the top.
  return {ci.CELL_PHONE_SEND_LOGO_LOGO_X, ci.CELL_PHONE_SEND_LOGO_LOGO_Y, ci.CELL_PHONE_SEND_LOGO_X,
          ci.CELL_PHONE_SEND_LOGO_Y};
}

int PlaceCellPhone(TImage& phone, int pageWidth, const TCellPhonePlace& place) {
  const QSize size = phone.Picture.isNull() ? QSize(133, 100) : phone.Picture.size();
  // Page width 600, a 133-wide picture and margin 20 give left 447.
  const int left = pageWidth - size.width() - place.Margin;
  phone.setGeometry(left, place.Top, size.width(), size.height());
  return left;
}

bool DeleteWordOnCtrlBackspace(QPlainTextEdit* memo, QEvent* event, const TNotifyEvent& changed) {
  // Every event other than a Ctrl+Backspace key press returns false, so the caller's filter goes
  // on handling it.
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::ControlModifier) || key->key() != Qt::Key_Backspace) return false;
  TMemoField field(memo);
  // The deletion runs on a temporary adapter inside SafeDispatch, and the event counts as handled
  // even if the deletion does nothing.
  SafeDispatch([&] { DeleteWordBeforeCaret(field, changed); });
  return true;
}

TClickLabel* MakeHelpImage(QWidget* parent, int tag) {
  auto* image = new TClickLabel(ToQString("?"), parent);
  image->Tag = tag;
  image->setProperty("helpImage", true);
  image->setCursor(Qt::PointingHandCursor);
  image->OnClick = [](TClickLabel* sender) {
    if (MsgBox) MsgBox->Info(sender->Tag);
  };
  return image;
}

// Connecting to textChanged makes both user edits and a SetText with a different text run the
// handler. Tying the connection to edit_ ends it with the edit.
TLineEditField::TLineEditField(QLineEdit* edit) : edit_(edit) {
  OnSignal(edit_, &QLineEdit::textChanged, edit_, [this] {
    if (onChange_) onChange_(this);
  });
}

std::string TLineEditField::Text() const { return FromQString(edit_->text()); }

void TLineEditField::SetText(const std::string& text) {
  // An unchanged text emits no signal, but the control's contract is that setting runs the handler.
  if (edit_->text() == ToQString(text)) {
    if (onChange_) onChange_(this);
    return;
  }
  edit_->setText(ToQString(text));
}

std::string TMemoField::Text() const { return FromQString(memo_->toPlainText()); }

// The blocker keeps textChanged slots, such as a page's length limit, from running during the
// rewrite; callers report the change themselves.
void TMemoField::SetText(const std::string& text) {
  const QSignalBlocker block(memo_);
  memo_->setPlainText(ToQString(text));
}

int TMemoField::SelStart() const { return memo_->textCursor().position(); }

void TMemoField::SetSelStart(int position) {
  QTextCursor cursor = memo_->textCursor();
  // The position is clamped to the text: 50 in a 20-character text lands at 20, and -3 lands at 0.
  cursor.setPosition(std::clamp(position, 0, static_cast<int>(memo_->toPlainText().size())));
  memo_->setTextCursor(cursor);
}

void TMemoField::SetReadOnly(bool readOnly) { memo_->setReadOnly(readOnly); }

TDateTime TPickerField::DateTime() const {
  const QDateTime value = edit_->dateTime();
  const QDate d = value.date();
  const QTime t = value.time();
  // Milliseconds are always zero, because the edits show whole seconds.
  return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), 0);
}

void TPickerField::SetDateTime(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  // Decoded milliseconds are dropped to match DateTime.
  edit_->setDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

void TPickerField::SetEnabled(bool enabled) { edit_->setEnabled(enabled); }

// The stretch keeps both pickers at the left. The row has no parent until the caller adds it to a
// layout.
QHBoxLayout* MakeDateTimePickers(QWidget* parent, QDateEdit*& date, QTimeEdit*& time) {
  date = new QDateEdit(parent);
  date->setCalendarPopup(true);
  date->setDisplayFormat("dd.MM.yyyy");
  time = new QTimeEdit(parent);
  time->setDisplayFormat("HH:mm:ss");
  auto* row = new QHBoxLayout;
  row->addWidget(date);
  row->addWidget(time);
  row->addStretch();
  return row;
}

TFrameSendPage::TFrameSendPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  RBNow = new QRadioButton(ToQString("jetzt"), this);
  RBLater = new QRadioButton(ToQString("sp\xE4ter:"), this);
  DtpSendDate = new QDateEdit(this);
  DtpSendTime = new QTimeEdit(this);
  // The program's one regional setting, whatever the desktop's language.
  DtpSendDate->setDisplayFormat("dd.MM.yyyy");
  DtpSendTime->setDisplayFormat("HH:mm:ss");
  CBQueue = new QCheckBox(ToQString("Offline schreiben"), this);
  // Both pickers get the full current moment, and each shows only its own half.
  TPickerField(DtpSendDate).SetDateTime(Now());
  TPickerField(DtpSendTime).SetDateTime(Now());
  // Each page's choices are groups of their own: the radio buttons share one parent.
  auto* when = new QButtonGroup(this);
  when->addButton(RBNow);
  when->addButton(RBLater);
  // setChecked emits no clicked, so the picker state is set by the explicit call at the end of the
  // constructor.
  RBNow->setChecked(true);
  layout->addWidget(RBNow);
  layout->addWidget(RBLater);
  layout->addWidget(DtpSendDate);
  layout->addWidget(DtpSendTime);
  layout->addWidget(CBQueue);
  OnSignal(CBQueue, &QCheckBox::clicked, this, [this] { QueueBoxClicked(); });
  OnSignal(RBNow, &QRadioButton::clicked, this, [this] { RBNowLaterClick(); });
  OnSignal(RBLater, &QRadioButton::clicked, this, [this] { RBNowLaterClick(); });
  RBNowLaterClick();
}

// ReceiverControl dereferences receiverControl_, so it can only be used after this runs. The cast
// relies on the constructor's layout being a QVBoxLayout. Each edit hands the adapter as the
// sender to the address module, and leaving the field resolves its text.
QLineEdit* TFrameSendPage::MakeReceiverField() {
  receiver_ = new QLineEdit(this);
  receiverControl_ = std::make_unique<TLineEditField>(receiver_);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, receiver_);
  receiverControl_->SetOnChange([](void* sender) {
    if (DataModuleAddresses) DataModuleAddresses->ReceiverFieldChange(sender);
  });
  OnSignal(receiver_, &QLineEdit::editingFinished, this, [this] {
    if (DataModuleAddresses) SafeDispatch([this] { DataModuleAddresses->ResolveReceiverText(ReceiverControl()); });
  });
  return receiver_;
}

void TFrameSendPage::RBNowLaterClick() {
  // When the SMS module exists it decides the pickers' state; without it, the pickers are simply
  // enabled only for "later".
  const bool later = RBLater->isChecked();
  TPickerField date(DtpSendDate), time(DtpSendTime);
  if (DataModuleSMS) {
    DataModuleSMS->UpdateSendTimeControls(date, time, later);
  } else {
    date.SetEnabled(later);
    time.SetEnabled(later);
  }
}

// Takes receiver_ out of the page's vertical layout and puts it into the new row after the caption
// box and the "An" button.
QHBoxLayout* TFrameSendPage::MakeReceiverRow(TGlimButton2* to, TShape*& box, QLabel*& label) {
  auto* row = new QHBoxLayout;
  box = MakeLeftBox(this, "Empf\xE4nger:", label);
  layout()->removeWidget(receiver_);
  row->addWidget(box);
  row->addWidget(to);
  row->addWidget(receiver_);
  return row;
}

QHBoxLayout* TFrameSendPage::MakeWhenRow(const std::string& caption, TClickLabel* help, TShape*& box, QLabel*& label) {
  auto* row = new QHBoxLayout;
  box = MakeLeftBox(this, caption, label);
  row->addWidget(box);
  // Removing a widget that is not in the layout, like a fresh help image, has no effect, so all
  // five can be moved alike.
  for (QWidget* w : std::initializer_list<QWidget*>{RBNow, RBLater, DtpSendDate, DtpSendTime, help}) {
    layout()->removeWidget(w);
    row->addWidget(w);
  }
  row->addStretch();
  return row;
}

void TFrameSendPage::SendStoredMessages() {
  if (!DataModuleSMS || !SMSSender) return;
  // Without either module nothing is marked or sent.
  DataModuleSMS->MarkQueueForSending("all");
  SMSSender->SendQueuedSms();
}

void TFrameSendPage::SelectReceivers() {
  if (DataModuleAddresses) DataModuleAddresses->SelectReceivers(ReceiverControl());
}

void TFrameSendPage::ClearSendFields() {
  // SetText runs the change handler even when the field is already empty.
  ReceiverControl().SetText("");
  if (DataModuleAddresses) DataModuleAddresses->ResolveReceiverText(ReceiverControl());
  RBNow->setChecked(true);
  // The clicked signal does not fire for setChecked, so the picker update is called directly.
  RBNowLaterClick();
  receiver_->setFocus();
}

void TFrameSendPage::QueueBoxClicked() {
  // The SMS page mirrors the box and runs its own handler. When this page is the SMS page it skips
  // the mirror and only updates its own button.
  if (FrameSendSMS && FrameSendSMS != this) {
    FrameSendSMS->CBQueue->setChecked(CBQueue->isChecked());
    FrameSendSMS->CBQueueClick();
  }
  UpdateSendButton();
}

TDateTime TFrameSendPage::PickedSendDate() const {
  // The day comes from the date picker and the time of day from the time picker. Day D with the
  // date picker at 09:00 and the time picker at 14:30:00 gives day D at 14:30:00.
  return DateOf(TPickerField(DtpSendDate).DateTime()) + TimeOf(TPickerField(DtpSendTime).DateTime());
}

void TSendPicture::Set(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  OwnLogo = ownLogo;
  OptionId = optionId;
  OptionName = optionName;
  // The source is read from its start and left at its end. LogoData is rewound so the next reader
  // starts at byte 0. An empty source, as for a catalogue choice, leaves LogoData empty.
  LogoData.Clear();
  logoData.SetPosition(0);
  LogoData.LoadFromStream(logoData);
  LogoData.SetPosition(0);
}
