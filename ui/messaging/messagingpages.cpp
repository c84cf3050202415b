#include "ui/messaging/messagingpages.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/mainwindowskin.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

void CreatePages(TFormQuorvel& window) {
  auto* sms = new TFrameSendSMS(&window);
  FrameSendSMS = sms;
  QObject::connect(sms, &QObject::destroyed, [] { FrameSendSMS = nullptr; });
  sms->ApplyColorScheme(*window.ResellerCI);
  window.Skin->RegisterPage(PageSendSMS, sms);
  window.PageHooks[PageSendSMS].Show = [] {
    if (FrameSendSMS) FrameSendSMS->RefreshFreeSMS();
  };
  window.PageHooks[PageSendSMS].Send = [] {
    if (FrameSendSMS) FrameSendSMS->BtnSendSMSClick();
  };
  if (DataModuleAddresses) DataModuleAddresses->ReceiverFields[0] = &sms->ReceiverControl();
  if (DataModuleCust)
    DataModuleCust->OnFreeSmsAllowanceChanged = [] {
      if (FrameSendSMS) FrameSendSMS->UpdateFreeSMSOption();
    };
  if (SMSSender) InstallSmsSenderWindows(SMSSender->Services);
}

}  // namespace

void InstallMessagingPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.CreatePages = CreatePages;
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
  seams.QueueCountChanged = [](int count) {
    if (FrameSendSMS) FrameSendSMS->BtnSendQueue->setEnabled(count > 0);
  };
}
