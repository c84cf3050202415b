/*
 * Tests the SMS data module against real files in a temporary directory, with the clock fixed at
 * Noon, German phone prefixes and fake date and time pickers. The fixture installs the clock,
 * prefix source and message box, then builds an address module and an SMS module and publishes
 * both through the globals DataModuleAddresses and DataModuleSMS. It loads the address book before
 * LoadAll, and TearDown clears the globals and restores what it replaced. The tests cover taking
 * over older files, storing and reloading queued messages, the may-have-gone-out mark, preparing a
 * send, history records, the folder tree, the send-time controls and per-customer filtering.
 */
#include "data/datamodulesms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "datatestsupport.h"
#include "foundation/fileutil.h"
#include "foundation/msgbox.h"
#include "foundation/phonenumber.h"
#include "platform/atomicfile.h"
#include "platform/datetimepicker.h"
#include "tests/support/testdialogs.h"

namespace {

using Lines = std::vector<std::string>;

// 2024-05-10 12:00.
constexpr TDateTime Noon = 45422.5;
// One minute as a TDateTime, in which one day is 1.0.
constexpr TDateTime Minute = 1.0 / 1440;

// Country code 49, international prefix 00 and national prefix 0. With these, "0171 1111111"
// normalizes to "491711111111", as later tests expect.
class TGermanPrefixes : public TPhonePrefixSource {
public:
  std::string HomeCountryCode() const override { return "49"; }
  std::string HomeIddPrefix() const override { return "00"; }
  std::string HomeNddPrefix() const override { return "0"; }
  std::string CountryNddPrefix(const std::string&) const override { return "0"; }
};

// A picker that only records its value and its enabled state, so tests can set what PrepareSend
// reads and check what UpdateSendTimeControls writes.
class TFakePicker : public TDateTimePickerControl {
public:
  explicit TFakePicker(TDateTime value = 0) : Value(value) {}
  TDateTime DateTime() const override { return Value; }
  void SetDateTime(TDateTime value) override { Value = value; }
  void SetEnabled(bool enabled) override { Enabled = enabled; }
  TDateTime Value;
  bool Enabled = true;
};

class DataModuleSMSTest : public ::testing::Test {
protected:
  // The clock, prefix source and message box are set before either module is built or loaded, so
  // loading and normalizing already see them.
  void SetUp() override {
    SetNowFunction([] { return Noon; });
    // The replaced source is kept so TearDown can put it back.
    previousPrefixes_ = SetPhonePrefixSource(&prefixes_);
    MsgBox = &box_;
    addresses = std::make_unique<TDataModuleAddresses>(dir.Path(), nullptr);
    DataModuleAddresses = addresses.get();
    // Receivers are resolved from the text in this field, which Prepare fills.
    addresses->ReceiverFields[0] = &field;
    addresses->LoadAddressBook();
    module = std::make_unique<TDataModuleSMS>(dir.Path(), nullptr);
    DataModuleSMS = module.get();
    module->LoadAll();
  }
  // The globals are cleared here. The modules they pointed at are owned by fixture members, which
  // are destroyed only after TearDown.
  void TearDown() override {
    DataModuleSMS = nullptr;
    DataModuleAddresses = nullptr;
    MsgBox = nullptr;
    SetPhonePrefixSource(previousPrefixes_);
    SetNowFunction(nullptr);
  }

  // Posts an address-book record of TYPE "C" with a name and a cell phone number that receiver
  // text can match.
  void AddContact(int id, const std::string& name, const std::string& cell) {
    TClientDataSet& t = addresses->CDSAddressBook;
    t.Append();
    t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString("C");
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CELL_PHONE")->SetAsString(cell);
    t.Post();
  }
  // Clearing ReceiverListValid makes PrepareSend resolve the receivers again from the new text.
  // Both pickers get the same value. The third argument of PrepareSend sets Free; here it is
  // false, and the sender is always "0171 9999999".
  bool Prepare(const std::string& receivers, bool now, TDateTime when = 0, const std::string& text = "Hallo") {
    field.SetText(receivers);
    addresses->ReceiverListValid = false;
    TFakePicker time(when), date(when);
    return module->PrepareSend("sms", field, false, text, time, date, now, "0171 9999999");
  }
  // Only QUEUE_ID is set; every other field keeps its default.
  void AddQueued(int id) {
    module->CDSSMSQueue.Append();
    module->CDSSMSQueue.FieldByName("QUEUE_ID")->SetAsInteger(id);
    module->CDSSMSQueue.Post();
  }
  // Walks from the first record to the end, so the cursor is moved. A test that needs a particular
  // record afterwards must position it again.
  static Lines Column(TClientDataSet& t, const std::string& field) {
    Lines values;
    for (t.First(); !t.Eof(); t.Next()) values.push_back(t.FieldByName(field)->AsString());
    return values;
  }

