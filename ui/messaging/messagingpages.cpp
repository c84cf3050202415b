/*
 * Creates the messaging pages on demand and wires them to the data modules, to each other and to
 * the main window through the function seams of StartupDialogs. InstallMessagingPages wraps each
 * chained seam in a lambda that handles this module's pages and otherwise calls the seam it
 * replaced. Keep stores each new page in its global and clears that global when the widget is
 * destroyed. Every callback tests the global first, so it does nothing while its page is absent.
 * Send pages register their receiver fields with the address module by slot index.
 */
#include "ui/messaging/messagingpages.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "transactions/emailchecker.h"
#include "transactions/smssender.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/frameemailchecker.h"
#include "ui/account/mailfolderseams.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/messaging/frhome.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frreminder.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/logopicture.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

// The address module reads and writes the send pages' receiver fields by their place.
constexpr int kLogoField = 1, kPictMsgField = 2, kScreenSaverField = 3, kRingtoneField = 4;

// Keeps the page's global while the page lives.
template <class TPage>
TPage* Keep(TPage* page, TPage*& global) {
  global = page;
  // The global is captured by reference; resetting it on destruction is what lets every callback
  // below test it before use.
  QObject::connect(page, &QObject::destroyed, [&global] { global = nullptr; });
  return page;
}

void ShowMainPage(int page) {
  if (FormQuorvel) FormQuorvel->ShowPage(page);
}

// The credits page's price list, when that page is there.
void ShowPriceList() {
  if (StartupDialogs().ShowPriceList) StartupDialogs().ShowPriceList();
}

QWidget* CreateOrganizer(QWidget* window) {
  auto* organizer = Keep(new TFrameOrganizer(window), FrameOrganizer);
  organizer->ShowPage = ShowMainPage;
  // The e-mail checker page and the notifier after a mail changed; they meet the organizer's
  // mail folder through the account layer's seams.
  organizer->FillAccountList = [] {
    if (FrameEMailChecker) FrameEMailChecker->FillAccountList();
  };
  organizer->RebuildMailNotifier = [] {
    if (FormEMailInfoWindow) FormEMailInfoWindow->Rebuild();
  };
  organizer->DeleteMailsFromServer = [] {
    if (FormEMailInfoWindow) FormEMailInfoWindow->Checker().DeleteFromServer();
  };
  // These process-wide mail seams are reset to an empty TMailFolderSeams when the organizer is
  // destroyed.
  MailFolderSeams().Refresh = [] {
    if (FrameOrganizer) FrameOrganizer->RefreshFolderIfShown(FolderKindEMail);
  };
  MailFolderSeams().Show = [] {
    if (FrameOrganizer) FrameOrganizer->ShowEMailFolder();
  };
  QObject::connect(organizer, &QObject::destroyed, [] {
    if (DataModuleSMS) DataModuleSMS->OnRefreshFolder = nullptr;
    MailFolderSeams() = TMailFolderSeams{};
  });
  // Set only if the SMS data module exists when the organizer is built; the destroyed handler
  // above clears it again.
  if (DataModuleSMS)
    DataModuleSMS->OnRefreshFolder = [](int kind) {
      if (FrameOrganizer) FrameOrganizer->RefreshFolderIfShown(kind);
    };
  return organizer;
}

QWidget* CreateSmsPage(QWidget* window) {
  auto* sms = Keep(new TFrameSendSMS(window), FrameSendSMS);
  sms->ShowPriceList = ShowPriceList;
  if (DataModuleAddresses) {
    // Slot 0 is the SMS page's receiver field; the other pages use kLogoField through
    // kRingtoneField.
    DataModuleAddresses->ReceiverFields[0] = &sms->ReceiverControl();
    // Shown receivers rerun the SMS counter, which counts the name placeholder as the longest
    // receiver name.
    DataModuleAddresses->OnReceiversShown = [] {
      if (FrameSendSMS) FrameSendSMS->MMessageChange();
    };
  }
  if (DataModuleCust)
    DataModuleCust->OnFreeSmsAllowanceChanged = [] {
      if (FrameSendSMS) FrameSendSMS->UpdateFreeSMSOption();
    };
  // The sender windows are installed only if the SMS sender exists when the SMS page is made.
  if (SMSSender) InstallSmsSenderWindows(SMSSender->Services);
  return sms;
}

