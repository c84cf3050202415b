/*
 * Reaches the contact and calendar store through a replaceable automation factory whose default
 * reads the files chosen in the settings. A reader is used in order: Connect, then the folder
 * getters, then Disconnect. The folder getters dereference the namespace, so they need a Connect
 * that returned true.
 */
#include "ui/account/kelmoraoutlookreader.h"

#include "foundation/appparam.h"
#include "platform/outlookfilestore.h"

namespace {

constexpr const char* ProgId = "Outlook.Application";

std::unique_ptr<TOutlookAutomation> FileStore(bool calendar) {
  // Without AppParam both sources are empty; otherwise a contacts run gets only the contacts
  // source and a calendar run only the calendar one.
  if (!AppParam) return std::make_unique<TOutlookFileAutomation>("", "");
  return std::make_unique<TOutlookFileAutomation>(calendar ? "" : AppParam->sImportContactsSource,
                                                  calendar ? AppParam->sImportCalendarSource : "");
}

}  // namespace

TOutlookAutomationFactory& OutlookAutomationFactory() {
  // Built once and returned by reference, so an assignment to it replaces the store for all later
  // runs.
  static TOutlookAutomationFactory factory = FileStore;
  return factory;
}

TKelmoraOutlookReader::TKelmoraOutlookReader(std::unique_ptr<TOutlookAutomation> automation)
    : automation_(std::move(automation)) {}

TKelmoraOutlookReader::~TKelmoraOutlookReader() = default;

bool TKelmoraOutlookReader::Connect() {
  // Reset each time, so only the application this call creates is quit by Disconnect.
  StartedOutlook = false;
  try {
    OutlookApp = automation_->GetActiveObject(ProgId);
    if (!OutlookApp) {
      OutlookApp = automation_->CreateOleObject(ProgId);
      if (!OutlookApp) return false;
      StartedOutlook = true;
    }
    MapiNameSpace = OutlookApp->GetNamespace("MAPI");
  } catch (const std::exception&) {
    MapiNameSpace = nullptr;
  }
  return MapiNameSpace != nullptr;
}

std::shared_ptr<TOutlookFolder> TKelmoraOutlookReader::GetContactsFolder() {
  return MapiNameSpace->GetDefaultFolder(olFolderContacts);
}

std::shared_ptr<TOutlookFolder> TKelmoraOutlookReader::GetCalendarFolder() {
  return MapiNameSpace->GetDefaultFolder(olFolderCalendar);
}

void TKelmoraOutlookReader::Disconnect() {
  if (StartedOutlook) {
    try {
      if (MapiNameSpace) MapiNameSpace->Logoff();
    } catch (const std::exception&) {
    }
    try {
      if (OutlookApp) OutlookApp->Quit();
    } catch (const std::exception&) {
    }
  }
  // Both handles are released whether or not the reader started the store.
  MapiNameSpace = nullptr;
  OutlookApp = nullptr;
}
