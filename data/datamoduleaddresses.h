#pragma once
// The address book of the logged-on user (contacts and distribution lists in one table) and the
// receivers of the message being written: the five send pages share one receiver text, which
// this module resolves against the address book and writes back, resolved, into all five fields.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/editcontrol.h"

class TDataModuleCust;

// One receiver of the message being written.
struct TDisplayedReceiver {
  int Id = -1;          // ADDRESS_BOOK_ID; -1 when the receiver is no address-book entry
  bool IsList = false;  // the entry is a distribution list
  std::string Name;
  std::string Number;   // cell phone as typed in the address book; empty for a list
};

using TReceiverList = std::vector<TDisplayedReceiver>;

// The two dialogs the module shows. The user interface installs them; without them both count as
// cancelled.
class TReceiverPickers {
public:
  virtual ~TReceiverPickers() = default;
  // The address-book picker, modal; returns its modal result (2 when cancelled). On OK it has
  // added the chosen entries through TDataModuleAddresses::AddReceiver.
  virtual int SelectFromAddressBook() = 0;
  // Which of the candidates (id, list flag, name, number) the typed name means; the label is the
  // question above the list. The index of the chosen candidate, or -1 when cancelled.
  virtual int SelectReceiver(const std::string& label, const TReceiverList& candidates) = 0;
};

// The address-book table's fields that lists and prints read, looked up once per walk.
struct TAddressBookFields {
  explicit TAddressBookFields(TClientDataSet& book);
  TField *Id, *Type, *Name, *EMail, *Cell, *Home, *Work, *Birthday;
};

class TDataModuleAddresses {
public:
  // Path below DataCollection's data directory; callbacks registered with DataModuleCust.
  TDataModuleAddresses();
  // The given directory and customer module (either may be null: no callbacks then).
  TDataModuleAddresses(const std::string& dataDir, TDataModuleCust* customers);
  ~TDataModuleAddresses();
  TDataModuleAddresses(const TDataModuleAddresses&) = delete;
  TDataModuleAddresses& operator=(const TDataModuleAddresses&) = delete;

  // ---- The table -------------------------------------------------------------------------------
  // Index NAME; filtered to the logged-on customer. NAME_LOW_CASE and CELL_PHONE_NORMALIZED are
  // computed on every post and load and kept in the file. The normalized number depends on the
  // logged-on customer's home country: a load while nobody is logged on keeps the values the file
  // holds, and the log-on's load computes them.
  TClientDataSet CDSAddressBook{"CDSAddressBook"};
  std::string FileName;

  // The next free ADDRESS_BOOK_ID: whoever appends an entry uses it and then increments it.
  int NextAddressBookId = 1;
  int CurrentCustomerId = -1;
  // ADDRESS_BOOK_IDs (decimal) of the current customer's lists, in name order: a deleted contact
  // leaves each of them. They follow the customer's choice, every new list and every load.
  std::vector<std::string> ListIds;

  // ---- Receivers -------------------------------------------------------------------------------
  // The receiver fields of the send pages, in the order SMS, logo, picture message, screensaver,
  // ring tone; set by the main window (unset ones are skipped).
  std::array<TEditControl*, 5> ReceiverFields{};
  TReceiverList Receivers;
  // Of the receivers, or of a list's members, whoever gets the message.
  std::string LongestReceiverName;
  // After the receivers were written into the fields: the SMS page counts its text again, since
  // the name placeholder counts as the longest receiver name.
  std::function<void()> OnReceiversShown;
  // The receiver list matches the text of the fields; cleared by every edit of a field.
  bool ReceiverListValid = false;
  TReceiverPickers* Pickers = nullptr;

  // ---- Operations ------------------------------------------------------------------------------
  // Loads the file; when it is missing or empty, takes the newest older file (converting its
  // distribution lists when it is older than the list format) and saves.
  void LoadAddressBook();
  void SaveAddressBook();

  bool IsDistributionList(int id);
  // These three make the found entry current. Names are compared ignoring case.
  bool LocateContactByName(const std::string& name);
  bool LocateByName(const std::string& name);
  bool LocateByCellPhone(const std::string& number);
  // Members of a list in stored order (entries that no longer exist are skipped), and the
  // contacts that are not members, in table order. All three lists are cleared first.
  void GetListMembers(int listId, std::vector<std::string>& ids, std::vector<std::string>& cellPhones,
                      std::vector<std::string>& names);
  void GetListNonMembers(int listId, std::vector<std::string>& ids, std::vector<std::string>& cellPhones,
                         std::vector<std::string>& names);
  void RemoveListMember(int listId, int memberId);
  // Re-reads ListIds from the table.
  void RefreshListIds();
  // Appends and posts an empty list (TYPE "L") with the next id, which it returns; not saved.
  int AppendDistributionList();
  // Deletes the entry; a contact leaves every list, a list leaves the list ids. Not saved.
  void DeleteEntry(int id);

  // Resolves the field's text into the receiver list and shows the resolved names in all fields.
  void ResolveReceiverText(TEditControl& field);
  bool ReceiverListContains(const TDisplayedReceiver& receiver) const;
  // Appends the receiver unless the list contains it (false then); keeps the longest name.
  bool AddReceiver(const TDisplayedReceiver& receiver);
  void ClearReceivers();
  std::string ReceiverText() const;
  void ShowReceiversInFields();
  void ReceiverFieldChange(void* sender);
  // Receivers of a stored receiver text, unresolved.
  static void ParseReceiverList(const std::string& text, TReceiverList& list);
  // The "An" button of a send page: the address-book picker.
  void SelectReceivers(TEditControl& field);
  // Lets the user choose which entry an ambiguous name means; true when one was chosen.
  bool ChooseAmbiguousReceiver(TDisplayedReceiver& receiver);

  // Expands the receivers (lists into their members) into the send-receivers table of the SMS
  // module (RECEIVER_ID, RECEIVER_NAME, RECEIVER_NUMBER, ERROR_CODE) and asks or reports what
  // cannot be sent. False when sending must not go on.
  bool FillReceivers(TClientDataSet& sendReceivers, TReceiverList& receivers);

private:
  void DefineTable();
  void CalcFields();
  // The fields the calculation reads and writes, looked up once per layout of the table.
  struct TCalcFields {
    TField* Name = nullptr;
    TField* NameLowCase = nullptr;
    TField* CellPhone = nullptr;
    TField* CellPhoneNormalized = nullptr;
    int Indexes[4] = {-1, -1, -1, -1};
  } calcFields_;
  // Set while a load keeps the calculated values the file holds.
  bool keepStoredCalc_ = false;
  TDataModuleCust* customers_ = nullptr;
  void CustomerSelected(int customerId);
  void CustomerRemoved(int customerId);
  void ConvertDistributionLists();
  void UpdateNextAddressBookId();
  void SetFieldText(TEditControl& field, const std::string& text);
};

extern TDataModuleAddresses* DataModuleAddresses;
