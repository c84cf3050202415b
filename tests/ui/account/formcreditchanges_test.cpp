// The account statement against the local service peer: months, the month's changes, the
// interval, the saved file and the printout.
#include "ui/account/formcreditchanges.h"

#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <QPushButton>
#include <QRadioButton>

#include "platform/atomicfile.h"
#include "platform/filedialog.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "tests/support/pdftext.h"
#include "tests/ui/account/myaccountfixture.h"
#include "tools/peerledger.h"
#include "ui/account/formcreditchangesoverview.h"
#include "ui/main/sortedlistview.h"

namespace {

// 2024-05-10 12:00.
constexpr TDateTime Noon = 45422.5;

// Fixture for the account statement, with the overview and the month dialog driven by queued
// scripts against the local peer.
class StatementTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    // Today is fixed at 10 May 2024, so the current month is 202405 and May has 31 selectable
    // days.
    SetNowFunction([] { return Noon; });
    sms->LoadAll();
    peer.Store().WithLock([](TPeerStore& s) { s.FindById(4711)->confirmed = true; });
  }

  void TearDown() override {
    // Choosers and the clock are reset, so a later test does not save, print or date through this
    // test's hooks.
    SetPrintChooser(nullptr);
    SetFileChooser(nullptr);
    SetNowFunction(nullptr);
    MyAccountFixture::TearDown();
  }

  // Sixty changes in May 2024, six a day from the 1st to the 10th, 08:00 on a minute apart.
  void BookSixtyChanges() {
    // The reasons and changes repeat every six entries, and amounts are in tenths, as the rows
    // show: -15 shows as -1.5 and 1000 as +100.0.
    const char* const reasons[] = {"sms sent", "<cc2>", "Gutschrift", "logo", "<0190-5E>", "SMS"};
    const int changes[] = {-15, 1000, 50, -20, 900, -15};
    peer.Store().WithLock([&](TPeerStore& s) {
      TPeerLedger& ledger = PeerLedger(s);
      // With registration on 15 Dec 2023, the overview lists six months from 2023/12 to 2024/05.
      ledger.registered[4711] = EncodeDate(2023, 12, 15);
      // i / 6 gives the day and i the minute: i = 0 is 01.05 08:00 and i = 59 is 10.05 08:59. Each
      // day sums to 1900, so the month totals 19000 tenths, shown as +1900.0.
      for (int i = 0; i < 60; ++i)
        ledger.Statement(4711).push_back(
            {EncodeDateTime(2024, 5, 1 + i / 6, 8, i, 0, 0), changes[i % 6], reasons[i % 6]});
    });
  }

  // Appends a row to the local credit-change cache; yearMonth is yyyymm, and a row with count 0
  // stands as the month's summary in the test that follows.
  void AddCachedRow(int customerId, int yearMonth, int count, int change, TDateTime date) {
    TClientDataSet& t = sms->CDSCreditChanges;
    t.Append();
    t.FieldByName("CUSTOMER_ID")->SetAsInteger(customerId);
    t.FieldByName("CHANGE")->SetAsInteger(change);
    t.FieldByName("CHANGE_DATE")->SetAsDateTime(date);
    t.FieldByName("YEAR_MONTH")->SetAsInteger(yearMonth);
    t.FieldByName("CHANGE_COUNT")->SetAsInteger(count);
    t.Post();
  }

  // Only the in-memory customer record is changed; nothing is saved.
  void SetRegistered(TDateTime date) {
    cust->CDSCustomer.Edit();
    cust->CDSCustomer.FieldByName("REGISTER_DATE")->SetAsDateTime(date);
    cust->CDSCustomer.Post();
  }

  // Collects every cell's text row by row, as the list shows it.
  static std::vector<std::vector<std::string>> Rows(const TSortedListView* list) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      std::vector<std::string> cells;
      for (int c = 0; c < list->columnCount(); ++c) cells.push_back(TSortedListView::Text(list->topLevelItem(i), c));
      rows.push_back(cells);
    }
    return rows;
  }

  // The year_month parameter of every LOAD_CREDIT_CHANGES request, in the order the requests were
  // sent.
  std::vector<int> MonthsAsked() const {
    std::vector<int> months;
    for (const TPeerRequest& r : ServiceRequests())
      if (r.command == "LOAD_CREDIT_CHANGES") months.push_back(std::stoi(Value(r.params, "year_month")));
    return months;
  }
};

