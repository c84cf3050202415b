#pragma once
// "SMS hinzufügen": enters a received or sent SMS into the history by hand. The partner (the
// sender of a received SMS, the receiver of a sent one) may be typed as a number or as a
// contact's name; the other field holds the user's own number. After each stored SMS the user
// may store another; the dialog's result is 1 once at least one SMS was stored.
#include <string>

#include "platform/form.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

class TFormEnterSMSManually : public TForm {
  Q_OBJECT
public:
  explicit TFormEnterSMSManually(QWidget* owner = nullptr);

  QRadioButton* RBReceivedSMS;
  QRadioButton* RBSentSMS;
  QDateEdit* DtpDate;
  QTimeEdit* DtpTime;
  QLabel* LFrom;
  QLineEdit* EFrom;
  QPushButton* BtnFrom;  // tag 0
  QLabel* LTo;
  QLineEdit* ETo;
  QPushButton* BtnTo;  // tag 1
  QPlainTextEdit* MMessage;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // RBReceivedSMS's state as of the last switch.
  bool Received = true;

  void FormShow();
  void RBReceivedSentSMSClick();
  void BtnFromToClick(int tag);
  void BtnOKClick();
  void BtnCancelClick();

protected:
  // Escape and the window's close button answer as Cancel does.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  // The partner as the history stores it, asking whether to keep a text nobody knows; false
  // when the user keeps the dialog open.
  bool ResolvePartner(const std::string& typed, std::string& partner);
  // The history row in memory; BtnOKClick writes the file once the dialog has answered.
  void StoreSms(const std::string& partner, const std::string& message);
  // Cancel's result: 1 once an SMS was stored.
  int cancelResult_ = mrCancel;
};