  TTempDataDir dir;
  TTextEditControl field;
  std::unique_ptr<TDataModuleAddresses> addresses;
  std::unique_ptr<TDataModuleSMS> module;

private:
  TGermanPrefixes prefixes_;
  TPhonePrefixSource* previousPrefixes_ = nullptr;
  TMsgBox box_{1, 3, 2, 4};
};

// Every table file except the banners exists right after LoadAll, even with nothing to take over.
TEST_F(DataModuleSMSTest, LoadAllSavesEveryFileButTheBannersAndTakesOverOlderHistory) {
  for (const char* name : {SmsHistoryFileName, SmsQueueFileName, SmsTreeFileName, TemplatesFileName,
                           CreditChangesFileName, DiscountsFileName})
    EXPECT_GT(GetFileSize(dir.Path() + name), 0) << name;
  EXPECT_EQ(GetFileSize(dir.Path() + BannerFileName), -1);
  EXPECT_TRUE(module->CDSSMSReceiver.Active());

  // A history of the version before: taken over, and saved under the current name.
  TTempDataDir older;
  // This older layout has an extra field GONE and lacks CHANGED. After the transfer, CHANGED reads
  // false.
  TClientDataSet old;
  old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  old.FieldDefs().Add("SMS_TEXT", ftMemo);
  old.FieldDefs().Add("GONE", ftString, 10);
  old.CreateDataSet();
  old.Append();
  old.FieldByName("CUSTOMER_ID")->SetAsInteger(3);
  old.FieldByName("SMS_TEXT")->SetAsString("alt");
  old.Post();
  old.SaveToFile(older.File("sms_history.1.03.cds"));
  // The history file carries an older version in its name, and the new module's LoadAll takes it
  // over.
  TDataModuleSMS again(older.Path(), nullptr);
  again.LoadAll();
  EXPECT_EQ(Column(again.CDSSMSHistory, "SMS_TEXT"), Lines{"alt"});
  EXPECT_EQ(again.CDSSMSHistory.FieldByName("CUSTOMER_ID")->AsInteger(), 3);
  EXPECT_FALSE(again.CDSSMSHistory.FieldByName("CHANGED")->AsBoolean());
  TClientDataSet saved;
  saved.LoadFromFile(older.Path() + SmsHistoryFileName);
  // The taken-over record was written under the current history file name.
  EXPECT_EQ(saved.RecordCount(), 1);
}

// A queue file as the program wrote it before stored messages could be marked as possibly sent
// (fixtures/sms_queue.0.94.cds, written by that program): taken over whole, nothing marked.
TEST_F(DataModuleSMSTest, AQueueFileOfThePreviousLayoutLoadsWithNothingMarked) {
  TTempDataDir older;
  // A queue file written in the older layout, which has no MAY_HAVE_GONE_OUT field.
  std::filesystem::copy_file(QV_DATA_FIXTURES "/sms_queue.0.94.cds", older.File("sms_queue.0.94.cds"));
  TDataModuleSMS again(older.Path(), nullptr);
  again.LoadAll();
  TClientDataSet& q = again.CDSSMSQueue;
  EXPECT_EQ(Column(q, "SMS_TEXT"), (Lines{"Hallo Anna", "Termin morgen"}));
  EXPECT_EQ(Column(q, "RECEIVER"), (Lines{"Anna", "Bert; 0171 2222222"}));
  EXPECT_EQ(Column(q, "SEND"), (Lines{"False", "True"}));
  EXPECT_EQ(Column(q, "DONT_SPLIT"), (Lines{"False", "True"}));
  EXPECT_EQ(Column(q, "CUSTOMER_ID"), (Lines{"4711", "4711"}));
  // The missing field comes out False for every taken-over record.
  EXPECT_EQ(Column(q, "MAY_HAVE_GONE_OUT"), (Lines{"False", "False"}));
  q.Last();
  EXPECT_DOUBLE_EQ(q.FieldByName("SEND_DATE")->AsDateTime(), 45422.75);
  // Each queue id that is not held back is listed, each followed by a comma.
  EXPECT_EQ(again.AutoSendQueueIds(), "1,2,");
  EXPECT_GT(GetFileSize(older.Path() + SmsQueueFileName), 0) << "saved in the current layout";
}

// The mark is in the file as soon as it is set, and only the file's mark holds a message back.
TEST_F(DataModuleSMSTest, AMarkedQueueRecordIsWrittenAtOnceAndLeftOutOfTheAutoSend) {
  TClientDataSet& q = module->CDSSMSQueue;
  for (int id : {1, 2}) {
    q.Append();
    q.FieldByName("QUEUE_ID")->SetAsInteger(id);
    q.FieldByName("SMS_TEXT")->SetAsString(std::to_string(id));
    q.Post();
  }
  // Saved first, so the file already holds both records before the mark is set.
  module->SaveSMSData();
  q.First();
  // Marks the current record, id 1 after First. No SaveSMSData follows, yet the restarted module
  // below sees the mark, so the mark was written to the file at once.
  module->MarkMayHaveGoneOut();
  EXPECT_TRUE(module->MayHaveGoneOut());
  TDataModuleSMS restarted(dir.Path(), nullptr);
  restarted.LoadAll();
  // The marked id 1 is left out of the auto send.
  EXPECT_EQ(restarted.AutoSendQueueIds(), "2,");
  restarted.CDSSMSQueue.First();
  EXPECT_TRUE(restarted.MayHaveGoneOut());

  q.First();
  // After clearing the mark on record 1, the in-memory list already holds both ids again. The save
  // below carries that into the file.
  module->ClearMayHaveGoneOut();
  EXPECT_EQ(module->AutoSendQueueIds(), "1,2,");
  module->SaveSMSData();
  TDataModuleSMS again(dir.Path(), nullptr);
  again.LoadAll();
  EXPECT_EQ(again.AutoSendQueueIds(), "1,2,");
}

// Every file's stamp is taken before and after a second start on current-version files. That start
// loads the address book twice and runs LoadAll, and the stamps must all be unchanged.
TEST_F(DataModuleSMSTest, AStartOnFilesOfTheCurrentVersionWritesNothing) {
  AddContact(1, "Anna", "0171 1234567");
  addresses->SaveAddressBook();
  module->CDSSMSHistory.Append();
  module->CDSSMSHistory.FieldByName("SMS_TEXT")->SetAsString("Hallo");
  module->CDSSMSHistory.Post();
  module->SaveSMSData();
  std::map<std::string, TFileStamp> before;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ASSERT_TRUE(StampOfFile(entry.path().string(), before[entry.path().string()]));

  TDataModuleAddresses addressesAgain(dir.Path(), nullptr);
  addressesAgain.LoadAddressBook();
  addressesAgain.LoadAddressBook();  // as a log-on does
  TDataModuleSMS again(dir.Path(), nullptr);
  again.LoadAll();
  EXPECT_EQ(Column(again.CDSSMSHistory, "SMS_TEXT"), Lines{"Hallo"});
  // CELL_PHONE_NORMALIZED is filled in on load from CELL_PHONE ("0171 1234567" becomes
  // "491711234567") without rewriting the file.
  EXPECT_EQ(Column(addressesAgain.CDSAddressBook, "CELL_PHONE_NORMALIZED"), Lines{"491711234567"});
  std::map<std::string, TFileStamp> after;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ASSERT_TRUE(StampOfFile(entry.path().string(), after[entry.path().string()]));
  EXPECT_EQ(after, before);
}

TEST_F(DataModuleSMSTest, StoringTakesTheIdAfterTheLastRecordAndKeepsTheBuffers) {
  // The new id is the last record's id plus one: 7 + 1 = 8. Gaps are not reused.
  for (int id : {2, 7}) AddQueued(id);  // ids 1 and 3 to 6 are free
  int refreshed = -1;
  // StoreInQueue reports the folder kind it changed, which here is FolderKindQueue.
  module->OnRefreshFolder = [&](int kind) { refreshed = kind; };
  AddContact(1, "Anna", "0171 1111111");
  // A send for later, at Noon plus 60 minutes. Kind, OptionId and DontSplit are set on the buffers
  // after PrepareSend; with Kind "text", SEND_OPTION is stored as "sms".
  ASSERT_TRUE(Prepare("Anna", false, Noon + 60 * Minute));
  module->Kind = "text";
  module->OptionId = 12;
  module->DontSplit = true;
  module->StoreInQueue();

  TClientDataSet& q = module->CDSSMSQueue;
  EXPECT_EQ(Column(q, "QUEUE_ID"), (Lines{"2", "7", "8"}));
  EXPECT_EQ(q.FieldByName("SEND_OPTION")->AsString(), "sms");
  EXPECT_EQ(q.FieldByName("RECEIVER")->AsString(), "Anna");
  EXPECT_EQ(q.FieldByName("SMS_SENDER")->AsString(), "0171 9999999");
  // Stored messages go into the folder "Gelagerte SMS;".
  EXPECT_EQ(q.FieldByName("TREE")->AsString(), "Gelagerte SMS;");
  EXPECT_EQ(q.FieldByName("SEND_DATE")->AsDateTime(), Noon + 60 * Minute);
  EXPECT_EQ(q.FieldByName("OPTION_ID")->AsInteger(), 12);
  EXPECT_TRUE(q.FieldByName("DONT_SPLIT")->AsBoolean());
  EXPECT_FALSE(q.FieldByName("OWN_LOGO")->AsBoolean());
  EXPECT_EQ(refreshed, FolderKindQueue);

  // Saved at once.
  TClientDataSet file;
  // The file already holds three records with no SaveSMSData call, so StoreInQueue saves the queue
  // itself.
  file.LoadFromFile(module->QueuePath);
  EXPECT_EQ(file.RecordCount(), 3);
}

// With send-now chosen, the buffers hold the current time (Noon), but the queue stores SEND_DATE
// 0. The first id in an empty queue is 1.
TEST_F(DataModuleSMSTest, StoringAnOwnLogoKeepsItsPictureAndSendNowStoresDateZero) {
  AddContact(1, "Anna", "0171 1111111");
  ASSERT_TRUE(Prepare("Anna", true));
  EXPECT_EQ(module->SendDate, Noon);
  module->Kind = "logo";
  module->OwnLogo = true;
  module->LogoData.Clear();
  module->LogoData.WriteBuffer("BMpicture", 9);
  module->StoreInQueue();
  TClientDataSet& q = module->CDSSMSQueue;
  EXPECT_EQ(q.FieldByName("QUEUE_ID")->AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("SEND_OPTION")->AsString(), "logo");
  EXPECT_EQ(q.FieldByName("SEND_DATE")->AsDateTime(), 0.0);
  EXPECT_TRUE(q.FieldByName("OWN_LOGO")->AsBoolean());
  EXPECT_EQ(q.FieldByName("OWN_LOGO_DATA")->AsString(), "BMpicture");

  // A ring tone never carries a picture, whatever the flag says.
  module->Kind = "ringt";
  module->StoreInQueue();
  EXPECT_FALSE(q.FieldByName("OWN_LOGO")->AsBoolean());
  EXPECT_TRUE(q.FieldByName("OWN_LOGO_DATA")->IsNull());

  // And back into the buffers.
  q.First();
  module->OwnLogo = false;
  module->LogoData.Clear();
  module->Kind = "sms";
  module->SendDate = 1;
  module->LoadQueuedMessage();
  EXPECT_EQ(module->Kind, "logo");
  EXPECT_TRUE(module->OwnLogo);
  EXPECT_TRUE(module->SendNow);
  EXPECT_EQ(module->SendDate, Noon);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(module->LogoData.Memory()), module->LogoData.Size()),
            "BMpicture");
}

