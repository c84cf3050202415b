#include "ui/account/accountpages.h"

#include <QCheckBox>
#include <QLabel>

#include "foundation/appparam.h"
#include "platform/qtext.h"
#include "transactions/smssender.h"
#include "ui/account/formimportaddresses.h"
#include "ui/account/formoutlookimportselector.h"
#include "ui/account/formearnsms.h"
#include "ui/account/formgetwelcomecredits.h"
#include "ui/account/formsettings.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/frameemailchecker.h"
#include "ui/account/frcredits.h"
#include "ui/account/frmyaccount.h"
#include "ui/main/formquorvel.h"
#include "ui/main/navigation.h"

namespace {

// The main window's seams that reach the mail notifier and the e-mail checker page; both exist
// only with the e-mail features.
void InstallMailSeams(TStartupDialogs& seams) {
  seams.MailCheckRunning = [] { return FormEMailInfoWindow && FormEMailInfoWindow->CheckRunning; };
  // The tray item: the page's box follows it without running its handler, then the checker.
  seams.SetMailCheckerEnabled = [](bool on) {
    if (FrameEMailChecker) {
      FrameEMailChecker->CBEmailCheckerEnabled->setChecked(on);
      FrameEMailChecker->SetCheckerEnabled(on);
      return;
    }
    if (!AppParam) return;
    AppParam->bShowMailChecker = on;
    if (FormEMailInfoWindow) FormEMailInfoWindow->UpdatePosition();
    TFrameEMailChecker::SaveCheckerSwitch();
  };
  seams.MailCheckerOn = [] {
    return AppParam && AppParam->bShowMailChecker && TFormEMailInfoWindow::AnyActiveMailbox();
  };
  seams.OpenMailView = [] {
    if (FormEMailInfoWindow) FormEMailInfoWindow->LabelClick();
  };
}

}  // namespace

void InstallAccountPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.ImportFromOutlook = RunOutlookImport;
  seams.ImportAddressFile = [] {
    TFormImportAddresses dialog;
    return dialog.ShowModal();
  };
  InstallMailSeams(seams);
  // The main window offers the welcome credits after a sign-up and from the tray menu; the tray
  // menu and the credits page open the recommendation.
  seams.GetWelcomeCredits = [] { TFormGetWelcomeCredits::Run(); };
  seams.EarnSms = [] { TFormEarnSMS::Run(); };
  if (!seams.Settings) seams.Settings = [] { return TFormSettings::Run(); };
  seams.CreatePage = [next = seams.CreatePage](int page, QWidget* window) -> QWidget* {
    if (page == PageEMailChecker) {
      auto* frame = new TFrameEMailChecker(window);
      FrameEMailChecker = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameEMailChecker = nullptr; });
      return frame;
    }
    if (page == PageMyAccount) {
      auto* frame = new TFrameMyAccount(window);
      FrameMyAccount = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameMyAccount = nullptr; });
      return frame;
    }
    if (page == PageCredits) {
      auto* frame = new TFrameCredits(window);
      FrameCredits = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameCredits = nullptr; });
      return frame;
    }
    if (page == PageAddressBook) {
      auto* frame = new TFrameAddressBook(window);
      FrameAddressBook = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameAddressBook = nullptr; });
      frame->OnShowPage = [](int shown) {
        if (FormQuorvel) FormQuorvel->ShowPage(shown);
      };
      // The SMS sender adds a typed receiver to the address book.
      if (SMSSender)
        SMSSender->Services.FillAddressBook = [] {
          if (FrameAddressBook) FrameAddressBook->FillList();
        };
      return frame;
    }
    return next ? next(page, window) : nullptr;
  };
  seams.SkinPage = [next = seams.SkinPage](int page, QWidget* frame, const TResellerCI& ci) {
    if (page == PageMyAccount && FrameMyAccount) return FrameMyAccount->UpdateCaptions(ci);
    if (page == PageAddressBook && FrameAddressBook) return FrameAddressBook->ApplySkin(ci);
    if (page == PageEMailChecker && FrameEMailChecker) return FrameEMailChecker->ApplySkin(ci);
    if (page == PageCredits && FrameCredits) return FrameCredits->ApplySkin(ci);
    if (next) next(page, frame, ci);
  };
  seams.PageShown = [next = seams.PageShown](int page) {
    if (page == PageMyAccount && FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
    // Each showing of the address book looks whether its backup is overdue; a list refreshed
    // while the page was hidden is filled first (the window itself may still be hidden).
    if (page == PageAddressBook && FrameAddressBook) {
      FrameAddressBook->FillIfStale();
      FrameAddressBook->AskForBackup();
    }
    if (next) next(page);
  };
  seams.RefreshPages = [next = seams.RefreshPages] {
    if (next) next();
    if (FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
    if (FrameAddressBook) FrameAddressBook->RefreshList();
    if (FrameEMailChecker && AppParam) FrameEMailChecker->LoadOptions();
    if (FrameCredits) FrameCredits->Refresh();
  };
  seams.ShowCredits = [next = seams.ShowCredits](const std::string& text) {
    if (FrameCredits) FrameCredits->LCredits->setText(ToQString(text));
    if (next) next(text);
  };
  seams.ShowPriceList = [] {
    if (FrameCredits) FrameCredits->BtnPriceListClick();
  };
}
