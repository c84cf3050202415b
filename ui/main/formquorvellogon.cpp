// The main window's log-on and log-off of profiles, the exception hook and the ways it closes.
#include <exception>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/kvexceptions.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/trace.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/tablefilewrite.h"
#include "transactions/smssender.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/main/formquorvel.h"
#include "ui/main/formquorvelparts.h"
#include "ui/main/glimtrayicon.h"

using MainWindowParts::FormatWith;

namespace {

constexpr int MsgLogOffItem = 50101;
constexpr int QuestionLogOff = 20101;

}  // namespace

// ---- Log-on and log-off -------------------------------------------------------------------------

void TFormQuorvel::LogOnUser(bool afterLogOff) {
  NewUser = false;
  TStartupDialogs& dialogs = StartupDialogs();
  if (!DataModuleCust->CustomerFileExists() || DataModuleCust->CDSCustomer.RecordCount() == 0) {
    DataModuleCust->SetCurrentCustomer("");
    const int result = dialogs.NewUserOrMember ? dialogs.NewUserOrMember(true) : mrCancel;
    if (result == mrOk) {
      DataModuleCust->SetCurrentCustomer(AppParam->sDefaultUser);
      if (dialogs.LoadSmsOptions) dialogs.LoadSmsOptions();
      OfferWelcomeCredits();
      UpdateCreditsDisplay();
      MenuItemGetWelcomeCredits->setVisible(!DataCollectionReseller->PartnerEdition && !WelcomeCreditsRedeemed());
      SetLogOffCaption(DataModuleCust->CurrentEmail);
      NewUser = true;
    } else {
      Application->Terminate();
      Terminating = true;
    }
    return;
  }

  std::string email;
  bool choose = true;
  if (!CommandLineUser.empty() && !afterLogOff) {
    email = CommandLineUser;
    CommandLineUser.clear();
    choose = false;
  }
  for (;;) {
    if (choose) {
      if (AppParam->bPromptForUser || afterLogOff) {
        if (!dialogs.UserSelection || dialogs.UserSelection(email) != mrOk) {
          Application->Terminate();
          Terminating = true;
          return;
        }
      } else {
        email = AppParam->sDefaultUser;
      }
    }
    try {
      DataModuleCust->SelectCustomerByEmail(email);
      break;
    } catch (const EKvError&) {
      // The default or named profile is gone: ask from now on (the setting is kept).
      AppParam->bPromptForUser = true;
      choose = true;
    }
  }

  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  if (!customer.FieldByName("REMEMBER_PASSWORD")->AsBoolean()) {
    bool remember = false;
    const std::string stored = customer.FieldByName("PASSWORD")->AsString();
    if (!dialogs.UserLogin || dialogs.UserLogin(email, stored, remember) != mrOk) {
      Application->Terminate();
      Terminating = true;
      return;
    }
    customer.Edit();
    customer.FieldByName("REMEMBER_PASSWORD")->SetAsBoolean(remember);
    customer.Post();
  }

  // A customer file that cannot be written is told; the log-on goes on from memory.
  try {
    DataModuleCust->SaveCustomer();
  } catch (const EDBClientWrite&) {
    MsgBox->ErrorText(SaveFailureText(std::current_exception(), "die Benutzerprofile"));
  }
  ActivateProfile(email);
}

void TFormQuorvel::ActivateProfile(const std::string& email) {
  // The log-on members (id, password, home country) and every module's filter follow the
  // profile together: a module left on the previous profile's rows would show and send them.
  DataModuleCust->SetCurrentCustomer(email);
  if (StartupDialogs().LoadSmsOptions) StartupDialogs().LoadSmsOptions();
  UpdateCreditsDisplay();
  MenuItemGetWelcomeCredits->setVisible(!DataCollectionReseller->PartnerEdition && !WelcomeCreditsRedeemed());
  SetLogOffCaption(DataModuleCust->CurrentEmail);
  // The notifier lists the new profile's mailboxes, not the last one's, and the tray icon does
  // not blink for the last one's new mail.
  if (FormEMailInfoWindow) FormEMailInfoWindow->ProfileChanged();
  StopNewMailAnimation();
  // The auto-send leaves a stored message alone that may have gone out: without a word here it
  // would wait unseen until the user happened to send the queue.
  if (SMSSender) SMSSender->TellHeldMessages();
}