TEST_F(StatementTest, TheCurrentMonthIsLoadedAndShownSavedAndPrinted) {
  BookSixtyChanges();
  // Another profile's statement on this computer stays out of sight.
  AddCachedRow(4712, 202405, 0, 777, EncodeDate(2024, 5, 1));
  AddCachedRow(4712, 202405, 1, 777, EncodeDate(2024, 5, 3));
  const std::string saved = (dir / "Kontoauszug.txt").string();
  const std::string pdf = (dir / "statement.pdf").string();

  Answer<TFormCreditChangesOverview>("TFormCreditChangesOverview", [&](TFormCreditChangesOverview& o) {
    const std::string notLoaded = "nicht geladen";
    EXPECT_EQ(Rows(o.LVMonths), (std::vector<std::vector<std::string>>{{"2024 / 05", notLoaded, notLoaded},
                                                                       {"2024 / 04", notLoaded, notLoaded},
                                                                       {"2024 / 03", notLoaded, notLoaded},
                                                                       {"2024 / 02", notLoaded, notLoaded},
                                                                       {"2024 / 01", notLoaded, notLoaded},
                                                                       {"2023 / 12", notLoaded, notLoaded}}));
    // Newest month first, and it is preselected.
    EXPECT_EQ(o.LVMonths->currentItem(), o.LVMonths->topLevelItem(0));

    Answer<TFormCreditChanges>("TFormCreditChanges", [&](TFormCreditChanges& d) {
      const auto rows = Rows(d.LVChanges);
      ASSERT_EQ(rows.size(), 60u);
      EXPECT_EQ(rows[0], (std::vector<std::string>{"01.05.2024", "08:00:00", "SMS versendet", "-1.5"}));
      EXPECT_EQ(rows[1], (std::vector<std::string>{"01.05.2024", "08:01:00", "Credits per Kreditkarte erworben", "+100.0"}));
      EXPECT_EQ(rows[2][2], "Gutschrift");
      EXPECT_EQ(d.CBFrom->count(), 31);
      EXPECT_EQ(FromQString(d.CBTo->currentText()), "31.");
      // The day range is disabled while the whole month is chosen.
      EXPECT_FALSE(d.CBFrom->isEnabled());

      // One day: from the 3rd up to the 3rd.
      d.RBSome->click();
      EXPECT_TRUE(d.CBFrom->isEnabled());
      // Index 2 is the 3rd, and i / 6 == 2 gives i from 12 to 17, so six rows from 08:12 to 08:17.
      d.CBFrom->setCurrentIndex(2);
      d.CBTo->setCurrentIndex(2);
      d.CBFromToChange();
      EXPECT_EQ(d.LVChanges->topLevelItemCount(), 6);

      SetFileChooser(ChooseFile(saved));
      {
        std::ofstream old(saved, std::ios::binary);
        // The older file is longer than the new statement, so a byte-exact match shows that no
        // tail of it remains.
        old << "an older statement, longer than the new one will be " << std::string(2000, '.');
      }
      d.BtnSave->click();
      std::string bytes;
      ASSERT_TRUE(ReadWholeFile(saved, bytes));
      // Lines end in CR LF, and the reason column is padded to a fixed width.
      EXPECT_EQ(bytes,
                "Quorvel Kontoauszug\r\n"
                "=======================\r\n"
                "\r\n"
                "Datum       Uhrzeit   Grund                                         \xC4nderung\r\n"
                "----------------------------------------------------------------------------\r\n"
                "03.05.2024  08:12:00  SMS versendet                                 -1.5\r\n"
                "03.05.2024  08:13:00  Credits per Kreditkarte erworben              +100.0\r\n"
                "03.05.2024  08:14:00  Gutschrift                                    +5.0\r\n"
                "03.05.2024  08:15:00  Logo versendet.                               -2.0\r\n"
                "03.05.2024  08:16:00  90 Credits per 0190-Nummer gekauft            +90.0\r\n"
                "03.05.2024  08:17:00  SMS versendet                                 -1.5\r\n");

      // A place that cannot be written is named, and nothing is left there.
      SetFileChooser(ChooseFile((dir / "no-such-folder" / "k.txt").string()));
      TestDialogs().Expect(IDOK, "Der Kontoauszug konnte nicht gespeichert werden");
      d.BtnSave->click();
      // A failed save leaves no folder behind.
      EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));

      d.RBAll->click();
      EXPECT_EQ(d.LVChanges->topLevelItemCount(), 60);
      // The print check runs only where PDF tools are installed.
      if (PdfToolsInstalled()) {
        SetPrintChooser(PrintToPdfFile(pdf));
        d.BtnPrint->click();
        ASSERT_EQ(PdfPageCount(pdf), 2);
        for (int page = 1; page <= 2; ++page) {
          EXPECT_EQ(PdfPageOrientation(pdf, page), "portrait");
          EXPECT_NE(PdfPageText(pdf, page).find("Quorvel Kontoauszug - Seite " + std::to_string(page)),
                    std::string::npos);
        }
        // 54 rows fit a page; the last six go on the second.
        const std::string second = PdfPageText(pdf, 2);
        EXPECT_NE(second.find("10.05.2024"), std::string::npos);
        EXPECT_EQ(second.find("09.05.2024"), std::string::npos);
      }
      d.BtnClose->click();
    });
    o.BtnOk->click();
    // The loaded month now shows its count and turnover.
    EXPECT_EQ(Rows(o.LVMonths)[0], (std::vector<std::string>{"2024 / 05", "60", "+1900.0"}));
    EXPECT_EQ(Rows(o.LVMonths)[1][1], notLoaded);
    o.BtnCancel->click();
  });
  TFormCreditChangesOverview overview;
  overview.LoadAndShow();
  // The registration first, then the current month.
  EXPECT_EQ(MonthsAsked(), (std::vector<int>{-1, 202405}));
  EXPECT_EQ(Reread()->CDSCustomer.FieldByName("REGISTER_DATE")->AsDateTime(), EncodeDate(2023, 12, 15));
}

