#pragma once
// "Handynummer bestätigen": the service sends a code by SMS to the profile's cell number (one
// credit); typing it back confirms the number as the profile's sender. "page1" asks for the
// code to be sent, "page2" takes it.
#include <string>

#include "platform/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFormConfirmCellPhone : public TForm {
  Q_OBJECT
public:
  explicit TFormConfirmCellPhone(QWidget* owner = nullptr);

  QStackedWidget* Notebook1;
  // "page1"
  QLabel* LCellPhone;
  QPushButton* BtnSendCode;
  QPushButton* BtnSkip;
  QPushButton* BtnCancel;
  // "page2"
  QLineEdit* EConfCode;  // at most 10 characters
  QPushButton* BtnConfirm;
  QPushButton* BtnCancel2;

  std::string ActivePage() const;
  void ShowPage(const std::string& name);

  void FormShow();
  void BtnSkipClick();
  void BtnSendCodeClick();
  void BtnConfirmClick();

  // Shows the dialog; 1 after the number was confirmed.
  static int Run();
};
