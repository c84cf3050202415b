/*
 * Keeps one address book table for all customers, holding contacts (TYPE "C", or empty in older
 * files) and distribution lists (TYPE "L"), filtered to the customer selected through the
 * customers module's listener. A list keeps its member ids as text of the form "3;12;" in
 * DIST_LIST_ELEMENTS, and ListIds mirrors the ids of the selected customer's lists.
 * LoadAddressBook loads the file, converts memberships of older files into list records and sets
 * the next free id. Typed receiver text is resolved into Receivers, with ReceiverListValid telling
 * whether that list still matches the field. FillReceivers then turns the receivers into send
 * rows, expanding lists and asking the user about ambiguous or doubtful entries. Most walks over
 * the table restore the cursor through a bookmark.
 */
#include "data/datamoduleaddresses.h"

#include <algorithm>
#include <map>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/fileutil.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "foundation/progresswindow.h"
#include "foundation/stringutil.h"
#include "platform/fieldvalue.h"

TDataModuleAddresses* DataModuleAddresses = nullptr;

namespace {

constexpr int MsgUnknownReceivers = 11011;
constexpr int MsgNoValidReceivers = 11012;
constexpr int MsgDuplicateReceivers = 11013;
constexpr int MsgDuplicateMembers = 20601;
constexpr int MsgMembersWithoutNumber = 20602;
constexpr int MsgChooseReceiver = 51502;
constexpr int MsgConvertingAddressBook = 51552;

// Files before this version code kept list memberships in the contacts (DISTRIBUTION_LIST).
constexpr int ListFormatVersion = 90001;
// Shorter subscriber numbers are no mobile numbers the service can reach.
constexpr std::size_t MinSubscriberLength = 7;

// Only the first "%s" is replaced, so "x %s y" with "A; B" gives "x A; B y". A text without "%s"
// comes back without the argument.
std::string FormatMessage(int id, const std::string& argument) {
  std::string text = LoadStr(id);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// Keeps the order of first appearance, so a name met through several lists is reported once.
void AddOnce(std::vector<std::string>& list, const std::string& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

bool ContainsId(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A member test looks for ";" + id + ";" in ";" + DIST_LIST_ELEMENTS.
bool ElementsHold(const std::string& elements, int id) {
  // With elements "1;12;", id 2 looks for ";2;" in ";1;12;" and is not found, while 12 is. The
  // leading ";" lets the first item match as a whole.
  return (";" + elements).find(";" + std::to_string(id) + ";") != std::string::npos;
}

// The ids of a DIST_LIST_ELEMENTS text, in stored order; items that are no numbers are skipped.
std::vector<int> ElementIds(const std::string& elements) {
  std::vector<int> ids;
  for (const std::string& item : SplitString(elements, ';', true, '\0')) {
    try {
      // std::stoi takes a leading number, so "12x" counts as 12. An item with no leading number,
      // or one beyond int range, throws and is skipped.
      ids.push_back(std::stoi(item));
    } catch (const std::exception&) {
    }
  }
  return ids;
}

// "+" + country code + subscriber of a number that splits, else false.
bool InternationalNumber(const std::string& number, std::string& international, std::string* subscriberOut = nullptr) {
  std::string code, subscriber;
  if (!SplitPhoneNumberDefault(number, code, subscriber)) return false;
  // A number that splits into code "49" and subscriber "1701234567" gives "+491701234567".
  international = "+" + code + subscriber;
  if (subscriberOut) *subscriberOut = subscriber;
  return true;
}

// One entry as the receiver search reads it; the search runs over a copy of the visible records
// so that it neither moves the cursor nor reads the fields once per receiver.
struct TBookEntry {
  int Id;
  bool IsList;
  std::string Name;
  std::string NameLow;
  std::string CellPhone;
};

// An inactive table gives no entries.
std::vector<TBookEntry> ReadEntries(TClientDataSet& t) {
  std::vector<TBookEntry> entries;
  if (!t.Active()) return entries;
  TField* id = t.FieldByName("ADDRESS_BOOK_ID");
  TField* type = t.FieldByName("TYPE");
  TField* name = t.FieldByName("NAME");
  TField* nameLow = t.FieldByName("NAME_LOW_CASE");
  TField* cell = t.FieldByName("CELL_PHONE");
  const TBookmark mark = t.GetBookmark();
  entries.reserve(t.RecordCount());
  for (t.First(); !t.Eof(); t.Next())
    entries.push_back({id->AsInteger(), type->AsString() == "L", name->AsString(), nameLow->AsString(),
                       cell->AsString()});
  // The cursor goes back only when the bookmark is still valid; otherwise it stays past the last
  // record.
  if (!mark.IsEmpty() && t.BookmarkValid(mark)) t.GotoBookmark(mark);
  return entries;
}

// Entries whose lower-case name holds the lowered text. A typed receiver needs a cell phone or a
// list; at sending time a second search takes any entry (receiverOnly false).
bool Matches(const TBookEntry& e, const std::string& lowered, bool receiverOnly) {
  // A substring test, not a prefix test: "ann" matches "Joanna". lowered must come from
  // LowerCase1252, as NameLow does.
  if (e.NameLow.find(lowered) == std::string::npos) return false;
  return !receiverOnly || e.IsList || !e.CellPhone.empty();
}

TDisplayedReceiver FromEntry(const TBookEntry& e) {
  // A list carries no number, so the picker shows none for it.
  return {e.Id, e.IsList, e.Name, e.IsList ? std::string() : e.CellPhone};
}

}  // namespace

TAddressBookFields::TAddressBookFields(TClientDataSet& book) {
  LookUpFields(book, {{&Id, "ADDRESS_BOOK_ID"}, {&Type, "TYPE"}, {&Name, "NAME"}, {&EMail, "EMAIL_ADDRESS"},
                      {&Cell, "CELL_PHONE"}, {&Home, "HOME_PHONE"}, {&Work, "WORK_PHONE"}, {&Birthday, "BIRTHDAY"}});
}

// ---- Creation ---------------------------------------------------------------------------------

TDataModuleAddresses::TDataModuleAddresses()
    : TDataModuleAddresses(DataCollection ? DataCollection->DataDir : std::string(), DataModuleCust) {}

// The listeners capture this, so the customers module may call them only while this object exists.
TDataModuleAddresses::TDataModuleAddresses(const std::string& dataDir, TDataModuleCust* customers)
    : FileName(dataDir + AddressBookFileName), customers_(customers) {
  DefineTable();
  if (customers) {
    customers->AddCustomerSelectedListener([this](int id) { CustomerSelected(id); });
    customers->AddCustomerRemovedListener([this](int id) { CustomerRemoved(id); });
  }
}

TDataModuleAddresses::~TDataModuleAddresses() = default;

void TDataModuleAddresses::DefineTable() {
  TFieldDefs& d = CDSAddressBook.FieldDefs();
  d.Add("CUSTOMER_ID", ftInteger);
  // Older files may lack the id; the conversion numbers their records, which must load first.
  d.Add("ADDRESS_BOOK_ID", ftInteger, 0, true).SetDefault(0);
  d.Add("TYPE", ftString, 1);
  d.Add("NAME", ftString, 100);
  // Filled by CalcFields. Being internal calc fields, their values stay with the records, which is
  // what lets a load keep them (keepStoredCalc_).
  d.Add("NAME_LOW_CASE", ftString, 100).SetKind(fkInternalCalc);
  d.Add("EMAIL_ADDRESS", ftString, 200);
  d.Add("HOME_PHONE", ftString, 50);
  d.Add("WORK_PHONE", ftString, 50);
  d.Add("CELL_PHONE", ftString, 50);
  d.Add("CELL_PHONE_NORMALIZED", ftString, 50).SetKind(fkInternalCalc);
  d.Add("BIRTHDAY", ftDate);
  d.Add("DISTRIBUTION_LIST", ftMemo);
  d.Add("DIST_LIST_ELEMENTS", ftMemo);
  // Walks run in name order, and the ids given by ConvertDistributionLists follow that order.
  CDSAddressBook.SetIndexFieldNames("NAME");

  CDSAddressBook.OnCalcFields = [this](TClientDataSet*) { CalcFields(); };
  CDSAddressBook.AfterInsert = [this](TClientDataSet* table) {
    // New rows belong to the current customer, so they pass the customer filter.
    // ConvertDistributionLists sets CurrentCustomerId before each Append to give a list its owner.
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
  };
  CDSAddressBook.AfterPost = [](TClientDataSet*) {
    if (!AppParam) return;
    AppParam->dtLastAddrBookChange = Now();
    // Under every post of a handler or an import: a settings file that cannot be written must
    // not stop the change on its way to the table file and the lists.
    AppParam->SaveKeepingAnswer();
  };
}

void TDataModuleAddresses::CalcFields() {
  // While set, the values loaded with the records stay as they are.
  if (keepStoredCalc_) return;
  TClientDataSet& t = CDSAddressBook;
  TCalcFields& f = calcFields_;
  // Field objects stay while the layout does; checking them by position costs nothing per row.
  TField* const cached[4] = {f.Name, f.NameLowCase, f.CellPhone, f.CellPhoneNormalized};
  bool valid = true;
  for (int k = 0; k < 4 && valid; ++k)
    valid = f.Indexes[k] >= 0 && f.Indexes[k] < t.FieldCount() && t.Fields(f.Indexes[k]) == cached[k];
  if (!valid) {
    f.Name = t.FieldByName("NAME");
    f.NameLowCase = t.FieldByName("NAME_LOW_CASE");
    f.CellPhone = t.FieldByName("CELL_PHONE");
    f.CellPhoneNormalized = t.FieldByName("CELL_PHONE_NORMALIZED");
    TField* const found[4] = {f.Name, f.NameLowCase, f.CellPhone, f.CellPhoneNormalized};
    for (int k = 0; k < 4; ++k) f.Indexes[k] = found[k]->Index();
  }
  // The same lowering is applied to typed text, so name searches compare like with like.
  f.NameLowCase->SetAsString(LowerCase1252(f.Name->AsString()));
  // Parts of a number that does not split are empty, so the field is then empty too.
  std::string code, subscriber;
  SplitPhoneNumberDefault(f.CellPhone->AsString(), code, subscriber);
  // Code "49" and subscriber "1701234567" store "491701234567", without the "+", which is the form
  // LocateByCellPhone searches for.
  f.CellPhoneNormalized->SetAsString(code + subscriber);
}

void TDataModuleAddresses::CustomerSelected(int customerId) {
  CurrentCustomerId = customerId;
  // The filter is set before RefreshListIds so that only this customer's lists are collected.
  CDSAddressBook.SetFilter("CUSTOMER_ID = " + std::to_string(customerId));
  CDSAddressBook.SetFiltered(true);
  RefreshListIds();
}

void TDataModuleAddresses::RefreshListIds() {
  // An inactive table leaves ListIds empty.
  ListIds.clear();
  TClientDataSet& t = CDSAddressBook;
  if (!t.Active()) return;
  // Only the two fields it needs: the walk runs over every entry at each log-on.
  TField* id = t.FieldByName("ADDRESS_BOOK_ID");
  TField* type = t.FieldByName("TYPE");
  const TBookmark mark = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next())
    if (type->AsString() == "L") ListIds.push_back(std::to_string(id->AsInteger()));
  if (!mark.IsEmpty() && t.BookmarkValid(mark)) t.GotoBookmark(mark);
}

int TDataModuleAddresses::AppendDistributionList() {
  // The id comes from NextAddressBookId, which UpdateNextAddressBookId sets after a load.
  // CUSTOMER_ID is filled by AfterInsert, and NAME stays empty.
  const int id = NextAddressBookId++;
  CDSAddressBook.Append();
  CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
  CDSAddressBook.FieldByName("TYPE")->SetAsString("L");
  CDSAddressBook.Post();
  ListIds.push_back(std::to_string(id));
  return id;
}

void TDataModuleAddresses::CustomerRemoved(int customerId) {
  if (!CDSAddressBook.Active()) return;
  // The current filter and its on/off state are saved, the table is narrowed to the removed
  // customer's rows and emptied, and then the logged-on customer's view is put back.
  const std::string filter = CDSAddressBook.Filter();
  const bool filtered = CDSAddressBook.Filtered();
  CDSAddressBook.SetFilter("CUSTOMER_ID = " + std::to_string(customerId));
  CDSAddressBook.SetFiltered(true);
  ::EmptyDataSet(CDSAddressBook);
  CDSAddressBook.SetFilter(filter);
  CDSAddressBook.SetFiltered(filtered);
}

// ---- Files ------------------------------------------------------------------------------------

void TDataModuleAddresses::LoadAddressBook() {
  // A missing file and an empty file both count as having no file of its own.
  const bool fileExists = GetFileSize(FileName) > 0;
  int version = 0;
  // Before a log-on there is no home country to normalize numbers with, and the log-on loads the
  // file again: computing the values now would be thrown away. Rows of an older file's transfer
  // are posted one by one and computed as usual.
  keepStoredCalc_ = fileExists && customers_ && customers_->CurrentEmail.empty();
  bool transferred = false;
  try {
    transferred = LoadTableFile(CDSAddressBook, FileName, &version);
  } catch (...) {
    // Reset before rethrowing, so that later posts compute their fields.
    keepStoredCalc_ = false;
    throw;
  }
  keepStoredCalc_ = false;
  // A table taken over from an older file gets its memberships converted when its version predates
  // ListFormatVersion. It is then saved, so the next load finds a file of its own.
  if (!fileExists) {
    if (transferred && version < ListFormatVersion) ConvertDistributionLists();
    SaveAddressBook();
  }
  // Computed after any conversion, so new ids come after the ones the conversion handed out.
  UpdateNextAddressBookId();
}

void TDataModuleAddresses::SaveAddressBook() { SaveTableFile(CDSAddressBook, FileName); }

void TDataModuleAddresses::UpdateNextAddressBookId() {
  int greatest = 0;
  TField* idField = CDSAddressBook.FieldByName("ADDRESS_BOOK_ID");
  const TBookmark mark = CDSAddressBook.GetBookmark();
  for (CDSAddressBook.First(); !CDSAddressBook.Eof(); CDSAddressBook.Next())
    greatest = std::max(greatest, idField->AsInteger());
  if (!mark.IsEmpty() && CDSAddressBook.BookmarkValid(mark)) CDSAddressBook.GotoBookmark(mark);
  // The ids 3, 7 and 5 give 8; a table with no records gives 1.
  NextAddressBookId = greatest + 1;
}

// Each record gets an id in walk order and TYPE "C". The names in its DISTRIBUTION_LIST, each
// ended by ";", collect its id under the key "customer;name". For example, record 3 of customer 5
// with "Family;Work;" adds "3;" to "5;Family" and to "5;Work". Text after the last ";" is not
// read. One list record per key is then appended, with ids following the contacts' ids.
void TDataModuleAddresses::ConvertDistributionLists() {
  TClientDataSet& t = CDSAddressBook;
  // Every record is converted, whoever is logged on.
  const bool filtered = t.Filtered();
  t.SetFiltered(false);
  const int savedCustomerId = CurrentCustomerId;

  std::unique_ptr<TProgressWindow> progress = CreateProgressWindow();
  progress->Start(LoadStr(MsgConvertingAddressBook), t.RecordCount());

  // Keys "customer id;list name" in order of first appearance, with their member texts.
  std::vector<std::string> keys;
  std::map<std::string, std::string> members;

  TField* idField = t.FieldByName("ADDRESS_BOOK_ID");
  TField* typeField = t.FieldByName("TYPE");
  TField* customerField = t.FieldByName("CUSTOMER_ID");
  TField* listsField = t.FieldByName("DISTRIBUTION_LIST");
  int counter = 1;
  try {
    // Setting ids does not move records: the order is by name.
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      idField->SetAsInteger(counter);
      typeField->SetAsString("C");
      const std::string customer = customerField->AsString();
      const std::string lists = listsField->AsString();
      std::size_t start = 0;
      for (std::size_t semi = lists.find(';'); semi != std::string::npos; semi = lists.find(';', start)) {
        const std::string name = lists.substr(start, semi - start);
        start = semi + 1;
        // A list without a name could never be typed or chosen.
        if (name.empty()) continue;
        const std::string key = customer + ";" + name;
        auto [it, added] = members.emplace(key, std::string());
        if (added) keys.push_back(key);
        it->second += std::to_string(counter) + ";";
      }
      // Memberships now live only in the list records.
      listsField->SetAsString("");
      t.Post();
      // The progress bar is moved on every second record.
      if (counter % 2 == 0) progress->SetPosition(counter);
      ++counter;
    }

    for (const std::string& key : keys) {
      const std::size_t semi = key.find(';');
      try {
        CurrentCustomerId = std::stoi(key.substr(0, semi));
      } catch (const std::exception&) {
        // A customer text that is not a number (such as an empty one) gives owner -1.
        CurrentCustomerId = -1;
      }
      t.Append();
      idField->SetAsInteger(counter);
      typeField->SetAsString("L");
      t.FieldByName("NAME")->SetAsString(key.substr(semi + 1));
      t.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(members[key]);
      t.Post();
      ListIds.push_back(std::to_string(counter));
      ++counter;
    }
  } catch (...) {
    // A half-done edit or append is dropped, and the customer, filter and progress window are
    // restored before the exception goes on.
    if (t.State() != dsBrowse) t.Cancel();
    CurrentCustomerId = savedCustomerId;
    t.SetFiltered(filtered);
    progress->Finish();
    throw;
  }
  // The customer logged on before stays the owner of new entries.
  CurrentCustomerId = savedCustomerId;
  t.SetFiltered(filtered);
  progress->Finish();
}

// ---- Entries ----------------------------------------------------------------------------------

bool TDataModuleAddresses::IsDistributionList(int id) {
  // On success the cursor stays on the list, and callers read its DIST_LIST_ELEMENTS right away.
  if (!CDSAddressBook.Active() || !CDSAddressBook.Locate("ADDRESS_BOOK_ID", id)) return false;
  return CDSAddressBook.FieldByName("TYPE")->AsString() == "L";
}

bool TDataModuleAddresses::LocateContactByName(const std::string& name) {
  TClientDataSet& t = CDSAddressBook;
  if (!t.Active()) return false;
  // On a match the cursor stays on the contact.
  if (t.Locate("TYPE;NAME", std::vector<Variant>{"C", name}, loCaseInsensitive)) return true;
  // Records of older files have no TYPE; they are contacts.
  const std::string lowered = LowerCase1252(name);
  TField* type = t.FieldByName("TYPE");
  TField* nameField = t.FieldByName("NAME");
  const TBookmark mark = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next())
    if (type->AsString().empty() && LowerCase1252(nameField->AsString()) == lowered) return true;
  if (!mark.IsEmpty() && t.BookmarkValid(mark)) t.GotoBookmark(mark);
  return false;
}

