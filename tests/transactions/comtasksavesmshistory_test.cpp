/*
 * Tests the save of the SMS history: only changed records go to the service, in table order,
 * inside a table that always has the same nine columns. SetUp loads a two-part and a one-part
 * message from the peer, so the history holds "a,b," and "c,". The tests then edit those records,
 * run the save and read back what was sent through SentTable.
 */
#include "transactions/comtasksavesmshistory.h"

#include "tests/transactions/creditfixture.h"

namespace {

class SaveSMSHistoryTest : public CreditFixture {
protected:
  void SetUp() override {
    CreditFixture::SetUp();
    WithPeer([](TPeerStore& s) {
      TPeerHistoryPart common;
      common.sender = "491711111111";
      common.receiver = "491722222222";
      common.sentDate = Noon;
      PeerHistoryService(s).AddMessage(4711, {"a", "b"}, {"Teil eins", "Teil zwei"}, common);
      PeerHistoryService(s).AddMessage(4711, {"c"}, {"Kurz"}, common);
    });
    EXPECT_EQ(Run(50445), 0);
  }
  TCSTable SentTable() { return Param(LastParams("SAVE_SMS_HISTORY"), "history").AsTable(); }
  bool Locate(const std::string& ids) { return sms->CDSSMSHistory.Locate("QUEUE_IDS", Variant(ids)); }
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    TClientDataSet& h = sms->CDSSMSHistory;
    for (h.First(); !h.Eof(); h.Next()) ids.push_back(h.FieldByName("QUEUE_IDS")->AsString() + "@" + h.FieldByName("TREE")->AsString());
    return ids;
  }
};

// The nine columns the save must send, in this order.
const std::vector<std::string> kColumns = {"queue_ids", "customer_sms", "received", "sms_sender", "receiver",
                                           "sms_text",  "sent_date",    "tree",     "delete"};

TEST_F(SaveSMSHistoryTest, WithoutChangesTheTableGoesWithItsColumnsAndNoRows) {
  ASSERT_EQ(Run(50447), 0);
  EXPECT_EQ(Names(LastParams("SAVE_SMS_HISTORY")),
            (std::vector<std::string>{"email_address", "password", "history", "my_version"}));
  TCSTable table = SentTable();
  EXPECT_EQ(table.RowCount(), 0);
  ASSERT_EQ(table.ColumnCount(), 9);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(table.GetColumnName(c), kColumns[static_cast<std::size_t>(c)]);
}

TEST_F(SaveSMSHistoryTest, ChangedRecordsGoInTableOrderAndTheServersOwnWithoutTheirMessage) {
  TClientDataSet& h = sms->CDSSMSHistory;
  ASSERT_TRUE(Locate("a,b,"));
  h.Edit();
  h.FieldByName("TREE")->SetAsString("Archiv;");
  h.Post();
  ASSERT_TRUE(Locate("c,"));
  h.Edit();
  h.FieldByName("DELETE")->SetAsBoolean(true);
  h.Post();
  h.Append();  // entered by hand
  h.FieldByName("CUSTOMER_SMS")->SetAsBoolean(true);
  h.FieldByName("RECEIVED")->SetAsBoolean(true);
  h.FieldByName("SMS_SENDER")->SetAsString("Oma");
  h.FieldByName("RECEIVER")->SetAsString("491711111111");
  h.FieldByName("SMS_TEXT")->SetAsString("Kommst du <heute>?");
  h.FieldByName("SENT_DATE")->SetAsDateTime(EncodeDateTime(2024, 5, 9, 18, 30, 0, 0));
  h.FieldByName("TREE")->SetAsString("Privat;");
  h.FieldByName("CHANGED")->SetAsBoolean(true);
  h.Post();

  ASSERT_EQ(Run(50447), 0);
  TCSTable table = SentTable();
  ASSERT_EQ(table.RowCount(), 3);
  auto cells = [&](int row) {
    std::vector<std::string> values;
    for (int c = 0; c < 9; ++c) values.push_back(table.GetCellAt(row, c).Value);
    return values;
  };
  // A record that came from the service sends only its ids, flags, folder and delete mark; sender,
  // receiver, text and date stay empty.
  EXPECT_EQ(cells(0), (std::vector<std::string>{"a,b,", "0", "", "", "", "", "", "Archiv;", "0"}));
  EXPECT_EQ(cells(1), (std::vector<std::string>{"c,", "0", "", "", "", "", "", "Gesendete SMS;", "1"}));
  // A record entered by hand goes in full with an empty queue id; '<' and '>' are escaped with a
  // backslash and the date goes out as "YYYY-MM-DD hh:mm:ss".
  EXPECT_EQ(cells(2), (std::vector<std::string>{"", "1", "1", "Oma", "491711111111", "Kommst du \\<heute\\>?",
                                                "2024-05-09 18:30:00", "Privat;", "0"}));
  // The save itself changes nothing here: the organizer clears and deletes after it.
  ASSERT_TRUE(Locate("c,"));
  EXPECT_TRUE(h.FieldByName("CHANGED")->AsBoolean());

  // What the service kept comes back with the next load.
  ASSERT_EQ(Run(50445), 0);
  // The deleted "c," is gone and the hand entry comes back under a queue id that the peer gave it.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"a,b,@Archiv;", "90001@Privat;"}));
  ASSERT_TRUE(Locate("90001"));
  EXPECT_EQ(h.FieldByName("SMS_TEXT")->AsString(), "Kommst du <heute>?");
  EXPECT_TRUE(h.FieldByName("RECEIVED")->AsBoolean());
}

}  // namespace
