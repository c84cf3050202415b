/*
 * Edits one POP3 mailbox record of the accounts table and can test its connection before saving.
 * FormShow fills the fields from the table's current record unless NewAccount is already set, and
 * BtnOkClick validates the fields, then appends or edits the record and saves the data. The test
 * is a small state machine held in TestStep. Each step is started from TimerNextStep, and the
 * client's request-done callback (Pop3Cli1RequestDone) picks the next one: close a leftover
 * connection, log on, log off. SetTesting(false) then hides the animation and reports TestResult.
 * Testing() reads the animation panel's visibility, so that panel is the only flag for a running
 * test.
 */
#include "ui/account/formeditemailaccount.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <random>

#include "data/datamoduleemail.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/trace.h"
#include "foundation/util.h"
#include "net/pop3failure.h"
#include "net/pop3prot.h"
#include "net/pop3server.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/winsock.h"
#include "transactions/emailchecker.h"
#include "ui/account/accountformutil.h"
#include "ui/main/skincolor.h"
#include "ui/main/skinwidgets.h"

namespace {

constexpr int MsgInvalidEMail = 10601;
constexpr int MsgNickNameMissing = 11807;
constexpr int QuestionNotWatched = 20951;
constexpr int MsgWhatIsPop3 = 30972;
constexpr int MsgTestSucceeded = 30974;
constexpr int MsgTestFailed = 30979;

// Values of TestStep. The switch in Pop3Cli1RequestDone treats any value other than StepClose and
// StepLogOn as the last step.
constexpr int StepClose = 0, StepLogOn = 1, StepLogOff = 2;
constexpr int AnimationWidth = 240, AnimationHeight = 5;

// The edit is parented to the dialog, which owns and deletes it.
QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

}  // namespace