bool TDataModuleAddresses::LocateByName(const std::string& name) {
  return CDSAddressBook.Active() && CDSAddressBook.Locate("NAME", name, loCaseInsensitive);
}

bool TDataModuleAddresses::LocateByCellPhone(const std::string& number) {
  std::string code, subscriber;
  if (!CDSAddressBook.Active() || !SplitPhoneNumberDefault(number, code, subscriber)) return false;
  // Both sides are code plus subscriber, so numbers written differently that split into the same
  // parts find the same entry. A number that does not split finds nothing.
  return CDSAddressBook.Locate("CELL_PHONE_NORMALIZED", code + subscriber);
}

namespace {

// The three parallel lists of the member operations.
struct TEntryColumns {
  // References to the caller's vectors, which must outlive this object. Add keeps the three lists
  // aligned index by index.
  std::vector<std::string>& Ids;
  std::vector<std::string>& CellPhones;
  std::vector<std::string>& Names;
  void Clear() {
    Ids.clear();
    CellPhones.clear();
    Names.clear();
  }
  void Add(const TBookEntry& e) {
    Ids.push_back(std::to_string(e.Id));
    CellPhones.push_back(e.CellPhone);
    Names.push_back(e.Name);
  }
};

}  // namespace

void TDataModuleAddresses::GetListMembers(int listId, std::vector<std::string>& ids,
                                          std::vector<std::string>& cellPhones, std::vector<std::string>& names) {
  TEntryColumns out{ids, cellPhones, names};
  out.Clear();
  if (!IsDistributionList(listId)) return;
  // Read before ReadEntries walks the table, while the cursor is still on the list that
  // IsDistributionList located.
  const std::vector<int> members = ElementIds(CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString());
  std::map<int, const TBookEntry*> byId;
  const std::vector<TBookEntry> entries = ReadEntries(CDSAddressBook);
  // For a repeated id, emplace keeps the first entry.
  for (const TBookEntry& e : entries) byId.emplace(e.Id, &e);
  // Each stored id that belongs to a visible entry adds a row, in stored order. Ids of deleted or
  // hidden entries are skipped.
  for (int id : members) {
    auto it = byId.find(id);
    if (it != byId.end()) out.Add(*it->second);
  }
}