// A nonzero SEND_DATE loads as a send for later with that date kept.
TEST_F(DataModuleSMSTest, LoadingAStoredMessageForLaterKeepsItsDate) {
  TClientDataSet& q = module->CDSSMSQueue;
  q.Append();
  q.FieldByName("QUEUE_ID")->SetAsInteger(1);
  q.FieldByName("SMS_SENDER")->SetAsString("Ich");
  q.FieldByName("SMS_TEXT")->SetAsString("Text");
  q.FieldByName("SEND_DATE")->SetAsDateTime(Noon + 1);
  q.FieldByName("SEND_OPTION")->SetAsString("ringt");
  q.FieldByName("OPTION_ID")->SetAsInteger(17);
  q.FieldByName("OPTION_NAME")->SetAsString("Tusch");
  q.FieldByName("OPTION_TYPE")->SetAsString("NOL");
  q.FieldByName("FREE")->SetAsBoolean(true);
  q.Post();
  module->LogoData.WriteBuffer("old", 3);
  module->LoadQueuedMessage();
  EXPECT_FALSE(module->SendNow);
  EXPECT_EQ(module->SendDate, Noon + 1);
  EXPECT_EQ(module->Sender, "Ich");
  EXPECT_EQ(module->Text, "Text");
  EXPECT_EQ(module->Kind, "ringt");
  EXPECT_EQ(module->OptionId, 17);
  EXPECT_EQ(module->OptionName, "Tusch");
  EXPECT_EQ(module->OptionType, "NOL");
  EXPECT_TRUE(module->Free);
  EXPECT_FALSE(module->OwnLogo);
  // The record has no own logo, so the earlier "old" bytes in LogoData are cleared.
  EXPECT_EQ(module->LogoData.Size(), 0);
}

