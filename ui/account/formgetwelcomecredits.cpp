/*
 * Runs a three-page wizard. Each show starts on "page1", and Next moves on from there. On "page2"
 * Next sends the code request, and on "page3" it sends the redemption. Both go through
 * RunAccountStep with a status code. The result -1 stops without a message here, 0 means success,
 * and other values map to error messages. The customer record remembers that a code went out and
 * to which number. UpdatePhoneDisplay reads that record to lock the number fields, so a later run
 * of the wizard resumes with the same number. Cancelling asks for confirmation through the close
 * query.
 */
#include "ui/account/formgetwelcomecredits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "foundation/stringutil.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/main/skinwidgets.h"

namespace {

// The account steps that RunAccountStep runs to request a code and to redeem one.
constexpr int StatusRequestCode = 50457;
constexpr int StatusRedeemCode = 50455;

// Results of those steps that get their own message; any other non-zero result is reported through
// UnexpectedResultMessage.
constexpr int ResultNoMoreFree = 92;
constexpr int ResultWrongCode = 93;
constexpr int ResultSentToAnotherPhone = 97;
constexpr int ResultPhoneHadCode = 98;

constexpr int MsgWrongCode = 11141;
constexpr int MsgNoMoreFree = 11144;
constexpr int MsgInvalidCellPhone = 11161;
constexpr int MsgSentToAnotherPhone = 11162;
constexpr int MsgPhoneHadCode = 11163;
constexpr int MsgNoCode = 11164;
constexpr int MsgCreditsBooked = 11165;
constexpr int QuestionReallyCancel = 20901;
constexpr int QuestionNumberRight = 20902;
constexpr int MsgNumberHelp = 30251;

// A subscriber part shorter than this is rejected before the user is asked to confirm the number.
constexpr int MinimumSubscriberLength = 7;
constexpr int PhoneNumberLength = 20;
constexpr int CodeLength = 8;

constexpr char WelcomeTag[] = "<welcome>";

// Every read and write of the profile goes through this one customer dataset, so the locked-number
// state survives between runs of the wizard.
TClientDataSet& Customer() { return DataModuleCust->CDSCustomer; }

}  // namespace

