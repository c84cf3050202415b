/*
 * Checks the credit statement task (50454). It sends the requested year-month, and for that month
 * replaces only the logged-on customer's rows in the SMS module's change table. It puts a month
 * total before the changes and numbers the changes in answer order. A year-month of -1 takes only
 * the registration date into the customer record. An answer with no rows or missing columns is
 * refused with 2002 and changes nothing.
 */
#include "transactions/comtaskloadcreditchanges.h"

#include "tests/transactions/creditfixture.h"

namespace {

class LoadCreditChangesTest : public CreditFixture {
protected:
  // One statement record; the defaulted comparison lets whole statements be checked with a single
  // EXPECT_EQ.
  struct Row {
    int customerId, change;
    std::string reason;
    TDateTime date;
    int yearMonth, count;
    bool operator==(const Row&) const = default;
  };
  // The credit-change table as filtered (or all of it), in table order.
  std::vector<Row> Statement(bool all = false) {
    TClientDataSet& t = sms->CDSCreditChanges;
    const bool filtered = t.Filtered();
    if (all) t.SetFiltered(false);
    std::vector<Row> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({t.FieldByName("CUSTOMER_ID")->AsInteger(), t.FieldByName("CHANGE")->AsInteger(),
                      t.FieldByName("REASON")->AsString(), t.FieldByName("CHANGE_DATE")->AsDateTime(),
                      t.FieldByName("YEAR_MONTH")->AsInteger(), t.FieldByName("CHANGE_COUNT")->AsInteger()});
    t.SetFiltered(filtered);
    return rows;
  }
  void AnswerChanges(const std::vector<std::vector<std::string>>& rows) {
    // Each row gives reason, change and date as text, in the answer's column order.
    Answer("LOAD_CREDIT_CHANGES", [rows](TCSDataString& a) {
      AddTable(a, "changes", {"reason", "change", "date"}, rows);
      return 0;
    });
  }
  // A statement record of the other profile on this computer.
  void AddOtherCustomersChange() {
    // Customer 4712's May record must survive every statement load for 4711.
    TClientDataSet& t = sms->CDSCreditChanges;
    t.Append();
    t.FieldByName("CUSTOMER_ID")->SetAsInteger(4712);
    t.FieldByName("CHANGE")->SetAsInteger(7);
    t.FieldByName("CHANGE_DATE")->SetAsDateTime(Noon);
    t.FieldByName("YEAR_MONTH")->SetAsInteger(202405);
    t.FieldByName("CHANGE_COUNT")->SetAsInteger(0);
    t.Post();
  }
  static TDateTime Date(int y, int m, int d, int h = 0) { return EncodeDateTime(y, m, d, h, 0, 0, 0); }
};

TEST_F(LoadCreditChangesTest, TheMonthsTotalComesFirstAndEachChangeKeepsItsOwnMonth) {
  AddOtherCustomersChange();
  AnswerChanges({{"<cc2>", "100", "2024-05-03 10:00:00"},
                 {"sms sent", "-15", "2024-04-30 23:00:00"},
                 {"logo", "-20", "2024-05-09 08:00:00"}});
  sms->CreditChangesYearMonth = 202405;
  ASSERT_EQ(Run(50454), 0);
  EXPECT_EQ(Names(LastParams("LOAD_CREDIT_CHANGES")),
            (std::vector<std::string>{"email_address", "password", "year_month", "my_version"}));
  EXPECT_EQ(Param(LastParams("LOAD_CREDIT_CHANGES"), "year_month").AsInteger(), 202405);
  // The total comes first, with 65 = 100 - 15 - 20, no reason, the first of the month and count 0.
  // The changes follow with counts 1 to 3, and the April 30 change keeps 202404.
  const std::vector<Row> want = {{4711, 65, "", Date(2024, 5, 1), 202405, 0},
                                 {4711, 100, "<cc2>", Date(2024, 5, 3, 10), 202405, 1},
                                 {4711, -15, "sms sent", Date(2024, 4, 30, 23), 202404, 2},
                                 {4711, -20, "logo", Date(2024, 5, 9, 8), 202405, 3}};
  EXPECT_EQ(Statement(), want);

  // The next month replaces the statement; the other profile's stays, and the file is saved.
  AnswerChanges({});
  sms->CreditChangesYearMonth = 202412;
  ASSERT_EQ(Run(50454), 0);
  // An empty month still gets a total row of 0, dated the first of that month.
  EXPECT_EQ(Statement(), (std::vector<Row>{{4711, 0, "", Date(2024, 12, 1), 202412, 0}}));
  // Two rows remain: 4712's and the new December total, so 4711's May rows were replaced.
  EXPECT_EQ(Statement(true).size(), 2u);
  TDataModuleSMS reloaded(collection->DataDir, nullptr);
  reloaded.LoadAll();
  EXPECT_EQ(reloaded.CDSCreditChanges.RecordCount(), 2);
}

TEST_F(LoadCreditChangesTest, MinusOneAsksForTheRegistrationDateOnly) {
  // The real handler is kept so it can answer from the peer's ledger after the fixed answer has
  // been used.
  const TPeerStore::THandler original = peer.Store().Handler("LOAD_CREDIT_CHANGES");
  AnswerChanges({{"<cc2>", "100", "2024-05-03 10:00:00"}});
  sms->CreditChangesYearMonth = 202405;
  ASSERT_EQ(Run(50454), 0);
  const std::vector<Row> before = Statement();

  WithPeer([](TPeerStore& s) { PeerLedger(s).registered[4711] = EncodeDateTime(2023, 2, 14, 9, 30, 0, 0); });
  peer.Store().SetHandler("LOAD_CREDIT_CHANGES", original);
  sms->CreditChangesYearMonth = -1;
  // With -1 the REGISTER_DATE comes from the ledger's 2023-02-14 09:30, and the statement loaded
  // before stays the same.
  ASSERT_EQ(Run(50454), 0);
  EXPECT_EQ(Param(LastParams("LOAD_CREDIT_CHANGES"), "year_month").AsInteger(), -1);
  EXPECT_EQ(DataModuleCust->CDSCustomer.FieldByName("REGISTER_DATE")->AsDateTime(),
            EncodeDateTime(2023, 2, 14, 9, 30, 0, 0));
  EXPECT_EQ(Statement(), before);

  // Without a first row there is no date to take.
  AnswerChanges({});
  EXPECT_EQ(Run(50454), 2002);
  EXPECT_EQ(DataModuleCust->CDSCustomer.FieldByName("REGISTER_DATE")->AsDateTime(),
            EncodeDateTime(2023, 2, 14, 9, 30, 0, 0));
}

TEST_F(LoadCreditChangesTest, AnUnreadableRowLeavesTheStatementAsItWas) {
  AnswerChanges({{"<cc2>", "100", "2024-05-03 10:00:00"}});
  sms->CreditChangesYearMonth = 202405;
  ASSERT_EQ(Run(50454), 0);
  const std::vector<Row> before = Statement();
  Answer("LOAD_CREDIT_CHANGES", [](TCSDataString& a) {
    AddTable(a, "changes", {"date", "change"}, {{"2024-05-04 10:00:00", "5"}});  // no reason
    return 0;
  });
  // The table lacks the reason column, so the answer is refused and the earlier statement is kept.
  EXPECT_EQ(Run(50454), 2002);
  EXPECT_EQ(Statement(), before);
}

}  // namespace