void TDataModuleAddresses::GetListNonMembers(int listId, std::vector<std::string>& ids,
                                             std::vector<std::string>& cellPhones, std::vector<std::string>& names) {
  TEntryColumns out{ids, cellPhones, names};
  out.Clear();
  if (!IsDistributionList(listId)) return;
  const std::string elements = CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS")->AsString();
  // Lists are never offered as members.
  for (const TBookEntry& e : ReadEntries(CDSAddressBook))
    if (!e.IsList && !ElementsHold(elements, e.Id)) out.Add(e);
}

void TDataModuleAddresses::RemoveListMember(int listId, int memberId) {
  if (!IsDistributionList(listId)) return;
  TField* field = CDSAddressBook.FieldByName("DIST_LIST_ELEMENTS");
  const std::string elements = field->AsString();
  if (!ElementsHold(elements, memberId)) return;
  // The whole item ";id;" goes: removing ";id" alone would cut member 12 down to 2 when 1 leaves.
  std::string text = ";" + elements;
  const std::string item = ";" + std::to_string(memberId) + ";";
  // The search goes on from the same position, because the ";" left behind may start the next
  // item. For example, ";1;12;1;" without 1 becomes ";12;1;" and then ";12;", which is stored as
  // "12;".
  for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at))
    text.replace(at, item.size(), ";");
  // The cursor is still on the list that IsDistributionList located.
  CDSAddressBook.Edit();
  field->SetAsString(text.substr(1));
  CDSAddressBook.Post();
}