QWidget* CreatePicturePage(int page, QWidget* window) {
  TFrameSendPicturePage* frame;
  if (page == PageSendLogo) {
    frame = Keep(new TFrameSendLogo(window), FrameSendLogo);
    if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kLogoField] = &frame->ReceiverControl();
  } else {
    auto* pictMsg = Keep(new TFrameSendPictMsg(window), FrameSendPictMsg);
    // The picture message page borrows the SMS page's sender text, and gets an empty string while
    // that page is absent.
    pictMsg->SenderText = [] { return FrameSendSMS ? FrameSendSMS->GetSenderText() : std::string(); };
    if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kPictMsgField] = &pictMsg->ReceiverControl();
    frame = pictMsg;
  }
  // The page number is captured so HandEditorResult can tell whether the result belongs to another
  // page.
  frame->HandEditorResult = [page](const TEditorResult& result) { HandEditorResult(page, result, ShowMainPage); };
  frame->ShowPriceList = ShowPriceList;
  return frame;
}

QWidget* CreatePage(int page, QWidget* window) {
  switch (page) {
    case PageHome: {
      auto* home = Keep(new TFrameHome(window), FrameHome);
      home->ShowPage = ShowMainPage;
      return home;
    }
    case PageSendSMS:
      return CreateSmsPage(window);
    case PageSendLogo:
    case PageSendPictMsg:
      return CreatePicturePage(page, window);
    case PageReminder:
      return Keep(new TFrameReminder(window), FrameReminder);
    case PageSendScreenSaver: {
      auto* screensaver = Keep(new TFrameSendScreenSaver(window), FrameSendScreenSaver);
      screensaver->ShowPriceList = ShowPriceList;
      if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kScreenSaverField] = &screensaver->ReceiverControl();
      return screensaver;
    }
    case PageOrganizer:
      return CreateOrganizer(window);
    case PageSendRingtone: {
      auto* ringtone = Keep(new TFrameSendRingtone(window), FrameSendRingtone);
      ringtone->ShowPriceList = ShowPriceList;
      if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kRingtoneField] = &ringtone->ReceiverControl();
      return ringtone;
    }
    default:
      // nullptr means not one of this module's pages, so the CreatePage seam passes the request on
      // to next.
      return nullptr;
  }
}

}  // namespace

void HandEditorResult(int fromPage, const TEditorResult& result, const std::function<void(int page)>& showPage) {
  // A picture message result goes to the picture message page and any other type to the logo page.
  // If that page does not exist, the result is dropped. The target is shown only when it differs
  // from the page the editor came from.
  const bool pictMsg = result.LogoType == LogoTypePictureMessage;
  if (pictMsg && FrameSendPictMsg) FrameSendPictMsg->SetPictMsg(true, result.LogoId, *result.Picture, result.Name);
  if (!pictMsg && FrameSendLogo) FrameSendLogo->SetLogo(true, result.LogoId, *result.Picture, result.Name);
  const int target = pictMsg ? PageSendPictMsg : PageSendLogo;
  if (target != fromPage && showPage) showPage(target);
}

