/*
 * Tests that loading the SMS history from the peer replaces the logged-on user's records with the
 * server's, joins chained parts into one record and gives each record a default folder, and that
 * the history and folder tree end up saved. The fixture fills the peer's stored parts, runs the
 * load by status id and reads the local datasets back through History and Folders. A parameterized
 * suite calls JoinSMSHistoryParts directly on tables of queue-id chains. A last test checks how
 * DefaultHistoryFolder picks a folder from the kind and the direction. An answer that cannot be
 * read must leave the history as it was.
 */
#include "transactions/comtaskloadsmshistory.h"

#include <algorithm>

#include "tests/transactions/creditfixture.h"
#include "tools/peersmscommands.h"
#include "transactions/comtasksendsms.h"

namespace {

class LoadSMSHistoryTest : public CreditFixture {
protected:
  // One history row as the tests compare it; the defaulted equality lets whole vectors be
  // compared, and the brace initializers in the expectations follow this field order.
  struct Record {
    std::string ids, text, receiver, tree, type;
    bool own, received;
    bool operator==(const Record&) const = default;
  };
  // Walks the visible history rows from first to last; with all set it turns the filter off for
  // the walk, so records of other profiles show too, and then puts back whatever filter state it
  // found.
  std::vector<Record> History(bool all = false) {
    TClientDataSet& h = sms->CDSSMSHistory;
    const bool filtered = h.Filtered();
    if (all) h.SetFiltered(false);
    std::vector<Record> rows;
    for (h.First(); !h.Eof(); h.Next()) {
      // A freshly loaded record must carry neither mark; the save test shows that these marks
      // decide what goes back to the service.
      EXPECT_FALSE(h.FieldByName("CHANGED")->AsBoolean());
      EXPECT_FALSE(h.FieldByName("DELETE")->AsBoolean());
      rows.push_back({h.FieldByName("QUEUE_IDS")->AsString(), h.FieldByName("SMS_TEXT")->AsString(),
                      h.FieldByName("RECEIVER")->AsString(), h.FieldByName("TREE")->AsString(),
                      h.FieldByName("SMS_TYPE")->AsString(), h.FieldByName("CUSTOMER_SMS")->AsBoolean(),
                      h.FieldByName("RECEIVED")->AsBoolean()});
    }
    h.SetFiltered(filtered);
    return rows;
  }
  std::vector<std::string> Folders() {
    std::vector<std::string> folders;
    TClientDataSet& t = sms->CDSTree;
    for (t.First(); !t.Eof(); t.Next()) folders.push_back(t.FieldByName("TREE")->AsString());
    return folders;
  }
  // Builds one peer-side part with a fixed sender and the Noon date; the type and the received
  // flag decide the default folder, and an empty tree leaves the folder to the load.
  static TPeerHistoryPart Part(const std::string& receiver, const std::string& type = "sms", bool received = false,
                               const std::string& tree = "") {
    TPeerHistoryPart p;
    p.sender = "491711111111";
    p.receiver = receiver;
    p.sentDate = Noon;
    p.smsType = type;
    p.received = received;
    p.tree = tree;
    return p;
  }
};

TEST_F(LoadSMSHistoryTest, TheServersHistoryReplacesTheUsersWithChainsJoinedAndDefaultFolders) {
  // The other profile's history stays; the logged-on user's old record goes.
  for (int id : {4712, 4711}) {
    TClientDataSet& h = sms->CDSSMSHistory;
    h.Append();
    h.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    h.FieldByName("QUEUE_IDS")->SetAsString("old");
    h.FieldByName("TREE")->SetAsString("Alt;");
    h.Post();
  }
  WithPeer([](TPeerStore& s) {
    TPeerHistoryService& history = PeerHistoryService(s);
    // Three parts chained by next queue id become one record: QUEUE_IDS "a,b,c," with one comma
    // per part, and the texts joined with single spaces.
    history.AddMessage(4711, {"a", "b", "c"}, {"Teil eins", "Teil zwei", "Teil drei"}, Part("491722222222"));
    // The user's own record keeps its own folder and its bare queue id "x", without the trailing
    // comma that joined records get.
    TPeerHistoryPart own = Part("491733333333", "sms", false, "Privat;");
    own.customerSms = true;
    own.nextQueueId = "zz";  // never followed for a record of the user's own
    own.queueId = "x";
    own.text = "Von Hand";
    history.parts[4711].push_back(own);
    // Its id "zz" is the own record's next queue id, yet it stays a record of its own; being
    // received and of kind birthday, it lands in the birthday folder.
    history.AddMessage(4711, {"zz"}, {"Alles Gute"}, Part("", "birthday", true));
    history.AddMessage(4711, {"e"}, {"Termin"}, Part("", "event"));
    history.AddMessage(4711, {"r"}, {"Hallo"}, Part("491744444444", "sms", true));
    history.AddMessage(4712, {"q"}, {"fremd"}, Part("491755555555"));
  });

  // The load must send exactly these three parameters, in this order.
  ASSERT_EQ(Run(50445), 0);
  EXPECT_EQ(Names(LastParams("LOAD_SMS_HISTORY")),
            (std::vector<std::string>{"email_address", "password", "my_version"}));
  const std::vector<Record> want = {
      {"a,b,c,", "Teil eins Teil zwei Teil drei", "491722222222", "Gesendete SMS;", "sms", false, false},
      {"x", "Von Hand", "491733333333", "Privat;", "sms", true, false},
      {"zz,", "Alles Gute", "", "Geburtstag Reminder;", "birthday", false, true},
      {"e,", "Termin", "", "Event Reminder;", "event", false, false},
      {"r,", "Hallo", "491744444444", "Empfangene SMS;", "sms", false, true},
  };
  EXPECT_EQ(History(), want);
  // With the filter off, the other profile's old record is still there: the five loaded records
  // plus one.
  EXPECT_EQ(History(true).size(), want.size() + 1);
  EXPECT_EQ(Folders(), (std::vector<std::string>{"Empfangene SMS;", "Event Reminder;", "Geburtstag Reminder;",
                                                 "Gesendete SMS;", "Privat;"}));
  // A fresh module reading the same data directory finds the same counts, so the load wrote both
  // the history and the folders to disk.
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  EXPECT_EQ(reloaded.CDSSMSHistory.RecordCount(), static_cast<int>(want.size()) + 1);
  // Five folders: the four default ones used above plus "Privat;" taken from the own record.
  EXPECT_EQ(reloaded.CDSTree.RecordCount(), 5);
}

TEST_F(LoadSMSHistoryTest, AnAnswerThatCannotBeReadLeavesTheHistoryAsItWas) {
  WithPeer([](TPeerStore& s) { PeerHistoryService(s).AddMessage(4711, {"a"}, {"eins"}, Part("4917")); });
  ASSERT_EQ(Run(50445), 0);
  const std::vector<Record> before = History();
  // The table lacks a column the load needs, so the whole answer is refused with 2002, even though
  // its one row could be read.
  Answer("LOAD_SMS_HISTORY", [](TCSDataString& a) {
    // The last row is fine; a column is missing altogether.
    AddTable(a, "history", {"queue_id", "next_queue_id", "sender", "customer_sms", "text", "received", "receiver",
                            "sent_date", "sms_type"},
             {{"n", "", "4917", "0", "neu", "0", "4918", "2024-05-10 12:00:00", "sms"}});
    return 0;
  });
  EXPECT_EQ(Run(50445), 2002);
  EXPECT_EQ(History(), before);
  // An answer without any table is refused the same way.
  Answer("LOAD_SMS_HISTORY", [](TCSDataString&) { return 0; });  // no table at all
  EXPECT_EQ(Run(50445), 2002);
  EXPECT_EQ(History(), before);
}

TEST_F(LoadSMSHistoryTest, ALongSmsSentThroughTheServiceComesBackAsOneRecordAndShowsInTheStatement) {
  TClientDataSet& r = sms->CDSSMSReceiver;
  r.Append();
  r.FieldByName("RECEIVER_ID")->SetAsInteger(1);
  r.FieldByName("RECEIVER_NAME")->SetAsString("Erika");
  r.FieldByName("RECEIVER_NUMBER")->SetAsString("+491722222222");
  r.FieldByName("ERROR_CODE")->SetAsInteger(-1);
  r.Post();
  sms->Kind = "sms";
  // 173 characters, long enough that the service sends them as more than one part.
  sms->Text = std::string(153, 'x') + std::string(20, 'y');
  sms->Sender = "+491711111111";
  sms->SendNow = true;
  ASSERT_EQ(Run(StatusSendSms), 0);

  ASSERT_EQ(Run(50445), 0);
  const std::vector<Record> history = History();
  ASSERT_EQ(history.size(), 1u);
  // The single space between the 153 x's and the 20 y's shows two parts joined, and the two commas
  // below count their two queue ids.
  EXPECT_EQ(history[0].text, std::string(153, 'x') + " " + std::string(20, 'y'));
  EXPECT_EQ(std::count(history[0].ids.begin(), history[0].ids.end(), ','), 2);
  // Sent as "+491722222222", the receiver comes back without the plus sign, in the form the
  // service keeps.
  EXPECT_EQ(history[0].receiver, "491722222222");
  EXPECT_EQ(history[0].tree, "Gesendete SMS;");

  // Status 50454 with year-month 202405 loads that month's credit changes; the send shows up once
  // and costs two part prices.
  sms->CreditChangesYearMonth = 202405;
  ASSERT_EQ(Run(50454), 0);
  TClientDataSet& t = sms->CDSCreditChanges;
  ASSERT_TRUE(t.Locate("CHANGE_COUNT", Variant(1)));
  EXPECT_EQ(t.FieldByName("REASON")->AsString(), "sms sent");
  EXPECT_EQ(t.FieldByName("CHANGE")->AsInteger(), -2 * PeerSmsPartPrice);
}

// The joining as a table of cases: parts (queue id, next queue id, own) and the records made.
struct JoinCase {
  const char* name;
  // Each tuple is queue id, next queue id, and whether the record is the user's own.
  std::vector<std::tuple<std::string, std::string, bool>> parts;
  std::vector<std::pair<std::string, std::string>> records;  // QUEUE_IDS, text
};

class JoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, EveryPartIsUsedOnceInOrder) {
  std::vector<TSMSHistoryPart> parts;
  for (const auto& [id, next, own] : GetParam().parts) {
    TSMSHistoryPart& p = parts.emplace_back();
    p.queueId = id;
    p.nextQueueId = next;
    p.customerSms = own;
    p.text = "t" + id;
    p.receiver = "r" + id;
  }
  std::vector<std::pair<std::string, std::string>> got;
  for (const TSMSHistoryMessage& m : JoinSMSHistoryParts(parts)) {
    got.emplace_back(m.queueIds, m.text);
    // The receiver (like the date, kind and folder) is the last part's.
    std::string ids = m.queueIds;
    if (!ids.empty() && ids.back() == ',') ids.pop_back();
    EXPECT_EQ(m.receiver, "r" + ids.substr(ids.rfind(',') == std::string::npos ? 0 : ids.rfind(',') + 1));
  }
  EXPECT_EQ(got, GetParam().records);
}