void TDataModuleAddresses::DeleteEntry(int id) {
  if (!CDSAddressBook.Active() || !CDSAddressBook.Locate("ADDRESS_BOOK_ID", id)) return;
  // The type is read before Delete, while the record is still there.
  const bool isList = CDSAddressBook.FieldByName("TYPE")->AsString() == "L";
  CDSAddressBook.Delete();
  if (isList) {
    ListIds.erase(std::remove(ListIds.begin(), ListIds.end(), std::to_string(id)), ListIds.end());
    return;
  }
  // The contact leaves every list of the current customer. std::stoi throws invalid_argument or
  // out_of_range, both logic_errors, so such an id is skipped.
  for (const std::string& list : std::vector<std::string>(ListIds)) {
    try {
      RemoveListMember(std::stoi(list), id);
    } catch (const std::logic_error&) {
    }
  }
}

// ---- Receivers --------------------------------------------------------------------------------

bool TDataModuleAddresses::ReceiverListContains(const TDisplayedReceiver& receiver) const {
  for (const TDisplayedReceiver& r : Receivers) {
    // A receiver with an entry is compared by id only. A typed one (id -1) is compared by name and
    // number.
    if (receiver.Id != -1) {
      if (r.Id == receiver.Id) return true;
    } else if (r.Name == receiver.Name && r.Number == receiver.Number) {
      return true;
    }
  }
  return false;
}

