#pragma once
// "Benutzerauswahl": picks one of the profiles stored on this computer by its e-mail address.
#include <string>

#include "platform/form.h"

class QListWidget;
class QPushButton;

class TFormUserSelection : public TForm {
  Q_OBJECT
public:
  explicit TFormUserSelection(QWidget* owner = nullptr);

  QListWidget* ListBoxUsers;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // The chosen profile's address, after modal result 1.
  std::string SelectedEmail;

  void FormShow();
  void BtnOKClick();

  // Shows the dialog; on 1 email holds the chosen profile.
  static int Run(std::string& email);
};