TFormGetWelcomeCredits::TFormGetWelcomeCredits(QWidget* owner) : TForm("TFormGetWelcomeCredits", owner) {
  setWindowTitle(ToQString("Willkommen beim Quorvel!"));
  setMinimumWidth(460);
  auto* layout = new QVBoxLayout(this);
  // Pages are found by their object names through ShowPageByName and ActivePageName, so renaming
  // "page1" to "page3" breaks the navigation.
  Notebook1 = new QStackedWidget(this);
  layout->addWidget(Notebook1);

  auto* page1 = new QWidget(Notebook1);
  page1->setObjectName("page1");
  auto* p1 = new QVBoxLayout(page1);
  p1->addWidget(NewTextLabel(page1, "Als neuer Kunde erhalten Sie einmalig kostenlose Willkommens-Credits."));
  p1->addWidget(NewTextLabel(page1,
                     "Dazu schicken wir Ihnen einen Credit-Code per SMS auf Ihr Handy.  Geben Sie den Code danach "
                     "hier ein, und die Credits werden Ihrem Konto gutgeschrieben.  Ihre Handynummer ist damit "
                     "zugleich als Absender Ihrer SMS best\xE4tigt."));
  p1->addWidget(NewTextLabel(page1, "Klicken Sie auf \"Weiter >\", um zu beginnen."));
  p1->addStretch();
  Notebook1->addWidget(page1);

  auto* page2 = new QWidget(Notebook1);
  page2->setObjectName("page2");
  auto* p2 = new QVBoxLayout(page2);
  p2->addWidget(NewTextLabel(page2, "Schritt 1: Geben Sie Ihre Handynummer ein.  An diese Nummer schicken wir Ihnen den "
                            "Credit-Code per SMS."));
  auto* number = new QHBoxLayout;
  LCountryCode = new TLabel(page2);
  EPhoneNumber = new QLineEdit(page2);
  EPhoneNumber->setMaxLength(PhoneNumberLength);
  LHelp = new TClickLabel(ToQString("Hilfe"), page2);
  SetFontColor(LHelp, 0xFF0000);
  number->addWidget(LCountryCode);
  number->addWidget(EPhoneNumber, 1);
  number->addWidget(LHelp);
  p2->addLayout(number);
  CBSendAgain = new QCheckBox(ToQString("SMS nochmal versenden"), page2);
  // The checkbox stays hidden until UpdatePhoneDisplay finds that a code was already sent.
  CBSendAgain->hide();
  p2->addWidget(CBSendAgain);
  p2->addStretch();
  Notebook1->addWidget(page2);

  auto* page3 = new QWidget(Notebook1);
  page3->setObjectName("page3");
  auto* p3 = new QVBoxLayout(page3);
  p3->addWidget(NewTextLabel(page3, "Schritt 2: Geben Sie den Credit-Code ein, den Sie per SMS erhalten haben:"));
  ECode = new QLineEdit(page3);
  ECode->setMaxLength(CodeLength);
  p3->addWidget(ECode);
  p3->addWidget(NewTextLabel(page3, "Klicken Sie dann auf \"Weiter >\"."));
  p3->addStretch();
  Notebook1->addWidget(page3);

  BtnBack = NewButton(this, "< Zur\xFC" "ck");
  BtnNext = NewButton(this, "Weiter >");
  BtnCancel = NewButton(this, "Abbrechen");
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : {BtnBack, BtnNext, BtnCancel}) row->addWidget(button);
  BtnNext->setDefault(true);
  layout->addLayout(row);

  ConnectClick(BtnNext, [this] { BtnNextClick(); });
  ConnectClick(BtnBack, [this] { BtnBackClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  LHelp->OnClick = [this](TClickLabel*) { LHelpClick(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

std::string TFormGetWelcomeCredits::ActivePage() const { return ActivePageName(Notebook1); }

void TFormGetWelcomeCredits::FormShow() {
  // Every show starts on the first page with Back disabled and reloads the number from the
  // customer record.
  ShowPageByName(Notebook1, "page1");
  BtnBack->setEnabled(false);
  UpdatePhoneDisplay();
}

void TFormGetWelcomeCredits::FormCloseQuery(bool& canClose) {
  // Only a cancel asks for confirmation; the mrOk set after a successful redemption closes without
  // a question, and canClose is left as it came.
  if (ModalResult() != mrCancel) return;
  canClose = MsgBox->Question(QuestionReallyCancel) == IDYES;
}

void TFormGetWelcomeCredits::BtnNextClick() {
  const std::string page = ActivePage();
  if (page == "page1") {
    ShowPageByName(Notebook1, "page2");
    BtnBack->setEnabled(true);
    // The number field is disabled once a code was sent, so the focus goes to the send-again
    // checkbox instead.
    if (EPhoneNumber->isEnabled())
      EPhoneNumber->setFocus();
    else
      CBSendAgain->setFocus();
  } else if (page == "page2") {
    RequestCode();
  } else if (page == "page3") {
    RedeemCode();
  }
}

void TFormGetWelcomeCredits::BtnBackClick() {
  const std::string page = ActivePage();
  if (page == "page3") {
    ShowPageByName(Notebook1, "page2");
  } else if (page == "page2") {
    ShowPageByName(Notebook1, "page1");
    BtnBack->setEnabled(false);
  }
}

void TFormGetWelcomeCredits::LHelpClick() { MsgBox->Info(MsgNumberHelp); }

void TFormGetWelcomeCredits::UpdatePhoneDisplay() {
  TClientDataSet& customer = Customer();
  std::string countryCode, subscriber;
  // The number is stored without a leading "+", so one is added before splitting it. Both fields
  // are then disabled and the send-again checkbox appears, which locks the wizard to that number.
  if (customer.FieldByName("WELCOME_CREDIT_CODE_SENT")->AsBoolean()) {
    SplitPhoneNumberDefault("+" + customer.FieldByName("WELCOME_CREDIT_CODE_SENT_TO")->AsString(), countryCode,
                            subscriber);
    LCountryCode->setText(ToQString("+" + countryCode));
    EPhoneNumber->setText(ToQString(subscriber));
    LCountryCode->setEnabled(false);
    EPhoneNumber->setEnabled(false);
    CBSendAgain->show();
    return;
  }
  const std::string cellPhone = customer.FieldByName("CELL_PHONE")->AsString();
  // With no code sent yet, a cell phone that splits prefills both parts; otherwise only the
  // country code comes from the home phone code and the field is left empty.
  if (!cellPhone.empty() && SplitPhoneNumberDefault(cellPhone, countryCode, subscriber)) {
    LCountryCode->setText(ToQString("+" + countryCode));
    EPhoneNumber->setText(ToQString(subscriber));
  } else {
    LCountryCode->setText(ToQString("+" + customer.FieldByName("HOME_PHONE_CODE")->AsString()));
  }
}

void TFormGetWelcomeCredits::RequestCode() {
  // The send-again box is visible but unchecked: no new SMS is sent, and the wizard goes straight
  // to the code page to use the earlier one.
  if (!CBSendAgain->isHidden() && !CBSendAgain->isChecked()) {
    ShowCodePage();
    return;
  }
  std::string countryCode, subscriber;
  // The country label already starts with "+", so the joined text is "+<code><subscriber>".
  // Splitting it again checks whatever the user typed into the number field.
  if (!SplitPhoneNumberDefault(FromQString(LCountryCode->text()) + FromQString(EPhoneNumber->text()), countryCode,
                               subscriber) ||
      subscriber.size() < MinimumSubscriberLength) {
    MsgBox->Error(MsgInvalidCellPhone);
    return;
  }
  // The user has to confirm the number, shown as "+<code> <subscriber>", before anything is sent.
  if (MsgBox->QuestionText(ReplaceAll(LoadStr(QuestionNumberRight), "%s", "+" + countryCode + " " + subscriber)) != IDYES)
    return;

  const std::string sent = countryCode + subscriber;
  // The step reads the number from the data module, without the "+".
  DataModuleCust->WelcomeCellPhone = sent;
  const int result = RunAccountStep(StatusRequestCode);
  switch (result) {
    case -1:
      return;
    case 0:
      break;
    case ResultSentToAnotherPhone:
      MsgBox->Error(MsgSentToAnotherPhone);
      return;
    case ResultPhoneHadCode:
      MsgBox->Error(MsgPhoneHadCode);
      return;
    default:
      MsgBox->Error(UnexpectedResultMessage(result));
      return;
  }

  TClientDataSet& customer = Customer();
  std::string oldCountryCode, oldSubscriber;
  // The old cell phone is compared before it is overwritten, so that only a changed number loses
  // its confirmation.
  const bool sameNumber =
      SplitPhoneNumberDefault(customer.FieldByName("CELL_PHONE")->AsString(), oldCountryCode, oldSubscriber) &&
      oldCountryCode + oldSubscriber == sent;
  // The record is written only after the service accepted the request, so a failed request leaves
  // the number unlocked and the profile unchanged.
  customer.Edit();
  customer.FieldByName("WELCOME_CREDIT_CODE_SENT")->SetAsBoolean(true);
  customer.FieldByName("WELCOME_CREDIT_CODE_SENT_TO")->SetAsString(sent);
  customer.FieldByName("CELL_PHONE")->SetAsString("+" + sent);
  // A new number is the profile's sender only once the code sent to it has come back.
  if (!sameNumber) customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(false);
  customer.Post();
  DataModuleCust->SaveCustomer();
  // The display now locks the fields and shows the send-again box.
  UpdatePhoneDisplay();
  ShowCodePage();
}

void TFormGetWelcomeCredits::ShowCodePage() {
  ShowPageByName(Notebook1, "page3");
  ECode->setFocus();
}

void TFormGetWelcomeCredits::RedeemCode() {
  const std::string code = FromQString(ECode->text());
  if (code.empty()) {
    MsgBox->Error(MsgNoCode);
    return;
  }
  // The payment tag and the code must be in place before the step runs, because the redemption
  // reads them from the SMS data module.
  DataModuleSMS->PaymentOption = WelcomeTag;
  DataModuleSMS->CreditCode = code;
  // An account whose e-mail address is not confirmed yet confirms it and redeems again, as the
  // code request does.
  const int result = RunAccountStep(StatusRedeemCode);
  if (result == -1) return;
  if (result == ResultWrongCode) return MsgBox->Error(MsgWrongCode);
  // Free credits only come to an account with little left: the purchase's own message says so.
  if (result == ResultNoMoreFree) return MsgBox->Error(MsgNoMoreFree);
  if (result != 0) return MsgBox->Error(UnexpectedResultMessage(result));

  TClientDataSet& customer = Customer();
  customer.Edit();
  customer.FieldByName("WELCOME_CREDIT_CODE_REDEEMED")->SetAsBoolean(true);
  // The cell phone is rebuilt from the number the code was sent to, with the "+" restored, and is
  // marked confirmed.
  customer.FieldByName("CELL_PHONE")->SetAsString("+" + customer.FieldByName("WELCOME_CREDIT_CODE_SENT_TO")->AsString());
  customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(true);
  customer.Post();
  DataModuleCust->SaveCustomer();
  MsgBox->Info(MsgCreditsBooked);
  // The dialog closes with mrOk, which passes the close query without a question.
  SetModalResult(mrOk);
}

int TFormGetWelcomeCredits::Run() {
  // The dialog lives on the stack and is freed when Run returns the modal result.
  TFormGetWelcomeCredits dialog;
  return dialog.ShowModal();
}
