#include "ui/messaging/messagingpages.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

QWidget* CreateOrganizer(QWidget* window) {
  auto* organizer = new TFrameOrganizer(window);
  FrameOrganizer = organizer;
  QObject::connect(organizer, &QObject::destroyed, [] {
    FrameOrganizer = nullptr;
    if (DataModuleSMS) DataModuleSMS->OnRefreshFolder = nullptr;
  });
  if (DataModuleSMS)
    DataModuleSMS->OnRefreshFolder = [](int kind) {
      if (FrameOrganizer) FrameOrganizer->RefreshFolderIfShown(kind);
    };
  return organizer;
}

QWidget* CreatePage(int page, QWidget* window) {
  if (page == PageOrganizer) return CreateOrganizer(window);
  if (page != PageSendSMS) return nullptr;
  auto* sms = new TFrameSendSMS(window);
  FrameSendSMS = sms;
  QObject::connect(sms, &QObject::destroyed, [] { FrameSendSMS = nullptr; });
  if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[0] = &sms->ReceiverControl();
  if (DataModuleCust)
    DataModuleCust->OnFreeSmsAllowanceChanged = [] {
      if (FrameSendSMS) FrameSendSMS->UpdateFreeSMSOption();
    };
  if (SMSSender) InstallSmsSenderWindows(SMSSender->Services);
  return sms;
}

}  // namespace

void InstallMessagingPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.CreatePage = CreatePage;
  seams.SkinPage = [](int page, QWidget*, const TResellerCI& ci) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->ApplyColorScheme(ci);
    if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->ApplyColorScheme(ci);
  };
  seams.PageShown = [](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->RefreshFreeSMS();
    if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->FirstShow();
  };
  seams.LeavePage = [](int page) {
    if (page == PageOrganizer && FrameOrganizer) FrameOrganizer->SaveLastSelectedNode();
  };
  seams.SendOnPage = [](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->BtnSendSMSClick();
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
    if (FrameOrganizer) FrameOrganizer->BtnSendQueue->SetEnabled(enabled);
  };
}