void InstallMessagingPages() {
  // Other installers may have filled the seams before: a page that is not one of these goes on
  // to them.
  TStartupDialogs& seams = StartupDialogs();
  // Each lambda captures the previous seam by value as next, so installers chain in the order they
  // were installed.
  seams.CreatePage = [next = seams.CreatePage](int page, QWidget* window) -> QWidget* {
    if (QWidget* frame = CreatePage(page, window)) return frame;
    return next ? next(page, window) : nullptr;
  };
  // An else-if chain: at most one page is skinned here, and only unhandled pages reach next.
  seams.SkinPage = [next = seams.SkinPage](int page, QWidget* frame, const TResellerCI& ci) {
    if (page == PageHome && FrameHome) FrameHome->ApplySkin(ci);
    else if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->ApplyColorScheme(ci);
    else if (page == PageSendLogo && FrameSendLogo) FrameSendLogo->ApplyColorScheme(ci);
    else if (page == PageSendPictMsg && FrameSendPictMsg) FrameSendPictMsg->ApplyColorScheme(ci);
    else if (page == PageSendScreenSaver && FrameSendScreenSaver) FrameSendScreenSaver->ApplyResellerCI(ci);
    else if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->ApplyColorScheme(ci);
    else if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->ApplyColorScheme(ci);
    else if (page == PageReminder && FrameReminder) FrameReminder->ApplyColorScheme(ci);
    else if (next) next(page, frame, ci);
  };
  // Unlike the skin and send chains, these always call next too, so every installer sees each
  // shown page.
  seams.PageShown = [next = seams.PageShown](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->RefreshFreeSMS();
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->SelectRingtone();
    if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->FirstShow();
    if (next) next(page);
  };
  seams.LeavePage = [next = seams.LeavePage](int page) {
    if (page == PageStart && FrameHome) FrameHome->StopPlaying();
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->StopPlayback();
    if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->SaveLastSelectedNode();
    if (next) next(page);
  };
  seams.RefreshHome = [next = seams.RefreshHome] {
    if (FrameHome) FrameHome->Refresh();
    if (next) next();
  };
  // Only one page sends; the picture message page sends through SendFromKeyboard rather than a
  // button handler.
  seams.SendOnPage = [next = seams.SendOnPage](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->BtnSendSMSClick();
    else if (page == PageSendLogo && FrameSendLogo) FrameSendLogo->BtnSendLogoClick();
    else if (page == PageSendPictMsg && FrameSendPictMsg) FrameSendPictMsg->SendFromKeyboard();
    else if (page == PageSendScreenSaver && FrameSendScreenSaver) FrameSendScreenSaver->BtnSendClick();
    else if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->BtnSendRingtoneClick();
    else if (next) next(page);
  };
  // These three seams replace any earlier handler instead of chaining; only the SMS page answers
  // them.
  seams.LoadSmsOptions = [] {
    if (FrameSendSMS) FrameSendSMS->LoadOptionsFromCustomer();
  };
  seams.SaveSmsOptions = [] {
    if (FrameSendSMS) FrameSendSMS->SaveOptionsToCustomer();
  };
  seams.UpdateSenderPanel = [] {
    if (FrameSendSMS) FrameSendSMS->UpdateSenderPanel();
  };
  seams.RefreshPages = [next = seams.RefreshPages] {
    if (FrameSendSMS) FrameSendSMS->RefreshCustomerState();
    if (FrameOrganizer) FrameOrganizer->RefreshCustomerState();
    if (FrameReminder) FrameReminder->RefreshAll();
    if (next) next();
  };
  seams.UpdateReminderOptions = [next = seams.UpdateReminderOptions] {
    if (FrameReminder) FrameReminder->RefreshSmsOptions();
    if (next) next();
  };
  seams.FillBirthdays = [next = seams.FillBirthdays] {
    if (FrameReminder) FrameReminder->FillBirthdays();
    if (next) next();
  };
  // Sets the queue buttons of all existing pages together; the organizer's button is set through
  // SetEnabled.
  seams.EnableQueueButtons = [next = seams.EnableQueueButtons](bool enabled) {
    if (FrameSendSMS) FrameSendSMS->BtnSendQueue->setEnabled(enabled);
    if (FrameOrganizer) FrameOrganizer->BtnSendQueue->SetEnabled(enabled);
    if (FrameSendLogo) FrameSendLogo->BtnSendQueue->setEnabled(enabled);
    if (FrameSendPictMsg) FrameSendPictMsg->BtnSendQueue->setEnabled(enabled);
    if (FrameSendScreenSaver) FrameSendScreenSaver->BtnSendQueue->setEnabled(enabled);
    if (FrameSendRingtone) FrameSendRingtone->BtnSendQueue->setEnabled(enabled);
    if (next) next(enabled);
  };
}
