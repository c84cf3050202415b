/*
 * Holds the current customer's message data in client datasets: table layouts, customer filtering
 * and deletion through the customer module's callbacks, file loading and saving, and the folder
 * tree. The send path runs through shared buffers. PrepareSend checks a send page's input and
 * fills the buffers and CDSSMSReceiver. StoreOrSend then either appends the buffers to the queue
 * or hands them to the SendSms hook. AddSentToHistory records the send to each receiver row. Queue
 * runs mark records with MarkQueueForSending, copy each one into the buffers with
 * LoadQueuedMessage, and wrap its send in MarkMayHaveGoneOut and ClearMayHaveGoneOut, so an
 * unknown outcome is already in the file before the request leaves.
 */
#include "data/datamodulesms.h"

#include <algorithm>
#include <set>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/datacollection.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/datetimepicker.h"

TDataModuleSMS* DataModuleSMS = nullptr;

namespace {

constexpr int MsgNoReceiver = 11014;
constexpr int MsgSendDateInPast = 11016;
constexpr int MsgStoredFolder = 52003;  // "Gelagerte SMS"
constexpr int MsgSentFolder = 52004;    // "Gesendete SMS"

// Defines a required field with a default. A record copied from an older file that has a null in
// such a field then keeps the default instead of failing its post.
void AddRequired(TFieldDefs& defs, const std::string& name, TFieldType type, Variant value) {
  defs.Add(name, type, 0, true).SetDefault(std::move(value));
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

TDataModuleSMS::TDataModuleSMS()
    : TDataModuleSMS(DataCollection ? DataCollection->DataDir : std::string(), DataModuleCust) {}

TDataModuleSMS::TDataModuleSMS(const std::string& dataDir, TDataModuleCust* customers)
    : HistoryPath(dataDir + SmsHistoryFileName),
      QueuePath(dataDir + SmsQueueFileName),
      TreePath(dataDir + SmsTreeFileName),
      DiscountsPath(dataDir + DiscountsFileName),
      BannerPath(dataDir + BannerFileName),
      TemplatesPath(dataDir + TemplatesFileName),
      CreditChangesPath(dataDir + CreditChangesFileName) {
  DefineTables();
  if (customers) {
    customers->AddCustomerSelectedListener([this](int id) { CustomerSelected(id); });
    customers->AddCustomerRemovedListener([this](int id) { CustomerRemoved(id); });
  }
}

TDataModuleSMS::~TDataModuleSMS() = default;

void TDataModuleSMS::DefineTables() {
  TFieldDefs& h = CDSSMSHistory.FieldDefs();
  h.Add("CUSTOMER_ID", ftInteger);
  h.Add("QUEUE_IDS", ftMemo);
  AddRequired(h, "CUSTOMER_SMS", ftBoolean, false);
  AddRequired(h, "RECEIVED", ftBoolean, false);
  h.Add("SMS_SENDER", ftString, 140);
  h.Add("RECEIVER", ftMemo);
  h.Add("SMS_TEXT", ftMemo);
  h.Add("SENT_DATE", ftDateTime);
  h.Add("TREE", ftMemo);
  AddRequired(h, "CHANGED", ftBoolean, false);
  AddRequired(h, "DELETE", ftBoolean, false);
  h.Add("SMS_TYPE", ftString, 20);

  TFieldDefs& q = CDSSMSQueue.FieldDefs();
  q.Add("QUEUE_ID", ftInteger);
  q.Add("CUSTOMER_ID", ftInteger);
  q.Add("SMS_SENDER", ftString, 20);
  q.Add("RECEIVER", ftMemo);
  q.Add("SMS_TEXT", ftMemo);
  q.Add("SEND_DATE", ftDateTime);
  q.Add("DONT_SPLIT", ftBoolean);
  q.Add("SEND_OPTION", ftString, 200);
  q.Add("OPTION_ID", ftInteger);
  q.Add("OPTION_TYPE", ftString, 200);
  q.Add("OPTION_NAME", ftString, 1000);
  q.Add("FREE", ftBoolean);
  q.Add("SEND", ftBoolean);
  q.Add("TREE", ftMemo);
  q.Add("OWN_LOGO", ftBoolean);
  q.Add("OWN_LOGO_DATA", ftBlob);
  // Set while the outcome of the record's send is not known (written before the request leaves):
  // such a record is never sent again without asking the user.
  AddRequired(q, "MAY_HAVE_GONE_OUT", ftBoolean, false);

  TFieldDefs& t = CDSTree.FieldDefs();
  t.Add("CUSTOMER_ID", ftInteger);
  t.Add("TREE", ftMemo);
  t.Add("TREE_S", ftString, 2000);

  TFieldDefs& tp = CDSTemplates.FieldDefs();
  tp.Add("CUSTOMER_ID", ftInteger);
  tp.Add("TEMPLATE", ftMemo);

  TFieldDefs& c = CDSCreditChanges.FieldDefs();
  c.Add("CUSTOMER_ID", ftInteger, 0, true);
  c.Add("CHANGE", ftInteger, 0, true);
  c.Add("REASON", ftString, 200);
  c.Add("CHANGE_DATE", ftDateTime, 0, true);
  c.Add("YEAR_MONTH", ftInteger, 0, true);
  c.Add("CHANGE_COUNT", ftInteger, 0, true);

  TFieldDefs& d = CDSDiscounts.FieldDefs();
  d.Add("AMOUNT", ftInteger);
  d.Add("PERCENTAGE", ftFloat);

  TFieldDefs& b = CDSBanner.FieldDefs();
  b.Add("BANNER_ID", ftInteger);
  b.Add("BANNER_NAME", ftString, 200);
  b.Add("BANNER", ftBlob);
  b.Add("FILE_TYPE", ftString, 10);
  b.Add("LINK", ftString, 250);
  b.Add("WAIT_TIME", ftInteger);
  b.Add("LAST_CALL", ftDateTime);

  TFieldDefs& r = CDSSMSReceiver.FieldDefs();
  r.Add("RECEIVER_ID", ftInteger);
  r.Add("RECEIVER_NAME", ftString, 200);
  r.Add("RECEIVER_NUMBER", ftString, 50);
  r.Add("ERROR_CODE", ftInteger).SetDefault(-1);
  r.Add("ERROR_MSG", ftString, 200);
  r.Add("QUEUE_IDS", ftMemo);

  // One shared stamp for the four tables that users insert into. Credit changes are filtered per
  // customer but are not stamped here.
  const auto setCustomer = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
  };
  CDSSMSHistory.AfterInsert = setCustomer;
  CDSSMSQueue.AfterInsert = setCustomer;
  CDSTree.AfterInsert = setCustomer;
  CDSTemplates.AfterInsert = setCustomer;
  // The history transactions send the records changed since the last save to the server.
  CDSSMSHistory.AfterEdit = [](TClientDataSet* table) { table->FieldByName("CHANGED")->SetAsBoolean(true); };
}

void TDataModuleSMS::CustomerSelected(int customerId) {
  CurrentCustomerId = customerId;
  // Discounts, banners and the receiver table are shared and stay unfiltered.
  for (TClientDataSet* table : {&CDSSMSHistory, &CDSSMSQueue, &CDSTree, &CDSTemplates, &CDSCreditChanges})
    FilterToCustomer(*table, customerId);
}

void TDataModuleSMS::CustomerRemoved(int customerId) {
  // The records are deleted in memory only; the next save writes the deletion.
  for (TClientDataSet* table : {&CDSSMSHistory, &CDSSMSQueue, &CDSTree, &CDSTemplates, &CDSCreditChanges})
    DeleteCustomerRecords(*table, customerId);
}

// ---- Files ------------------------------------------------------------------------------------

void TDataModuleSMS::LoadAll() {
  // The return values are ignored because the saves below write every file except the banners
  // anyway, so data taken over from an older file lands under the current name.
  LoadTableFile(CDSSMSHistory, HistoryPath);
  LoadTableFile(CDSSMSQueue, QueuePath);
  LoadTableFile(CDSTree, TreePath);
  LoadTableFile(CDSDiscounts, DiscountsPath);
  LoadTableFile(CDSBanner, BannerPath);
  LoadTableFile(CDSTemplates, TemplatesPath);
  LoadTableFile(CDSCreditChanges, CreditChangesPath);
  // The receiver table never comes from a file: it starts empty at every load.
  CDSSMSReceiver.CreateDataSet();
  SaveSMSData();
  SaveCreditChanges();
  SaveDiscounts();
}

void TDataModuleSMS::SaveSMSData() {
  SaveTableFile(CDSSMSHistory, HistoryPath);
  SaveTableFile(CDSSMSQueue, QueuePath);
  SaveTableFile(CDSTree, TreePath);
  SaveTableFile(CDSTemplates, TemplatesPath);
}

namespace {

// The volatile pointer keeps the zeroing writes from being dropped as dead stores before the
// string is cleared and its buffer released.
void Wipe(std::string& s) {
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
  s.shrink_to_fit();
}

}  // namespace

void TDataModuleSMS::ClearCardData() {
  Wipe(CcType);
  Wipe(CcNumber);
  Wipe(CcOwner);
  // The same volatile writes as in Wipe, applied to the expiry fields.
  volatile std::int32_t* month = &CcExpMonth;
  volatile std::int32_t* year = &CcExpYear;
  *month = 0;
  *year = 0;
}

void TDataModuleSMS::SaveDiscounts() { SaveTableFile(CDSDiscounts, DiscountsPath); }
void TDataModuleSMS::SaveBanner() { SaveTableFile(CDSBanner, BannerPath); }
void TDataModuleSMS::SaveCreditChanges() { SaveTableFile(CDSCreditChanges, CreditChangesPath); }

// ---- Folders ----------------------------------------------------------------------------------

void TDataModuleSMS::RebuildFolderTree() {
  ::EmptyDataSet(CDSTree);
  // The std::set removes duplicates and sorts the paths. Two history rows in the same folder give
  // one tree record.
  std::set<std::string> paths;
  const TBookmark mark = CDSSMSHistory.GetBookmark();
  TField* tree = CDSSMSHistory.FieldByName("TREE");
  for (CDSSMSHistory.First(); !CDSSMSHistory.Eof(); CDSSMSHistory.Next()) paths.insert(tree->AsString());
  // Returns to the history row that was current before the walk; if that row is gone, the cursor
  // stays at the end.
  if (!mark.IsEmpty() && CDSSMSHistory.BookmarkValid(mark)) CDSSMSHistory.GotoBookmark(mark);
  for (const std::string& path : paths) {
    // AfterInsert stamps the current customer, so the new folders pass the tree's filter.
    CDSTree.Append();
    CDSTree.FieldByName("TREE")->SetAsString(path);
    CDSTree.Post();
  }
}

bool TDataModuleSMS::FolderExists(const std::string& path) { return CDSTree.Locate("TREE", Variant(path)); }

// ---- Sending ----------------------------------------------------------------------------------

bool TDataModuleSMS::PrepareSend(const std::string& kind, TEditControl& receiverField, bool free,
                                 const std::string& text, const TDateTimePickerControl& timePicker,
                                 const TDateTimePickerControl& datePicker, bool sendNow, const std::string& sender) {
  // Kind is set before any check, so it changes even when PrepareSend returns false.
  Kind = kind;
  if (receiverField.Text().empty()) {
    // Without a message box, the send is refused silently.
    if (MsgBox) MsgBox->Error(MsgNoReceiver);
    return false;
  }
  if (!DataModuleAddresses) return false;
  DataModuleAddresses->ResolveReceiverText(receiverField);
  if (!FillReceivers(DataModuleAddresses->Receivers)) return false;

  SendNow = sendNow;
  if (sendNow) {
    SendDate = Now();
  } else {
    // Takes the date from one picker and the time from the other. For example, date 5 at 14:30
    // becomes that day at 14:30, and it is refused if it is already past.
    SendDate = DateOf(datePicker.DateTime()) + TimeOf(timePicker.DateTime());
    if (SendDate < Now()) {
      if (MsgBox) MsgBox->Error(MsgSendDateInPast);
      return false;
    }
  }
  Sender = sender;
  Text = text;
  Free = free;
  return true;
}

void TDataModuleSMS::StoreOrSend(bool store, int messageId, const std::function<void(int)>& done) {
  if (store) {
    StoreInQueue();
    if (done) done(0);
    if (OnQueueChanged) OnQueueChanged();
    if (MsgBox) MsgBox->Info(messageId);
    return;
  }
  // SendSms(true, false) shows the success message and does not keep the line open. done runs only
  // after a successful send.
  if (SendSms && SendSms(true, false) && done) done(0);
}

void TDataModuleSMS::StoreInQueue() {
  TClientDataSet& q = CDSSMSQueue;
  // The next id is one more than the QUEUE_ID of the last visible record: 7 gives 8, and an empty
  // view starts at 1.
  q.Last();
  const int id = q.IsEmpty() ? 1 : q.FieldByName("QUEUE_ID")->AsInteger() + 1;

  q.Append();
  q.FieldByName("QUEUE_ID")->SetAsInteger(id);
  q.FieldByName("SMS_SENDER")->SetAsString(Sender);
  q.FieldByName("RECEIVER")->SetAsString(DataModuleAddresses ? DataModuleAddresses->ReceiverText() : std::string());
  q.FieldByName("SMS_TEXT")->SetAsString(Text);
  q.FieldByName("DONT_SPLIT")->SetAsBoolean(DontSplit);
  // "sms" and "text" are both stored as "sms"; every other kind is stored as it stands.
  q.FieldByName("SEND_OPTION")->SetAsString(Kind == "sms" || Kind == "text" ? std::string("sms") : Kind);
  q.FieldByName("OPTION_ID")->SetAsInteger(OptionId);
  q.FieldByName("OPTION_TYPE")->SetAsString(OptionType);
  q.FieldByName("OPTION_NAME")->SetAsString(OptionName);
  q.FieldByName("FREE")->SetAsBoolean(Free);
  q.FieldByName("TREE")->SetAsString(LoadStr(MsgStoredFolder) + ";");
  // The stream is rewound so that the whole picture is stored and not just the rest after an
  // earlier read.
  if ((Kind == "logo" || Kind == "pictmsg") && OwnLogo) {
    q.FieldByName("OWN_LOGO")->SetAsBoolean(true);
    LogoData.SetPosition(0);
    q.FieldByName("OWN_LOGO_DATA")->LoadFromStream(LogoData);
  } else {
    q.FieldByName("OWN_LOGO")->SetAsBoolean(false);
  }
  // Send-now messages are stored with 0.0, which LoadQueuedMessage turns back into SendNow at the
  // time it loads them.
  q.FieldByName("SEND_DATE")->SetAsDateTime(SendNow ? 0.0 : SendDate);
  q.Post();
  SaveSMSData();
  if (OnRefreshFolder) OnRefreshFolder(FolderKindQueue);
}

void TDataModuleSMS::AddSentToHistory() {
  // Reads the current receiver row; the caller positions the cursor before each call.
  const std::string name = CDSSMSReceiver.FieldByName("RECEIVER_NAME")->AsString();
  std::string number = CDSSMSReceiver.FieldByName("RECEIVER_NUMBER")->AsString();
  // Drops one leading '+', so "+123" is stored as "123".
  if (!number.empty() && number[0] == '+') number.erase(0, 1);

  TClientDataSet& h = CDSSMSHistory;
  h.Append();
  h.FieldByName("SMS_SENDER")->SetAsString(Sender);
  h.FieldByName("RECEIVER")->SetAsString(number);
  // Each placeholder character becomes this receiver's name.
  h.FieldByName("SMS_TEXT")->SetAsString(ReplaceAll(Text, std::string(1, NamePlaceholder), name));
  h.FieldByName("SENT_DATE")->SetAsDateTime(SendDate);
  h.FieldByName("QUEUE_IDS")->SetAsString(CDSSMSReceiver.FieldByName("QUEUE_IDS")->AsString());
  h.FieldByName("TREE")->SetAsString(LoadStr(MsgSentFolder) + ";");
  h.FieldByName("CHANGED")->SetAsBoolean(false);
  h.FieldByName("SMS_TYPE")->SetAsString(Kind);
  h.Post();
}

void TDataModuleSMS::MarkQueueForSending(const std::string& ids) {
  TClientDataSet& q = CDSSMSQueue;
  TField* send = q.FieldByName("SEND");
  // A queue run that stopped leaves its marks behind (they are saved with the queue): sending
  // some messages must not send those as well.
  const bool all = ids == "all";
  // Walks every visible record. With "all", SEND is set on every one; otherwise it is cleared on
  // every one. Records already at that value are skipped without an edit.
  for (q.First(); !q.Eof(); q.Next()) {
    if (send->AsBoolean() == all) continue;
    q.Edit();
    send->SetAsBoolean(all);
    q.Post();
  }
  if (all) return;
  // Callers end every id with ","; a last id without one counts as well. Items that are no
  // numbers, or name no visible record, mark nothing.
  for (const std::string& item : SplitString(ids, ',', true, '\0')) {
    int id = 0;
    try {
      std::size_t used = 0;
      id = std::stoi(item, &used);
      if (used != item.size()) continue;
    } catch (const std::exception&) {
      continue;
    }
    // Locate finds only visible records and leaves the cursor on the one it found.
    if (!q.Locate("QUEUE_ID", Variant(id))) continue;
    q.Edit();
    send->SetAsBoolean(true);
    q.Post();
  }
}

void TDataModuleSMS::MarkMayHaveGoneOut() {
  TClientDataSet& q = CDSSMSQueue;
  TField* mark = q.FieldByName("MAY_HAVE_GONE_OUT");
  // A record that is already marked is not written again.
  if (mark->AsBoolean()) return;
  q.Edit();
  mark->SetAsBoolean(true);
  q.Post();
  try {
    // The save writes every pending change of the queue, not only this mark.
    SaveTableFile(q, QueuePath);
  } catch (...) {
    // The file does not hold the mark: the send does not start, and memory says what the file
    // says.
    q.Edit();
    mark->SetAsBoolean(false);
    q.Post();
    throw;
  }
}

void TDataModuleSMS::ClearMayHaveGoneOut() {
  TClientDataSet& q = CDSSMSQueue;
  TField* mark = q.FieldByName("MAY_HAVE_GONE_OUT");
  if (!mark->AsBoolean()) return;
  q.Edit();
  mark->SetAsBoolean(false);
  q.Post();
}

bool TDataModuleSMS::MayHaveGoneOut() {
  // An empty queue has no current record, so it counts as unmarked.
  return !CDSSMSQueue.IsEmpty() && CDSSMSQueue.FieldByName("MAY_HAVE_GONE_OUT")->AsBoolean();
}

std::string TDataModuleSMS::AutoSendQueueIds() {
  std::string ids;
  TClientDataSet& q = CDSSMSQueue;
  TField* mark = q.FieldByName("MAY_HAVE_GONE_OUT");
  // For example, records 1 and 3 unmarked and 2 marked give "1,3,", the form MarkQueueForSending
  // reads. No unmarked records give "", which clears every SEND mark.
  for (q.First(); !q.Eof(); q.Next())
    if (!mark->AsBoolean()) ids += std::to_string(q.FieldByName("QUEUE_ID")->AsInteger()) + ",";
  return ids;
}

// The reverse of StoreInQueue for the current queue record.
void TDataModuleSMS::LoadQueuedMessage() {
  TClientDataSet& q = CDSSMSQueue;
  Sender = q.FieldByName("SMS_SENDER")->AsString();
  Text = q.FieldByName("SMS_TEXT")->AsString();
  const TDateTime stored = q.FieldByName("SEND_DATE")->AsDateTime();
  SendNow = stored == 0.0;
  SendDate = SendNow ? Now() : stored;
  Kind = q.FieldByName("SEND_OPTION")->AsString();
  OptionId = q.FieldByName("OPTION_ID")->AsInteger();
  OptionName = q.FieldByName("OPTION_NAME")->AsString();
  OptionType = q.FieldByName("OPTION_TYPE")->AsString();
  DontSplit = q.FieldByName("DONT_SPLIT")->AsBoolean();
  Free = q.FieldByName("FREE")->AsBoolean();
  OwnLogo = q.FieldByName("OWN_LOGO")->AsBoolean();
  // The stream is refilled even when OWN_LOGO is false, then rewound for the sender.
  LogoData.Clear();
  q.FieldByName("OWN_LOGO_DATA")->SaveToStream(LogoData);
  LogoData.SetPosition(0);
}

void TDataModuleSMS::UpdateSendTimeControls(TDateTimePickerControl& datePicker, TDateTimePickerControl& timePicker,
                                            bool later) {
  datePicker.SetEnabled(later);
  timePicker.SetEnabled(later);
  if (!later) return;
  // A combined date and time before now resets both pickers to the same now.
  if (DateOf(datePicker.DateTime()) + TimeOf(timePicker.DateTime()) < Now()) {
    const TDateTime now = Now();
    datePicker.SetDateTime(now);
    timePicker.SetDateTime(now);
  }
}

bool TDataModuleSMS::FillReceivers(TReceiverList& receivers) {
  if (!DataModuleAddresses) return false;
  // Created on first use when LoadAll has not yet made it.
  if (!CDSSMSReceiver.Active()) CDSSMSReceiver.CreateDataSet();
  return DataModuleAddresses->FillReceivers(CDSSMSReceiver, receivers);
}
