#pragma once
// The desktop's contact and calendar files behind the Outlook model. A source is a folder tree
// in the "vdir" layout of Linux PIM tools (one folder per address book or calendar, one .vcf or
// .ics file per item, subfolders as Outlook's subfolders) or one .vcf / .ics export file with
// many items. A folder is named by its base name (a file by its name without extension);
// subfolders go by name, items by file name and then by their order in the file; names
// starting with "." are skipped. A damaged card, and a file that does not parse, is one
// unreadable item (it is traced); a folder or file that cannot be read raises EOutlookError.
//
// The store is reached as a running instance while its source can be read; it starts nothing,
// so CreateOleObject always fails and quitting does nothing.
#include <string>

#include "platform/outlookstore.h"
#include "platform/vcardreader.h"

class TOutlookFileAutomation : public TOutlookAutomation {
public:
  // The sources as 1252 paths; an empty one has no folder.
  TOutlookFileAutomation(std::string contactsSource, std::string calendarSource);
  std::shared_ptr<TOutlookApplication> GetActiveObject(const std::string& progId) override;
  std::shared_ptr<TOutlookApplication> CreateOleObject(const std::string& progId) override;

private:
  std::string contacts_, calendar_;
};

// A card as Outlook would hold it: "IPM.DistList" for KIND:group, else "IPM.Contact"; N gives
// last and first name (FN, else ORG, the last name when N has none), the first (preferred first) EMAIL
// and home, work and cell TEL, BDAY (none without a year), CATEGORIES joined by "; ".
TOutlookItem ContactItemFromVCard(const TVCard& card);