bool TFormQuorvel::WelcomeCreditsRedeemed() const {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  return customer.RecordCount() > 0 && customer.FieldByName("WELCOME_CREDIT_CODE_REDEEMED")->AsBoolean();
}

void TFormQuorvel::SetLogOffCaption(const std::string& email) {
  MenuItemLogOffUser->setText(ToQString(FormatWith(LoadStr(MsgLogOffItem), email)));
  MenuItemLogOffUser->setVisible(true);
}

void TFormQuorvel::OfferWelcomeCredits() {
  if (DataCollectionReseller->ResellerId == PartnerResellerId) return;
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  if (customer.RecordCount() > 0 && customer.FieldByName("RESELLER_ID")->AsInteger() == PartnerResellerId) return;
  if (WelcomeCreditsRedeemed()) return;
  if (StartupDialogs().GetWelcomeCredits) StartupDialogs().GetWelcomeCredits();
}

void TFormQuorvel::LogOffUser(bool ask, bool keepRunning) {
  EnableUserMenuItems(false);
  const bool yes = !ask || MsgBox->QuestionText(FormatWith(LoadStr(QuestionLogOff), DataModuleCust->CurrentEmail)) == IDYES;
  if (yes) {
    SetTrayIconVisible(false);
    if (DataModuleCust->CDSCustomer.RecordCount() == 1 && !AppParam->bPromptForUser && !keepRunning) {
      Exit();
      return;
    }
    CloseForm();
    DataModuleCust->SetCurrentCustomer("");
    // The notifier shows nobody's mailboxes while the next profile is chosen, and the tray icon
    // no longer blinks for the mail of the profile that logged off.
    PlaceMailNotifier();
    StopNewMailAnimation();
    LogOnUser(true);
    SetTrayIconVisible(true);
  }
  FormShowSteps();
  EnableUserMenuItems(true);
}

void TFormQuorvel::AppException(std::exception_ptr error) {
  const std::string message = ExceptionText(error);
  if (IsIgnoredSocketError(message)) {
    Trace("ignored: " + message);
    return;
  }
  // A file that could not be written ends nothing: the change stays in memory, the file as it was.
  if (const std::string saveFailure = SaveFailureText(error); !saveFailure.empty()) {
    Trace(saveFailure);
    if (MsgBox) MsgBox->ErrorText(saveFailure);
    return;
  }
  const std::string text = "An application error occured.\n\nMessage: " + message;
  if (TMessageBoxBackend* boxes = MessageBoxBackend()) boxes->MessageBox(text, "Application error", MB_OK | MB_ICONERROR);
  Terminating = true;
  Application->Terminate();
}

void TFormQuorvel::QueryEndSession() {
  ReallyClose = true;
  if (TrayIcon) TrayIcon->EndSession();
  CloseForm();
}

// ---- Closing and exit ---------------------------------------------------------------------------

void TFormQuorvel::Exit() {
  SetTrayIconVisible(false);
  ReallyClose = true;
  if (isVisible()) hide();
  CloseForm();
}

void TFormQuorvel::CloseRequest() {
  // Without the icon in a notification area a hidden window could never be reached again: the
  // user's close ends the program.
  if (!ReallyClose && TrayIcon && !TrayIcon->Shown() && created_) ReallyClose = true;
  CloseForm();
}

bool TFormQuorvel::CloseForm() {
  if (closed_) return true;
  if (!ReallyClose) {
    hide();
    return false;
  }
  FormClose();
  return true;
}

void TFormQuorvel::FormClose() {
  closed_ = true;
  if (StartupDialogs().SaveSmsOptions) StartupDialogs().SaveSmsOptions();
  hide();
  Application->Terminate();
}
