#pragma once
// The import's way into the contact and calendar store: attaches to the running store or
// starts it (and then tells it to quit afterwards), opens its "MAPI" namespace and hands out the
// default contacts and calendar folders.
#include <functional>
#include <memory>

#include "platform/outlookstore.h"

class TKelmoraOutlookReader {
public:
  explicit TKelmoraOutlookReader(std::unique_ptr<TOutlookAutomation> automation);
  ~TKelmoraOutlookReader();
  TKelmoraOutlookReader(const TKelmoraOutlookReader&) = delete;
  TKelmoraOutlookReader& operator=(const TKelmoraOutlookReader&) = delete;

  std::shared_ptr<TOutlookApplication> OutlookApp;
  bool StartedOutlook = false;
  std::shared_ptr<TOutlookNameSpace> MapiNameSpace;

  // False when the store cannot be reached or offers no namespace.
  bool Connect();
  std::shared_ptr<TOutlookFolder> GetContactsFolder();
  std::shared_ptr<TOutlookFolder> GetCalendarFolder();
  // Logs off and quits only a store the reader started; errors of either are ignored.
  void Disconnect();

private:
  std::unique_ptr<TOutlookAutomation> automation_;
};

// Where the import finds its store, for a contacts or a calendar run. By default the desktop's
// files (the sources chosen in the settings); tests put their own store here.
using TOutlookAutomationFactory = std::function<std::unique_ptr<TOutlookAutomation>(bool calendar)>;
TOutlookAutomationFactory& OutlookAutomationFactory();