TEST_F(DataModuleSMSTest, PrepareSendChecksReceiversAndTheSendDate) {
  AddContact(1, "Anna", "0171 1111111");

  // Each expected dialog is registered before the call that shows it, with the button that answers
  // it.
  TestDialogs().Expect(IDOK, "Sie m\xFCssen einen oder mehrere Empf\xE4nger eingeben.");
  EXPECT_FALSE(Prepare("", true));

  TestDialogs().Expect(IDOK, "Das Sendedatum darf nicht in der Vergangenheit liegen!");
  // One minute before Noon is in the past and is refused.
  EXPECT_FALSE(Prepare("Anna", false, Noon - Minute));

  // The day comes from the date picker, the time of day from the time picker.
  field.SetText("Anna");
  addresses->ReceiverListValid = false;
  TFakePicker time(1.75), date(Noon + 2);
  ASSERT_TRUE(module->PrepareSend("pictmsg", field, true, "Bild", time, date, false, "Ich"));
  EXPECT_EQ(module->SendDate, DateOf(Noon) + 2 + 0.75);
  EXPECT_FALSE(module->SendNow);
  EXPECT_EQ(module->Kind, "pictmsg");
  EXPECT_TRUE(module->Free);
  EXPECT_EQ(module->Text, "Bild");
  EXPECT_EQ(module->Sender, "Ich");
  // Each resolved receiver gets a row with its number in international form, with a leading "+".
  EXPECT_EQ(Column(module->CDSSMSReceiver, "RECEIVER_NUMBER"), Lines{"+491711111111"});

  // Receivers that cannot be resolved stop the send (the address module says why).
  TestDialogs().Expect(IDOK, "unbekannte Empf\xE4nger");
  EXPECT_FALSE(Prepare("Niemand", true));
}

