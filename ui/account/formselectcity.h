#pragma once
// "Stadtauswahl": the service did not know the postcode and city of an address and offered the
// places it knows; the user picks the right one.
#include "platform/form.h"

class QPushButton;
class QTreeWidget;

class TFormSelectCity : public TForm {
  Q_OBJECT
public:
  explicit TFormSelectCity(QWidget* owner = nullptr);

  QTreeWidget* ListView1;  // caption "PLZ", column 1 "Ort"
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  void FormShow();
  void ListView1DblClick();

  // Shows the dialog over the city check's answer; on 1 the customer module's ValidatePostalCode
  // and ValidateCity hold the choice.
  static int Run();
};