bool TDataModuleAddresses::AddReceiver(const TDisplayedReceiver& receiver) {
  if (ReceiverListContains(receiver)) return false;
  Receivers.push_back(receiver);
  // A list's members with a number get the message, each with its own name in the
  // placeholder's place.
  std::vector<std::string> names{receiver.Name}, cellPhones{"-"};
  if (receiver.IsList) {
    std::vector<std::string> ids;
    GetListMembers(receiver.Id, ids, cellPhones, names);
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!cellPhones[i].empty() && names[i].size() > LongestReceiverName.size()) LongestReceiverName = names[i];
  return true;
}

void TDataModuleAddresses::ClearReceivers() {
  Receivers.clear();
  LongestReceiverName.clear();
}

std::string TDataModuleAddresses::ReceiverText() const {
  std::vector<std::string> names;
  names.reserve(Receivers.size());
  for (const TDisplayedReceiver& r : Receivers) names.push_back(r.Name);
  return JoinStrings(names, "; ");
}

void TDataModuleAddresses::SetFieldText(TEditControl& field, const std::string& text) {
  // Detached while the text is set, so that writing the resolved text does not mark the list
  // out of date.
  field.SetOnChange(nullptr);
  field.SetText(text);
  // The handler is attached again after the text is set.
  field.SetOnChange([this](void* sender) { ReceiverFieldChange(sender); });
}