TEST_F(DataModuleSMSTest, APlaceholderAtTheEndGivesEachReceiverItsName) {
  AddContact(1, "Anna", "0171 1111111");
  AddContact(2, "Bernd", "0172 2222222");
  // NamePlaceholder at the end of the text is replaced, per receiver, by that contact's name.
  ASSERT_TRUE(Prepare("Anna; Bernd", true, 0, std::string("Hallo ") + NamePlaceholder));
  module->Kind = "sms";
  TClientDataSet& r = module->CDSSMSReceiver;
  for (r.First(); !r.Eof(); r.Next()) {
    r.Edit();
    // AddSentToHistory copies QUEUE_IDS from the current receiver row, so each row gets "q" plus
    // its RECEIVER_ID before the call.
    r.FieldByName("QUEUE_IDS")->SetAsString("q" + r.FieldByName("RECEIVER_ID")->AsString());
    r.Post();
    module->AddSentToHistory();
  }
  TClientDataSet& h = module->CDSSMSHistory;
  EXPECT_EQ(Column(h, "SMS_TEXT"), (Lines{"Hallo Anna", "Hallo Bernd"}));
  // History stores the normalized number without "+". A new record has CHANGED false and SENT_DATE
  // now.
  EXPECT_EQ(Column(h, "RECEIVER"), (Lines{"491711111111", "491722222222"}));
  EXPECT_EQ(Column(h, "QUEUE_IDS"), (Lines{"q1", "q2"}));
  EXPECT_EQ(Column(h, "TREE"), (Lines{"Gesendete SMS;", "Gesendete SMS;"}));
  EXPECT_EQ(Column(h, "SMS_TYPE"), (Lines{"sms", "sms"}));
  EXPECT_EQ(Column(h, "CHANGED"), (Lines{"False", "False"}));
  EXPECT_EQ(h.FieldByName("SENT_DATE")->AsDateTime(), Noon);

  // Any later edit marks the record for the next server save.
  h.First();
  h.Edit();
  h.FieldByName("TREE")->SetAsString("Privat;");
  h.Post();
  EXPECT_TRUE(h.FieldByName("CHANGED")->AsBoolean());
}

