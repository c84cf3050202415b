#pragma once
// The credit code of a premium-rate call: the dialog names the number and its price, and takes
// the code the call gave. The credits page sends it with the purchase.
#include <string>

#include "platform/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormEnterCreditCode : public TForm {
  Q_OBJECT
public:
  explicit TFormEnterCreditCode(QWidget* owner = nullptr);

  // Set by the caller before showing.
  double Price = 0.0;  // euros
  std::string Number;

  QLabel* LPoint1;
  QLineEdit* ECode;  // at most 20 characters
  QPushButton* BtnOk;
  QPushButton* BtnCancel;

  std::string Code() const;

  void FormShow();
  void BtnOkClick();
};