void TDataModuleAddresses::ShowReceiversInFields() {
  const std::string text = ReceiverText();
  for (TEditControl* field : ReceiverFields)
    if (field) SetFieldText(*field, text);
  if (OnReceiversShown) OnReceiversShown();
}

// Any edit by the user makes the list stale, so the next ResolveReceiverText parses the text
// again.
void TDataModuleAddresses::ReceiverFieldChange(void*) { ReceiverListValid = false; }

void TDataModuleAddresses::ParseReceiverList(const std::string& text, TReceiverList& list) {
  // Items stay unresolved (id -1, no number) until FillReceivers looks them up.
  for (const std::string& item : SplitString(text, ';', true, '\0')) list.push_back({-1, false, item, {}});
}

void TDataModuleAddresses::ResolveReceiverText(TEditControl& field) {
  std::string text = field.Text();
  if (text.empty()) {
    ClearReceivers();
    ShowReceiversInFields();
    return;
  }
  // The list already matches the text; its longest name stays what the text counts with.
  if (ReceiverListValid) return;
  ReceiverListValid = true;

  // Commas separate receivers just as semicolons do.
  ReplaceChar(text, ',', ';');
  const std::vector<std::string> items = SplitString(text, ';', true, '\0');
  ClearReceivers();
  bool duplicate = false;
  const std::vector<TBookEntry> entries = ReadEntries(CDSAddressBook);

  for (const std::string& item : items) {
    const std::string lowered = LowerCase1252(item);
    // An item that stays unresolved is shown in lower case.
    TDisplayedReceiver receiver{-1, false, lowered, {}};
    int matches = 0;
    for (const TBookEntry& e : entries) {
      if (!Matches(e, lowered, true)) continue;
      if (++matches == 1) {
        receiver = {e.Id, e.IsList, e.Name, e.CellPhone};
        continue;
      }
      // Several entries fit: the user chooses when the message is sent.
      receiver = {-1, false, lowered, {}};
      // The list is marked stale so that the next resolve tries again.
      ReceiverListValid = false;
      break;
    }
    // With no matching entry, text that splits as a phone number is looked up by cell phone. If no
    // entry has that cell phone, it becomes a bare number, named by its international form.
    if (matches == 0) {
      std::string international;
      if (InternationalNumber(item, international)) {
        if (LocateByCellPhone(international)) {
          receiver = {CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->AsInteger(), false,
                      CDSAddressBook.FieldByName("NAME")->AsString(),
                      CDSAddressBook.FieldByName("CELL_PHONE")->AsString()};
        } else {
          receiver.Name = receiver.Number = international;
        }
      } else {
        // Unknown names leave the list stale; FillReceivers reports them.
        ReceiverListValid = false;
      }
    }
    // Typing "Ann, ann" resolves both items to the same entry. The second is not added, and one
    // error is shown after the loop.
    if (!AddReceiver(receiver)) duplicate = true;
  }

  if (duplicate && MsgBox) MsgBox->Error(MsgDuplicateReceivers);
  ShowReceiversInFields();
}

