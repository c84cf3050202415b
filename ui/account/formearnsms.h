#pragma once
// "Empfehlen Sie den Quorvel weiter": up to five friends, each with name and e-mail address, to
// whom the service recommends the program. Credits follow when one of them signs up and buys.
// The dialog stays open after sending, with its rows emptied.
#include <array>

#include "platform/form.h"

class QLineEdit;
class QPushButton;

class TFormEarnSMS : public TForm {
  Q_OBJECT
public:
  explicit TFormEarnSMS(QWidget* owner = nullptr);

  std::array<QLineEdit*, 5> EName;   // EName0 .. EName4
  std::array<QLineEdit*, 5> EEMail;  // EEMail0 .. EEMail4
  QPushButton* BtnTell;
  QPushButton* BtnCancel;

  void BtnTellClick();

  // Shows the dialog modally; the credits page's and the tray menu's way in.
  static int Run();
};