TEST_F(DataModuleSMSTest, StoreOrSendStoresOrHandsTheBuffersToTheSender) {
  AddContact(1, "Anna", "0171 1111111");
  ASSERT_TRUE(Prepare("Anna", true));
  Lines calls;
  module->OnQueueChanged = [&] { calls.push_back("queue"); };
  const auto done = [&](int code) { calls.push_back("done " + std::to_string(code)); };

  TestDialogs().Expect(IDOK, "Gelagerte SMS");
  // With the first argument true, the message is stored and a dialog is shown. The done callback
  // runs with 0, and only then does OnQueueChanged fire.
  module->StoreOrSend(true, 52003, done);
  EXPECT_EQ(calls, (Lines{"done 0", "queue"}));
  EXPECT_EQ(module->CDSSMSQueue.RecordCount(), 1);

  calls.clear();
  bool succeeds = false;
  // The stub records how StoreOrSend calls the sender and returns whether the send succeeded.
  module->SendSms = [&](bool showSuccess, bool keepOnline) {
    calls.push_back(std::string("send ") + (showSuccess ? "show" : "quiet") + (keepOnline ? " online" : " hang up"));
    return succeeds;
  };
  module->StoreOrSend(false, 52003, done);
  succeeds = true;
  module->StoreOrSend(false, 52003, done);
  // Both sends are called to show success and hang up. The done callback runs only after the send
  // that succeeded, and sending adds nothing to the queue.
  EXPECT_EQ(calls, (Lines{"send show hang up", "send show hang up", "done 0"}));
  EXPECT_EQ(module->CDSSMSQueue.RecordCount(), 1);
}

TEST_F(DataModuleSMSTest, MarkQueueForSending) {
  for (int id : {1, 2, 3, 5}) AddQueued(id);
  struct Case {
    const char* ids;
    Lines marked;
  };
  // "all" marks every record. Otherwise the text is a comma list in which a trailing comma is
  // optional. Unknown ids, empty entries and non-numbers are skipped, while "2 " still matches id
  // 2. Empty text unmarks everything.
  const Case cases[] = {
      {"all", {"True", "True", "True", "True"}},
      {"2,5,", {"False", "True", "False", "True"}},
      {"9,3", {"False", "False", "True", "False"}},  // unknown id skipped; the last without ","
      {"x,,2 ,", {"False", "True", "False", "False"}},
      {"", {"False", "False", "False", "False"}},
  };
  // Each case starts from the marks the one before left: ids mark exactly those records.
  for (const Case& c : cases) {
    TClientDataSet& q = module->CDSSMSQueue;
    module->MarkQueueForSending(c.ids);
    EXPECT_EQ(Column(q, "SEND"), c.marked) << c.ids;
  }
}

