#include "ui/messaging/messagingpages.h"

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/messaging/frreminder.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/smssenderwindows.h"

namespace {

QWidget* CreateReminderPage(QWidget* window) {
  auto* reminder = new TFrameReminder(window);
  FrameReminder = reminder;
  QObject::connect(reminder, &QObject::destroyed, [] { FrameReminder = nullptr; });
  return reminder;
}

QWidget* CreateSmsPage(QWidget* window) {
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

QWidget* CreatePage(int page, QWidget* window) {
  if (page == PageSendSMS) return CreateSmsPage(window);
  if (page == PageReminder) return CreateReminderPage(window);
  return nullptr;
}

}  // namespace

void InstallMessagingPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.CreatePage = CreatePage;
  seams.SkinPage = [](int page, QWidget*, const TResellerCI& ci) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->ApplyColorScheme(ci);
    if (page == PageReminder && FrameReminder) FrameReminder->ApplyColorScheme(ci);
  };
  seams.PageShown = [](int page) {
    if (page == PageSendSMS && FrameSendSMS) FrameSendSMS->RefreshFreeSMS();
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
    if (FrameReminder) FrameReminder->RefreshAll();
  };
  seams.UpdateReminderOptions = [] {
    if (FrameReminder) FrameReminder->RefreshSmsOptions();
  };
  seams.FillBirthdays = [] {
    if (FrameReminder) FrameReminder->FillBirthdays();
  };
  seams.EnableQueueButtons = [](bool enabled) {
    if (FrameSendSMS) FrameSendSMS->BtnSendQueue->setEnabled(enabled);
  };
}