void TDataModuleAddresses::SelectReceivers(TEditControl& field) {
  ResolveReceiverText(field);
  // While the picker runs, an empty field counts as matching the cleared list.
  if (field.Text().empty()) ReceiverListValid = true;
  const int result = Pickers ? Pickers->SelectFromAddressBook() : 2;
  // A result of 2, or no Pickers, leaves the fields as they are.
  if (result == 2) return;
  ShowReceiversInFields();
  // A field still empty after the picker marks the list stale again.
  if (field.Text().empty()) ReceiverListValid = false;
}

bool TDataModuleAddresses::ChooseAmbiguousReceiver(TDisplayedReceiver& receiver) {
  const std::string lowered = LowerCase1252(receiver.Name);
  TReceiverList candidates;
  for (const TBookEntry& e : ReadEntries(CDSAddressBook))
    if (Matches(e, lowered, true)) candidates.push_back(FromEntry(e));

  // The cursor is put back after the picker.
  const TBookmark mark = CDSAddressBook.Active() ? CDSAddressBook.GetBookmark() : TBookmark{};
  const int chosen = Pickers ? Pickers->SelectReceiver(FormatMessage(MsgChooseReceiver, receiver.Name), candidates) : -1;
  if (!mark.IsEmpty() && CDSAddressBook.BookmarkValid(mark)) CDSAddressBook.GotoBookmark(mark);

  // A negative or out-of-range choice leaves receiver unchanged and returns false.
  if (chosen < 0 || chosen >= static_cast<int>(candidates.size())) return false;
  receiver = candidates[chosen];
  return true;
}

