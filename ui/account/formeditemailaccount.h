#pragma once
// "E-Mail Konto": one POP3 mailbox of the logged-on profile, new or the current record of the
// accounts table, with a proposal for the server's name and a connection test (log on with USER
// and PASS, then QUIT). While the test runs the dialog cannot be closed and its buttons are off,
// so every test ends with its report.
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/timer.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TClickLabel;
class TImage;
class TPop3Cli;

class TFormEditEMailAccount : public TForm {
  Q_OBJECT
public:
  explicit TFormEditEMailAccount(QWidget* owner = nullptr);
  ~TFormEditEMailAccount() override;

  // ---- Controls ----
  QLineEdit* EEmail;
  QLineEdit* ENickName;
  QLineEdit* EUserName;
  QLineEdit* EPassword;
  QLineEdit* EPop3;
  QCheckBox* CBActive;
  QPushButton* BtnProposeServers;
  TClickLabel* LInfoPOP3;
  QPushButton* BtnTestPOP3;
  QWidget* PAnimation;
  TImage* IAnimation;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
  TTimer TimerNextStep;
  TTimer TConnectionAnimator;
  std::unique_ptr<TPop3Cli> Pop3Cli1;

  // ---- State ----
  bool NewAccount = false;
  int AccountId = 0;
  // 0 closing a connection left open, 1 logging on, 2 logging off.
  int TestStep = 0;
  // What the last test found: empty for success, else what happened, in German, with the
  // server's own answer where it gave one.
  std::string TestResult;

  // ---- Handlers ----
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void LInfoPOP3Click();
  void BtnProposeServersClick();
  void BtnTestPOP3Click();
  void TimerNextStepTimer();
  void Pop3Cli1RequestDone(int error);
  void Pop3Cli1Display(const std::string& line);
  void TConnectionAnimatorTimer();
  void BtnOkClick();

  bool Testing() const;

private:
  void SetTesting(bool testing);
};
