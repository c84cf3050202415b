#pragma once
// "Verbindungsproblem": no server of the service could be reached. Lists the errors and offers
// to try again, to detect the connection settings automatically, or to set the proxy by hand.
#include <string>

#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormConnectionError : public TForm {
  Q_OBJECT
public:
  explicit TFormConnectionError(QWidget* owner = nullptr);

  QLabel* LErrorMessage;
  QPlainTextEdit* MErrorDetail;  // the caller fills in one line per failed server
  QPushButton* BtnRetry;         // modal result 1
  QPushButton* BtnAutodetectInternetConnection;
  QPushButton* BtnSetupInternetConnection;
  QPushButton* BtnCancel;        // modal result 2

  // A connection found is stored and saved, and the dialog closes with 1.
  void BtnAutodetectInternetConnectionClick();
  // The settings dialog with the proxy tab alone; its OK closes this one with 1.
  void BtnSetupInternetConnectionClick();

  // Shows the dialog with the error lines; 1 means try again.
  static int Run(const std::string& errorText);
};

extern TFormConnectionError* FormConnectionError;