TEST_F(StatementTest, AnEarlierMonthHeldHereIsNotAskedForAgain) {
  // Registration on 2 March gives three months, March to May.
  SetRegistered(EncodeDate(2024, 3, 2));
  // April holds its summary row only.
  AddCachedRow(4711, 202404, 0, 0, EncodeDate(2024, 4, 1));
  Answer<TFormCreditChangesOverview>("TFormCreditChangesOverview", [&](TFormCreditChangesOverview& o) {
    EXPECT_EQ(Rows(o.LVMonths), (std::vector<std::vector<std::string>>{{"2024 / 05", "nicht geladen", "nicht geladen"},
                                                                       {"2024 / 04", "0", "0.0"},
                                                                       {"2024 / 03", "nicht geladen", "nicht geladen"}}));
    o.LVMonths->setCurrentItem(o.LVMonths->topLevelItem(1));
    Answer<TFormCreditChanges>("TFormCreditChanges", [](TFormCreditChanges& d) {
      EXPECT_EQ(d.LVChanges->topLevelItemCount(), 0);
      // April has 30 days.
      EXPECT_EQ(d.CBTo->count(), 30);
      d.BtnClose->click();
    });
    o.BtnOk->click();
    o.BtnCancel->click();
  });
  TFormCreditChangesOverview overview;
  overview.LoadAndShow();
  EXPECT_TRUE(MonthsAsked().empty());
}

TEST_F(StatementTest, ARegistrationAfterTheCurrentMonthListsNothingAndAFailedLoadOpensNothing) {
  // A registration after the current month leaves the month list empty.
  SetRegistered(EncodeDate(2024, 6, 1));
  Answer<TFormCreditChangesOverview>("TFormCreditChangesOverview", [](TFormCreditChangesOverview& o) {
    EXPECT_EQ(o.LVMonths->topLevelItemCount(), 0);
    o.BtnOk->click();  // nothing chosen: no statement opens
    o.BtnCancel->click();
  });
  TFormCreditChangesOverview overview;
  overview.LoadAndShow();

  // The month cannot be loaded: the error, and no statement.
  peer.Store().SetHandler("LOAD_CREDIT_CHANGES", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  TFormCreditChanges statement;
  statement.LoadFromServer(202405);
  EXPECT_FALSE(statement.LoadedFromServer);
}

}  // namespace
