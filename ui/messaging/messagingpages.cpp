#include "ui/messaging/messagingpages.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/messaging/frhome.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

// The address module reads and writes the send pages' receiver fields by their place.
constexpr int kScreenSaverField = 3, kRingtoneField = 4;

// Keeps the page's global while the page lives.
template <class TPage>
TPage* Keep(TPage* page, TPage*& global) {
  global = page;
  QObject::connect(page, &QObject::destroyed, [&global] { global = nullptr; });
  return page;
}

void ShowMainPage(int page) {
  if (FormQuorvel) FormQuorvel->ShowPage(page);
}

QWidget* CreateSmsPage(QWidget* window) {
  auto* sms = Keep(new TFrameSendSMS(window), FrameSendSMS);
  if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[0] = &sms->ReceiverControl();
  if (DataModuleCust)
    DataModuleCust->OnFreeSmsAllowanceChanged = [] {
      if (FrameSendSMS) FrameSendSMS->UpdateFreeSMSOption();
    };
  if (SMSSender) InstallSmsSenderWindows(SMSSender->Services);
  return sms;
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
    case PageSendScreenSaver: {
      auto* screensaver = Keep(new TFrameSendScreenSaver(window), FrameSendScreenSaver);
      if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kScreenSaverField] = &screensaver->ReceiverControl();
      return screensaver;
    }
    case PageSendRingtone: {
      auto* ringtone = Keep(new TFrameSendRingtone(window), FrameSendRingtone);
      if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[kRingtoneField] = &ringtone->ReceiverControl();
      return ringtone;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void InstallMessagingPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.CreatePage = CreatePage;
  seams.SkinPage = [](int page, QWidget*, const TResellerCI& ci) {
    if (page == PageHome && FrameHome) FrameHome->ApplySkin(ci);
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->ApplyColorScheme(ci);
    if (page == PageSendScreenSaver && FrameSendScreenSaver) FrameSendScreenSaver->ApplyResellerCI(ci);
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->ApplyColorScheme(ci);
  };
  seams.PageShown = [](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->RefreshFreeSMS();
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->SelectRingtone();
  };
  seams.LeavePage = [](int page) {
    if (page == PageStart && FrameHome) FrameHome->StopPlaying();
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->StopPlayback();
  };
  seams.RefreshHome = [] {
    if (FrameHome) FrameHome->Refresh();
  };
  seams.SendOnPage = [](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->BtnSendSMSClick();
    if (page == PageSendScreenSaver && FrameSendScreenSaver) FrameSendScreenSaver->BtnSendClick();
    if (page == PageSendRingtone && FrameSendRingtone) FrameSendRingtone->BtnSendRingtoneClick();
  };
  seams.LoadSmsOptions = [] {
    if (FrameSendSMS) FrameSendSMS->LoadOptionsFromCustomer();
  };
  seams.SaveSmsOptions = [] {
    if (FrameSendSMS) FrameSendSMS->SaveOptionsToCustomer();
  };
  seams.UpdateSenderPanel = [] {
    if (FrameSendSMS) FrameSendSMS->UpdateSenderPanel();
  };
  seams.RefreshPages = [] {
    if (FrameSendSMS) FrameSendSMS->RefreshCustomerState();
  };
  seams.EnableQueueButtons = [](bool enabled) {
    if (FrameSendSMS) FrameSendSMS->BtnSendQueue->setEnabled(enabled);
    if (FrameSendScreenSaver) FrameSendScreenSaver->BtnSendQueue->setEnabled(enabled);
    if (FrameSendRingtone) FrameSendRingtone->BtnSendQueue->setEnabled(enabled);
  };
}
