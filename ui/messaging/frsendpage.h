#pragma once

#include <initializer_list>
// What the five send pages share: the receiver field, the choice between sending now and at a
// picked date and time, and the "store instead of send" box, which is one choice for all five
// pages. Each page adds its own controls.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/datetimepicker.h"
#include "platform/editcontrol.h"
#include "platform/memocontrol.h"
#include "platform/stream.h"

class QCheckBox;
class QEvent;
class TImage;
class TResellerCI;
class QHBoxLayout;
class QDateTimeEdit;
class QLabel;
class TClickLabel;
class TGlimButton2;
class TShape;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;

// The picture a logo or picture-message page sends: a catalogue item (id) or the user's own
// (its picture and file name).
struct TSendPicture {
  bool OwnLogo = false;
  int OptionId = -1;
  TMemoryStream LogoData;
  std::string OptionName;

  void Set(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);
};

// A line edit as the address module reads and writes receiver fields: setting the text, and
// every edit of the user, runs the change handler.
class TLineEditField : public TEditControl {
public:
  explicit TLineEditField(QLineEdit* edit);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  TNotifyEvent OnChange() const override { return onChange_; }
  void SetOnChange(TNotifyEvent handler) override { onChange_ = std::move(handler); }

private:
  QLineEdit* edit_;
  TNotifyEvent onChange_;
};

// A text memo as the shared word deletion reads and writes it (editor line breaks, one character
// per byte).
class TMemoField : public TMemoControl {
public:
  explicit TMemoField(QPlainTextEdit* memo) : memo_(memo) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  void SetSelStart(int position) override;
  void SetReadOnly(bool readOnly) override;
  TNotifyEvent OnChange() const override { return {}; }
  void SetOnChange(TNotifyEvent) override {}

private:
  QPlainTextEdit* memo_;
};

// A date or time edit as the SMS module's send-time logic reads and sets it.
class TPickerField : public TDateTimePickerControl {
public:
  explicit TPickerField(QDateTimeEdit* edit) : edit_(edit) {}
  TDateTime DateTime() const override;
  void SetDateTime(TDateTime value) override;
  void SetEnabled(bool enabled) override;

private:
  QDateTimeEdit* edit_;
};

// A drop-down date picker and a time picker side by side, as the dialogs lay out a date and time.
QHBoxLayout* MakeDateTimePickers(QWidget* parent, QDateEdit*& date, QTimeEdit*& time);

// The send pages' pieces: a button drawn with the picture holder's small button pictures, a left
// box with its caption (the skin colours both), and a help image whose click shows the message
// its Tag names.
TGlimButton2* MakePageButton(QWidget* parent, const std::string& caption, std::function<void()> click);
TShape* MakeLeftBox(QWidget* parent, const std::string& caption, QLabel*& label);
TClickLabel* MakeHelpImage(QWidget* parent, int tag);
// The small print of the notes under a page or a catalogue dialog.
void SetNoteFont(QLabel* note);
// Stacks note labels from `top` in a column of the given width: a note too long for one line goes
// on over the next, an empty one takes no room. Returns the top of what may follow.
int StackNotes(std::initializer_list<QLabel*> notes, int left, int top, int width);
// The branding's telephone of the logo pages and where the picture sits in it.
struct TCellPhonePlace {
  int LogoX = 0, LogoY = 0;  // the operator logo's top left inside the telephone
  int Margin = 0, Top = 0;   // the telephone's distance from the page's right edge and top
};
// The telephone's picture into phone; the places of the branding.
TCellPhonePlace ApplyCellPhone(const TResellerCI& ci, TImage& phone);
// The telephone at the page's right (the default size without a picture); returns its left.
int PlaceCellPhone(TImage& phone, int pageWidth, const TCellPhonePlace& place);
// Ctrl+Backspace in a message memo deletes the word before the caret (then changed runs); true
// when the event was that key.
bool DeleteWordOnCtrlBackspace(QPlainTextEdit* memo, QEvent* event, const TNotifyEvent& changed);

class TFrameSendPage : public QWidget {
  Q_OBJECT
public:
  explicit TFrameSendPage(QWidget* parent = nullptr);

  QRadioButton* RBNow;    // "jetzt"
  QRadioButton* RBLater;  // "später:"
  QDateEdit* DtpSendDate;
  QTimeEdit* DtpSendTime;
  QCheckBox* CBQueue;  // "Offline schreiben"

  // The pickers are enabled exactly when "later" is chosen; a picked time before now becomes now.
  void RBNowLaterClick();
  // The send date: the date picker's day at the time picker's time.
  TDateTime PickedSendDate() const;
  // The page's receiver field (each page names its own) and the field as the address module
  // reads it.
  QLineEdit* Receiver() const { return receiver_; }
  TEditControl& ReceiverControl() { return *receiverControl_; }
  // The send button follows the queue box.
  virtual void UpdateSendButton() {}
  // "Lager senden": every stored message is sent.
  void SendStoredMessages();
  // "An": the receiver picker for the page's receiver field.
  void SelectReceivers();
  // What clearing empties on every page: the receivers (resolved again), "jetzt" with the pickers
  // disabled; the receiver field takes the focus.
  void ClearSendFields();
  // The store box is one choice for all send pages: ticking it on another page ticks the SMS
  // page's box, which passes it on to every page.
  void QueueBoxClicked();

protected:
  // The page's rows of receivers (left box "Empfänger:", the "An" button, the field) and of the
  // send time (left box with the caption, "jetzt", "später:", the pickers and their help image),
  // taken out of the page's first layout.
  QHBoxLayout* MakeReceiverRow(TGlimButton2* to, TShape*& box, QLabel*& label);
  QHBoxLayout* MakeWhenRow(const std::string& caption, TClickLabel* help, TShape*& box, QLabel*& label);
  // Makes the field the page's receiver field and puts it at the top of the page; its edits go to
  // the address module, which resolves the receivers when the field is left.
  QLineEdit* MakeReceiverField();

private:
  QLineEdit* receiver_ = nullptr;
  std::unique_ptr<TLineEditField> receiverControl_;
};
