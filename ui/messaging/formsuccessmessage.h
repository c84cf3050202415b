#pragma once
// "Versand erfolgreich": confirms a send; the user may switch these confirmations off.
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TFormSuccessMessage : public TForm {
  Q_OBJECT
public:
  explicit TFormSuccessMessage(QWidget* owner = nullptr);

  QLabel* LSuccessMessage;
  QLabel* IPicture;
  QCheckBox* CBDontShowAgain;
  QLabel* LSettingsHint;
  QPushButton* BtnOK;

  // With "Diese Meldung nicht mehr anzeigen" ticked the customer's confirmations are switched off
  // (and saved).
  void BtnOKClick();
};