// Two history records share "Gesendete SMS;". The tree record "Weg;" has no history record behind
// it.
TEST_F(DataModuleSMSTest, FolderTreeHoldsEachHistoryFolderOnce) {
  for (const char* tree : {"Gesendete SMS;", "Privat;Familie;", "Gesendete SMS;", "Arbeit;"}) {
    module->CDSSMSHistory.Append();
    module->CDSSMSHistory.FieldByName("TREE")->SetAsString(tree);
    module->CDSSMSHistory.Post();
  }
  module->CDSTree.Append();
  module->CDSTree.FieldByName("TREE")->SetAsString("Weg;");
  module->CDSTree.Post();
  // The tree is rebuilt from history alone: each distinct TREE value once, sorted, and anything
  // else dropped.
  module->RebuildFolderTree();
  EXPECT_EQ(Column(module->CDSTree, "TREE"), (Lines{"Arbeit;", "Gesendete SMS;", "Privat;Familie;"}));
  EXPECT_TRUE(module->FolderExists("Privat;Familie;"));
  // FolderExists leaves the tree's cursor on the folder it found.
  EXPECT_EQ(module->CDSTree.FieldByName("TREE")->AsString(), "Privat;Familie;");
  // Only whole paths match. The parent "Privat;" of "Privat;Familie;" is no entry of its own.
  EXPECT_FALSE(module->FolderExists("Privat;"));
  EXPECT_FALSE(module->FolderExists("Weg;"));
}

TEST_F(DataModuleSMSTest, SendTimeControlsFollowTheLaterChoice) {
  TFakePicker date(Noon - 1), time(Noon - 1);
  // With false, both controls are disabled and keep their past value.
  module->UpdateSendTimeControls(date, time, false);
  EXPECT_FALSE(date.Enabled);
  EXPECT_FALSE(time.Enabled);
  EXPECT_EQ(date.Value, Noon - 1);

  // With true, both controls are enabled, and a value in the past is raised to now (Noon).
  module->UpdateSendTimeControls(date, time, true);
  EXPECT_TRUE(date.Enabled && time.Enabled);
  EXPECT_EQ(date.Value, Noon);
  EXPECT_EQ(time.Value, Noon);

  date.Value = Noon + 1;
  time.Value = 0.25;  // tomorrow 06:00
  // A choice still in the future is left as it is.
  module->UpdateSendTimeControls(date, time, true);
  EXPECT_EQ(date.Value, Noon + 1);
  EXPECT_EQ(time.Value, 0.25);
}

TEST_F(DataModuleSMSTest, CustomersSeeAndLoseOnlyTheirOwnRecords) {
  TDataModuleCust customers(dir.Path());
  // With a customer module, the SMS module follows the selected customer's id and filters its
  // tables by it.
  TDataModuleSMS sms(dir.Path(), &customers);
  sms.LoadAll();
  AddTestCustomers(customers, {7, 8});
  const auto addEverywhere = [&] {
    for (TClientDataSet* t : {&sms.CDSSMSHistory, &sms.CDSSMSQueue, &sms.CDSTree, &sms.CDSTemplates}) {
      t->Append();
      t->Post();
    }
  };
  customers.SelectCustomerByEmail("7@b.de");
  EXPECT_EQ(sms.CurrentCustomerId, 7);
  addEverywhere();
  customers.SelectCustomerByEmail("8@b.de");
  addEverywhere();
  addEverywhere();
  // Records appended while customer 8 is selected get CUSTOMER_ID 8, and the queue shows only
  // those two.
  EXPECT_EQ(Column(sms.CDSSMSQueue, "CUSTOMER_ID"), (Lines{"8", "8"}));
  EXPECT_EQ(sms.CDSCreditChanges.Filter(), "CUSTOMER_ID = 8");

  // Removing customer 7 deletes that customer's records from all four tables. With the filter off,
  // each table still holds exactly customer 8's two records.
  customers.RemoveCustomer("7@b.de");
  for (TClientDataSet* t : {&sms.CDSSMSHistory, &sms.CDSSMSQueue, &sms.CDSTree, &sms.CDSTemplates}) {
    EXPECT_EQ(t->Filter(), "CUSTOMER_ID = 8") << t->Name;
    t->SetFiltered(false);
    EXPECT_EQ(Column(*t, "CUSTOMER_ID"), (Lines{"8", "8"})) << t->Name;
  }
}

}  // namespace