// A chain follows only the row directly after: in ChainBrokenByAnotherMessage, "a" points to "b"
// but "c" comes next, so all three stay apart; a next id that no following row has ends the chain
// (ChainCutAtTheEnd); own records never join, even when a next id names them; in the self-pointing
// case every following row matches "a", so all three join.
INSTANTIATE_TEST_SUITE_P(
    Chains, JoinTest,
    testing::Values(
        JoinCase{"ThreeChainedParts", {{"a", "b", false}, {"b", "c", false}, {"c", "", false}}, {{"a,b,c,", "ta tb tc"}}},
        JoinCase{"OneRow", {{"a", "", false}}, {{"a,", "ta"}}},
        JoinCase{"LastRowAfterAChain", {{"a", "b", false}, {"b", "", false}, {"c", "", false}}, {{"a,b,", "ta tb"}, {"c,", "tc"}}},
        JoinCase{"ChainBrokenByAnotherMessage",
                 {{"a", "b", false}, {"c", "", false}, {"b", "", false}},
                 {{"a,", "ta"}, {"c,", "tc"}, {"b,", "tb"}}},
        JoinCase{"ChainCutAtTheEnd", {{"a", "b", false}, {"b", "z", false}}, {{"a,b,", "ta tb"}}},
        JoinCase{"OwnRecordIsNeverJoined",
                 {{"x", "a", true}, {"a", "", false}, {"b", "x", false}, {"x", "", true}},
                 {{"x", "tx"}, {"a,", "ta"}, {"b,", "tb"}, {"x", "tx"}}},
        JoinCase{"AChainPointingAtItselfEnds", {{"a", "a", false}, {"a", "a", false}, {"a", "a", false}}, {{"a,a,a,", "ta ta ta"}}},
        JoinCase{"NoRows", {}, {}}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Event and birthday kinds choose their reminder folder whatever the direction; the kind match is
// case-sensitive, so "Birthday" falls through to the direction, and every other kind goes by the
// received flag.
TEST(DefaultHistoryFolderTest, ReminderKindsComeBeforeTheDirection) {
  EXPECT_EQ(DefaultHistoryFolder("event", true), "Event Reminder;");
  EXPECT_EQ(DefaultHistoryFolder("birthday", true), "Geburtstag Reminder;");
  EXPECT_EQ(DefaultHistoryFolder("sms", true), "Empfangene SMS;");
  EXPECT_EQ(DefaultHistoryFolder("logo", false), "Gesendete SMS;");
  EXPECT_EQ(DefaultHistoryFolder("Birthday", false), "Gesendete SMS;");
}

}  // namespace