bool TDataModuleAddresses::FillReceivers(TClientDataSet& sendReceivers, TReceiverList& receivers) {
  ::EmptyDataSet(sendReceivers);
  int count = 0;
  std::vector<std::string> notFound, duplicates, withoutNumber;
  std::vector<int> addedIds;

  TField* receiverId = sendReceivers.FieldByName("RECEIVER_ID");
  TField* receiverName = sendReceivers.FieldByName("RECEIVER_NAME");
  TField* receiverNumber = sendReceivers.FieldByName("RECEIVER_NUMBER");
  TField* errorCode = sendReceivers.FieldByName("ERROR_CODE");

  // A receiver without a number is listed as having no number. An entry already added is listed as
  // a duplicate. Only a number that splits with a subscriber of at least MinSubscriberLength
  // digits gets a row, numbered from 1 with ERROR_CODE -1. Any other number is reported as
  // unknown, as "number name".
  auto add = [&](int id, const std::string& name, const std::string& number) {
    if (number.empty()) {
      AddOnce(withoutNumber, name);
      return;
    }
    if (id != -1 && ContainsId(addedIds, id)) {
      AddOnce(duplicates, name);
      return;
    }
    std::string international, subscriber;
    if (InternationalNumber(number, international, &subscriber) && subscriber.size() >= MinSubscriberLength) {
      sendReceivers.Append();
      receiverId->SetAsInteger(++count);
      receiverName->SetAsString(name);
      receiverNumber->SetAsString(international);
      errorCode->SetAsInteger(-1);
      sendReceivers.Post();
      // Bare numbers (id -1) are never treated as duplicates.
      if (id != -1) addedIds.push_back(id);
      return;
    }
    AddOnce(notFound, number == name ? number : number + " " + name);
  };

  std::vector<TBookEntry> entries;
  bool entriesRead = false;
  // Receivers are changed in place, so the caller's list keeps what was resolved here.
  for (TDisplayedReceiver& receiver : receivers) {
    if (receiver.Id == -1 && receiver.Number.empty()) {
      if (!entriesRead) {
        entries = ReadEntries(CDSAddressBook);
        entriesRead = true;
      }
      const std::string lowered = LowerCase1252(receiver.Name);
      const TBookEntry* match = nullptr;
      int matches = 0;
      for (const TBookEntry& e : entries) {
        // Here any entry may match, even one without a cell phone, which is then reported as
        // having no number.
        if (!Matches(e, lowered, false)) continue;
        match = &e;
        if (++matches == 2) break;
      }
      if (matches == 1) {
        receiver.Id = match->Id;
        receiver.Number = match->CellPhone;
        receiver.IsList = match->IsList;
      } else if (matches == 2) {
        // If the user makes no choice, sending stops.
        if (!ChooseAmbiguousReceiver(receiver)) return false;
      } else {
        std::string international;
        if (InternationalNumber(receiver.Name, international)) receiver.Number = international;
      }
      // A name that is in no entry and no number is an unknown receiver, not a member without
      // a cell phone.
      if (receiver.Id == -1 && receiver.Number.empty()) {
        AddOnce(notFound, receiver.Name);
        continue;
      }
    }
    if (receiver.IsList) {
      std::vector<std::string> ids, cellPhones, names;
      GetListMembers(receiver.Id, ids, cellPhones, names);
      // The ids come from std::to_string, so std::stoi reads them back.
      for (std::size_t i = 0; i < ids.size(); ++i) add(std::stoi(ids[i]), names[i], cellPhones[i]);
    } else {
      add(receiver.Id, receiver.Name, receiver.Number);
    }
  }

  // Unknown receivers stop the sending. Duplicates and missing numbers are put to the user, and an
  // answer of 7, or having no MsgBox, stops it. With no row written at all, an error is shown.
  if (!notFound.empty()) {
    if (MsgBox) MsgBox->ErrorText(FormatMessage(MsgUnknownReceivers, JoinStrings(notFound, "; ")));
    return false;
  }
  if (!duplicates.empty() &&
      (!MsgBox || MsgBox->QuestionText(FormatMessage(MsgDuplicateMembers, JoinStrings(duplicates, "; "))) == 7))
    return false;
  if (!withoutNumber.empty() &&
      (!MsgBox || MsgBox->QuestionText(FormatMessage(MsgMembersWithoutNumber, JoinStrings(withoutNumber, "; "))) == 7))
    return false;
  if (count == 0) {
    if (MsgBox) MsgBox->Error(MsgNoValidReceivers);
    return false;
  }
  return true;
}