TFormEditEMailAccount::TFormEditEMailAccount(QWidget* owner)
    : TForm("TFormEditEMailAccount", owner), Pop3Cli1(std::make_unique<TPop3Cli>()) {
  setWindowTitle(ToQString("E-Mail Konto"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // Made in the order they stand: the Tab key follows it, and the dialog opens in the first row.
  ENickName = NewEdit(this, "ENickName");
  ENickName->setMaxLength(20);
  EEmail = NewEdit(this, "EEmail");
  EUserName = NewEdit(this, "EUserName");
  EPassword = NewEdit(this, "EPassword");
  MakePasswordEdit(EPassword);
  EPop3 = NewEdit(this, "EPop3");
  // A prefilled start that BtnProposeServersClick replaces with "pop." followed by the address's
  // domain.
  EPop3->setText("pop");
  BtnProposeServers = NewButton(this, "Server vorschlagen");
  LInfoPOP3 = new TClickLabel(ToQString("?"), this);
  LInfoPOP3->setObjectName("LInfoPOP3");
  CBActive = new QCheckBox(ToQString("Dieses Konto regelm\xE4\xDFig pr\xFC" "fen (aktiv)"), this);
  CBActive->setObjectName("CBActive");
  CBActive->setChecked(true);
  BtnTestPOP3 = NewButton(this, "Testen");

  int row = 0;
  // Each call puts a caption in column 0 and the field in column 1 of the current grid row, then
  // advances row.
  const auto addRow = [&](const char* caption, QWidget* field) {
    grid->addWidget(new TLabel(ToQString(caption), this), row, 0);
    grid->addWidget(field, row++, 1);
  };
  addRow("Kurzbezeichnung:", ENickName);
  addRow("E-Mail-Adresse:", EEmail);
  addRow("Benutzername:", EUserName);
  addRow("Passwort:", EPassword);
  auto* server = new QHBoxLayout;
  server->addWidget(EPop3, 1);
  server->addWidget(BtnProposeServers);
  server->addWidget(LInfoPOP3);
  // The server row holds a layout rather than one widget, so it is added by hand instead of
  // through addRow.
  grid->addWidget(new TLabel(ToQString("POP3-Server:"), this), row, 0);
  grid->addLayout(server, row++, 1);
  grid->addWidget(CBActive, row++, 1);
  auto* test = new QHBoxLayout;
  test->addWidget(BtnTestPOP3);
  PAnimation = new QWidget(this);
  PAnimation->setObjectName("PAnimation");
  auto* animation = new QVBoxLayout(PAnimation);
  animation->setContentsMargins(0, 0, 0, 0);
  animation->addWidget(new TLabel(ToQString("Verbindung wird getestet..."), PAnimation));
  IAnimation = CreateImage(PAnimation, 0, 0, AnimationWidth, AnimationHeight);
  IAnimation->setFixedSize(AnimationWidth, AnimationHeight);
  animation->addWidget(IAnimation);
  // Must start hidden: its visibility is what Testing() reports, and showing it here would block
  // closing and the test button.
  PAnimation->hide();
  test->addWidget(PAnimation, 1);
  grid->addLayout(test, row++, 1);
  BtnOk = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOk, BtnCancel});

  OnSignal(BtnProposeServers, &QPushButton::clicked, this, [this] { BtnProposeServersClick(); });
  OnSignal(BtnTestPOP3, &QPushButton::clicked, this, [this] { BtnTestPOP3Click(); });
  OnSignal(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  LInfoPOP3->OnClick = [this](TClickLabel*) { LInfoPOP3Click(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  // Steps are started from this timer rather than from inside the client's callback.
  // TimerNextStepTimer switches it off on entry, so each enabling runs exactly one step.
  TimerNextStep.SetInterval(10);
  TimerNextStep.OnTimer = [this] { TimerNextStepTimer(); };
  TConnectionAnimator.SetInterval(100);
  TConnectionAnimator.OnTimer = [this] { TConnectionAnimatorTimer(); };
  // Both callbacks forward to members of this form; the destructor unhooks them again.
  Pop3Cli1->OnRequestDone = [this](TCustomPop3Cli*, TPop3Request, std::uint16_t error) { Pop3Cli1RequestDone(error); };
  Pop3Cli1->OnDisplay = [this](TCustomPop3Cli*, const std::string& line) { Pop3Cli1Display(line); };
  TestResult.clear();
}

// Stops both timers and unhooks the client's callbacks in the body, while Pop3Cli1 and the widgets
// still exist.
TFormEditEMailAccount::~TFormEditEMailAccount() {
  TimerNextStep.SetEnabled(false);
  TConnectionAnimator.SetEnabled(false);
  Pop3Cli1->OnRequestDone = nullptr;
  Pop3Cli1->OnDisplay = nullptr;
}

void TFormEditEMailAccount::FormShow() {
  ENickName->setFocus();
  // A caller that set NewAccount keeps the fields empty. An empty table also turns the record into
  // a new one.
  if (NewAccount || !DataModuleEMail) return;
  TClientDataSet& a = DataModuleEMail->CDSEMailAccounts;
  if (a.IsEmpty()) {
    NewAccount = true;
    return;
  }
  EEmail->setText(ToQString(a.FieldByName("EMAIL_ADDRESS")->AsString()));
  ENickName->setText(ToQString(a.FieldByName("NICK_NAME")->AsString()));
  EUserName->setText(ToQString(a.FieldByName("USER_ID")->AsString()));
  EPassword->setText(ToQString(a.FieldByName("PASSWORD")->AsString()));
  EPop3->setText(ToQString(a.FieldByName("POP3")->AsString()));
  CBActive->setChecked(a.FieldByName("ACTIVE")->AsBoolean());
  // Kept so BtnOkClick can find the record again with Locate, even if the table's cursor has moved
  // since.
  AccountId = a.FieldByName("ACCOUNT_ID")->AsInteger();
}

bool TFormEditEMailAccount::Testing() const { return !PAnimation->isHidden(); }

// Closing, by the window's close button too, is refused while a test runs; SetTesting(false) is
// the only way out.
void TFormEditEMailAccount::FormCloseQuery(bool& canClose) { canClose = !Testing(); }

void TFormEditEMailAccount::LInfoPOP3Click() { MsgBox->Info(MsgWhatIsPop3); }

void TFormEditEMailAccount::BtnProposeServersClick() {
  const std::string email = FromQString(EEmail->text());
  const auto at = email.find('@');
  if (at == std::string::npos) return;
  EPop3->setText(ToQString("pop." + email.substr(at + 1)));
}

// ---- Connection test -------------------------------------------------------------------------------

void TFormEditEMailAccount::BtnTestPOP3Click() {
  if (Testing()) return;
  SetTesting(true);
  // A connection still open from an earlier test is closed first (StepClose); its request-done
  // then moves on to StepLogOn.
  TestStep = Pop3Cli1->Connected() ? StepClose : StepLogOn;
  TimerNextStep.SetEnabled(true);
}

void TFormEditEMailAccount::SetTesting(bool testing) {
  PAnimation->setVisible(testing);
  TConnectionAnimator.SetEnabled(testing);
  // All four buttons, Cancel too, are off during the test, matching the refused close.
  for (QPushButton* button : {BtnTestPOP3, BtnProposeServers, BtnOk, BtnCancel}) button->setEnabled(!testing);
  if (testing) return;
  // Reached only when a test ends: an empty TestResult is reported as success, anything else as
  // failure with its text.
  if (TestResult.empty()) MsgBox->Info(MsgTestSucceeded);
  else MsgBox->ErrorText(LoadStr(MsgTestFailed) + TestResult);
}

void TFormEditEMailAccount::TimerNextStepTimer() {
  TimerNextStep.SetEnabled(false);
  try {
    if (TestStep == StepLogOn) {
      TestResult.clear();
      // When SetUpPop3Session returns false, the test ends at once with the server-syntax help as
      // its failure text. No request is sent, so no request-done follows.
      if (!SetUpPop3Session(*Pop3Cli1, FromQString(EPop3->text()), FromQString(EUserName->text()),
                            FromQString(EPassword->text()))) {
        TestResult = Pop3ServerSyntaxText();
        SetTesting(false);
        return;
      }
      // Open's outcome arrives through Pop3Cli1RequestDone with TestStep still StepLogOn.
      Pop3Cli1->Open();
    } else {
      // Any step other than log-on, closing a leftover connection or logging off, sends QUIT.
      Pop3Cli1->Quit();
    }
  } catch (const Pop3Exception& e) {
    // The client refused the command (the server had closed the connection meanwhile): the step
    // ends here as a failed one would.
    Trace(std::string("TFormEditEMailAccount::TimerNextStepTimer -- ") + e.what());
    // On log-on the failure gets a text as if the client had reported "not connected"; a refused
    // QUIT leaves TestResult as it was.
    if (TestStep == StepLogOn) TestResult = Pop3FailureReport(DescribePop3Failure(*Pop3Cli1, WSAENOTCONN));
    // Feeds the same handler by hand, so the state machine moves on as after a real request: an
    // error for log-on, 0 for quit.
    Pop3Cli1RequestDone(TestStep == StepLogOn ? WSAENOTCONN : 0);
  }
}

// StepClose always goes on to log on. StepLogOn records a failure text and logs off if a
// connection is up. Any other step ends the test and reports.
void TFormEditEMailAccount::Pop3Cli1RequestDone(int error) {
  switch (TestStep) {
    case StepClose:
      TestStep = StepLogOn;
      TimerNextStep.SetEnabled(true);
      return;
    case StepLogOn:
      // A failed connection leaves no server line: the client's error text says what happened,
      // so that a failure is never reported as success.
      if (error != 0 && TestResult.empty()) {
        Trace("TFormEditEMailAccount::Pop3Cli1RequestDone -- " + Pop3Cli1->ErrorMessage());
        TestResult = Pop3FailureReport(DescribePop3Failure(*Pop3Cli1, error));
      }
      // Even a failed log-on may leave the connection up. It is quit here, so the report comes
      // only after the connection is closed.
      if (Pop3Cli1->Connected()) {
        TestStep = StepLogOff;
        TimerNextStep.SetEnabled(true);
        return;
      }
      SetTesting(false);
      return;
    default:
      SetTesting(false);
      return;
  }
}

void TFormEditEMailAccount::Pop3Cli1Display(const std::string& line) {
  // The client shows a password as "****".
  Trace("TFormEditEMailAccount::Pop3Cli1Display -- invoked, Msg = " + line);
}

void TFormEditEMailAccount::TConnectionAnimatorTimer() {
  static std::mt19937 random;
  random.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  QImage strip(IAnimation->width(), AnimationHeight, QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.setPen(Qt::NoPen);
  // One 10-pixel block per step over the strip's width, plus one more. With the width of 240 that
  // is 25 blocks, the last one starting at x = 240.
  for (int i = 0; i <= IAnimation->width() / 10; ++i) {
    painter.setBrush(SkinColor(random() % 16777215u));
    painter.drawRect(10 * i, 0, 10, 5);
  }
  painter.end();
  IAnimation->SetPicture(strip);
}

// ---- Saving ----------------------------------------------------------------------------------------

void TFormEditEMailAccount::BtnOkClick() {
  const std::string email = FromQString(EEmail->text());
  // Checked in order: the address, the nickname, then the server syntax; the first failure focuses
  // its field and stops.
  if (email.empty() || !IsValidEmailAddress(email)) {
    MsgBox->Error(MsgInvalidEMail);
    EEmail->setFocus();
    return;
  }
  if (ENickName->text().isEmpty()) {
    MsgBox->Error(MsgNickNameMissing);
    ENickName->setFocus();
    return;
  }
  std::string host, port;
  // host and port are only used to check that the server field can be split; the field is stored
  // as typed.
  if (!SplitPop3Server(FromQString(EPop3->text()), host, port)) {
    MsgBox->ErrorText(Pop3ServerSyntaxText());
    EPop3->setFocus();
    return;
  }
  // Missing log-on data, an empty server or an unticked box means the account would not be
  // checked. Yes returns without saving; any other answer saves it inactive.
  if (EUserName->text().isEmpty() || EPassword->text().isEmpty() || EPop3->text().isEmpty() || !CBActive->isChecked()) {
    if (MsgBox->Question(QuestionNotWatched) == IDYES) return;
    CBActive->setChecked(false);
  }
  if (!DataModuleEMail) return;
  TClientDataSet& a = DataModuleEMail->CDSEMailAccounts;
  // A record no longer found is saved as a new one, instead of editing whatever record happens to
  // be current.
  if (!NewAccount && !a.Locate("ACCOUNT_ID", Variant(AccountId))) NewAccount = true;
  if (NewAccount) {
    int largest = 0;
    // The walk moves the cursor before Append. The new id is one above the largest: ids 1, 2 and 5
    // give 6.
    for (a.First(); !a.Eof(); a.Next()) largest = std::max(largest, a.FieldByName("ACCOUNT_ID")->AsInteger());
    AccountId = largest + 1;
    a.Append();
    // A new mailbox starts with no new and no read mails.
    a.FieldByName("NEW_EMAILS")->SetAsInteger(0);
    a.FieldByName("READ_EMAILS")->SetAsInteger(0);
  } else {
    a.Edit();
  }
  a.FieldByName("ACCOUNT_ID")->SetAsInteger(AccountId);
  a.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
  a.FieldByName("NICK_NAME")->SetAsString(FromQString(ENickName->text()));
  a.FieldByName("USER_ID")->SetAsString(FromQString(EUserName->text()));
  a.FieldByName("PASSWORD")->SetAsString(FromQString(EPassword->text()));
  a.FieldByName("POP3")->SetAsString(FromQString(EPop3->text()));
  a.FieldByName("ACTIVE")->SetAsBoolean(CBActive->isChecked());
  a.Post();
  // The dialog closes before the file is written: a file that cannot be written is told once and
  // the caller still shows the account.
  SetModalResult(mrOk);
  DataModuleEMail->SaveEMailData();
}
