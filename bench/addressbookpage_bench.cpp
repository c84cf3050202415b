// The address book page over a large address book: 10,000 contacts and 200 distribution lists.
// Ours: the page's FillList, a part search typed letter by letter (the list refilled on every
// key, as the page does), and a click on the "Handy" column. Reference: the same rows read from
// an in-memory SQLite table (ORDER BY name, one LIKE query per key, ORDER BY the number) and
// filled into a plain QTreeWidget.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/timesreporter.h"
#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "platform/fieldvalue.h"
#include "platform/qtext.h"
#include "ui/account/frameaddressbook.h"
#include "ui/main/sortedlistview.h"

namespace {

// Together with the lists this gives 10,200 rows, the count both full-fill benchmarks check.
constexpr int ContactCount = 10000;
constexpr int ListCount = 200;
// Typed one letter after the other.
const std::string kSearch = "m\xFCller 012";

struct Entry {
  int Id;
  bool IsList;
  std::string Name, EMail, Cell, Home, Work;
  TDateTime Birthday;
};

// Built once with seed 7. The name takes first[i % 8] and last[(i / 8) % 5], so i = 8 gives "Anna
// Schmidt 00008". Only indices where (i / 8) % 5 is 0 carry the surname the search looks for.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    static const char* const first[] = {"Anna", "Bernd", "Carla", "Dieter", "Eva", "Frank", "Gabi", "Heinz"};
    static const char* const last[] = {"M\xFCller", "Schmidt", "Meier", "Schulz", "Wagner"};
    std::mt19937 random(7);
    std::vector<Entry> out;
    for (int i = 0; i < ContactCount; ++i) {
      char name[64], cell[32], home[32];
      std::snprintf(name, sizeof name, "%s %s %05d", first[i % 8], last[(i / 8) % 5], i);
      std::snprintf(cell, sizeof cell, "017%d %07u", static_cast<int>(random() % 10),
                    static_cast<unsigned>(random() % 10000000));
      std::snprintf(home, sizeof home, "0%d %06u", 30 + static_cast<int>(random() % 60),
                    static_cast<unsigned>(random() % 1000000));
      TDateTime birthday = 0;
      // Every third contact gets a birthday, and those with i % 21 == 0 get an unknown year. i = 3
      // gives the values 4, 4 and 1953. The others keep 0, which the fixtures read as "no
      // birthday".
      if (i % 3 == 0) TryEncodeBirthday({1 + i % 28, 1 + i % 12, i % 7 == 0 ? UnknownBirthYear : 1950 + i % 50}, birthday);
      // Every fourth contact gets the same work number; the rest leave it empty.
      out.push_back({i + 1, false, name, "kontakt" + std::to_string(i) + "@example.de", cell, home,
                     i % 4 == 0 ? std::string("069 1234") : std::string(), birthday});
    }
    // The lists take ids 10001 to 10200, right after the contacts, and have no e-mail or phone
    // numbers.
    for (int l = 0; l < ListCount; ++l)
      out.push_back({ContactCount + l + 1, true, "Verteiler " + std::to_string(l), {}, {}, {}, {}, 0});
    return out;
  }();
  return entries;
}

// ---- Ours ----------------------------------------------------------------------------------------

struct OursFixture {
  TDataModuleAddresses module{"", nullptr};
  std::unique_ptr<TFrameAddressBook> page;
  OursFixture() {
    // Set before the page is created further down, the fixture's module becomes the address data
    // module the code reads through this global.
    DataModuleAddresses = &module;
    TClientDataSet& t = module.CDSAddressBook;
    t.CreateDataSet();
    for (const Entry& e : Entries()) {
      t.Append();
      t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(e.Id);
      t.FieldByName("TYPE")->SetAsString(e.IsList ? "L" : "C");
      t.FieldByName("NAME")->SetAsString(e.Name);
      t.FieldByName("EMAIL_ADDRESS")->SetAsString(e.EMail);
      t.FieldByName("CELL_PHONE")->SetAsString(e.Cell);
      t.FieldByName("HOME_PHONE")->SetAsString(e.Home);
      t.FieldByName("WORK_PHONE")->SetAsString(e.Work);
      if (e.Birthday != 0) t.FieldByName("BIRTHDAY")->SetAsDateTime(e.Birthday);
      if (e.IsList) {
        std::string members;
        // Twenty member ids per list, spread over the contacts. For list 10001 and m = 0, 10001 ×
        // 37 = 370037, and 370037 % 10000 + 1 = 38.
        for (int m = 0; m < 20; ++m) members += std::to_string(1 + (e.Id * 37 + m * 101) % ContactCount) + ";";
        t.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(members);
      }
      t.Post();
    }
    module.CurrentCustomerId = -1;
    // The filter uses the same -1 as CurrentCustomerId.
    t.SetFilter("CUSTOMER_ID = -1");
    t.SetFiltered(true);
    page = std::make_unique<TFrameAddressBook>();
    page->resize(636, 335);
  }
};

// One page shared by the three "Ours" benchmarks and built on first use. Because a search leaves
// rows hidden, the benchmarks clear the search field before and after they run.
OursFixture& Ours() {
  static OursFixture fixture;
  return fixture;
}

void BM_FillListOurs(benchmark::State& state) {
  OursFixture& f = Ours();
  // An empty search, so FillList shows every row and the count check can expect 10,200.
  f.page->ENameSearch->clear();
  for (auto _ : state) f.page->FillList();
  if (f.page->LVAddressBook->topLevelItemCount() != ContactCount + ListCount) state.SkipWithError("wrong row count");
}

void BM_PartSearchOurs(benchmark::State& state) {
  OursFixture& f = Ours();
  int rows = 0;
  for (auto _ : state) {
    f.page->ENameSearch->clear();
    // Each prefix of the search is set in turn, "m", then "m" and the next letter, and so on. The
    // count is read after the last letter.
    for (std::size_t n = 1; n <= kSearch.size(); ++n) f.page->ENameSearch->setText(ToQString(kSearch.substr(0, n)));
    rows = f.page->LVAddressBook->topLevelItemCount();
  }
  f.page->ENameSearch->clear();
  if (rows == 0) state.SkipWithError("the search found nothing");
}

void BM_SortOurs(benchmark::State& state) {
  OursFixture& f = Ours();
  // The sort is run over a freshly filled, complete list. Column 2 is the one the header calls
  // "Handy".
  f.page->FillList();
  for (auto _ : state) f.page->LVAddressBook->SortByColumn(2);
}

// ---- Reference -----------------------------------------------------------------------------------

struct PlainFixture {
  sqlite3* db = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* like = nullptr;
  sqlite3_stmt* byCell = nullptr;
  QTreeWidget list;
  PlainFixture() {
    // Column 0 holds the name. Columns 1 to 5 hold e-mail, cell, home, work and birthday, as the
    // page shows them.
    list.setColumnCount(6);
    list.resize(460, 175);
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE book(id INTEGER, type TEXT, name TEXT, name_low TEXT, email TEXT, cell TEXT, "
                 "home TEXT, work TEXT, birthday TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const Entry& e : Entries()) {
      // The birthday is stored as the text BirthdayText makes of it, so the filled list shows the
      // same text.
      const std::string low = LowerCase1252(e.Name), birthday = BirthdayText(e.Birthday);
      sqlite3_bind_int(insert, 1, e.Id);
      sqlite3_bind_text(insert, 2, e.IsList ? "L" : "C", -1, SQLITE_TRANSIENT);
      const std::string* texts[] = {&e.Name, &low, &e.EMail, &e.Cell, &e.Home, &e.Work, &birthday};
      // The seven texts fill parameters 3 to 9, after the id and the type.
      for (int c = 0; c < 7; ++c) sqlite3_bind_text(insert, 3 + c, texts[c]->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The name index serves the ORDER BY name of the full and the search queries.
    sqlite3_exec(db, "COMMIT; CREATE INDEX book_name ON book(name);", nullptr, nullptr, nullptr);
    const char* columns = "SELECT id, type, name, email, cell, home, work, birthday FROM book ";
    sqlite3_prepare_v2(db, (std::string(columns) + "ORDER BY name").c_str(), -1, &all, nullptr);
    // The typed text is wrapped in '%' on both sides, so it matches anywhere in the lowered name.
    sqlite3_prepare_v2(db, (std::string(columns) + "WHERE name_low LIKE '%' || ? || '%' ORDER BY name").c_str(), -1,
                       &like, nullptr);
    sqlite3_prepare_v2(db, (std::string(columns) + "ORDER BY cell").c_str(), -1, &byCell, nullptr);
  }
  ~PlainFixture() {
    for (sqlite3_stmt* s : {all, like, byCell}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  static QString Column(sqlite3_stmt* s, int c) {
    return ToQString(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
  }
  // The rows of the statement into the list, as the page fills its own.
  void Fill(sqlite3_stmt* s) {
    list.setUpdatesEnabled(false);
    // clear() deletes the previous items, so each fill starts empty, as a refill of the page does.
    list.clear();
    QList<QTreeWidgetItem*> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, Column(s, 2));
      // The id goes into the user role of column 0, next to the name.
      item->setData(0, Qt::UserRole, sqlite3_column_int(s, 0));
      // List columns 1 to 5 take statement columns 3 to 7.
      for (int c = 1; c <= 5; ++c) item->setText(c, Column(s, 2 + c));
      rows.push_back(item);
    }
    // The statement is reset so the next Fill can step it from the start again.
    sqlite3_reset(s);
    // All rows are added in one call while updates are off.
    list.addTopLevelItems(rows);
    list.setUpdatesEnabled(true);
  }
};

PlainFixture& Plain() {
  static PlainFixture fixture;
  return fixture;
}

void BM_FillListPlain(benchmark::State& state) {
  PlainFixture& f = Plain();
  for (auto _ : state) f.Fill(f.all);
  if (f.list.topLevelItemCount() != ContactCount + ListCount) state.SkipWithError("wrong row count");
}

void BM_PartSearchPlain(benchmark::State& state) {
  PlainFixture& f = Plain();
  // The stored names are lowered, so the search text is lowered once, outside the loop.
  const std::string lowered = LowerCase1252(kSearch);
  int rows = 0;
  for (auto _ : state) {
    // The full fill stands for the cleared search field. Then one LIKE query and one refill run
    // per typed prefix.
    f.Fill(f.all);
    for (std::size_t n = 1; n <= lowered.size(); ++n) {
      const std::string typed = lowered.substr(0, n);
      sqlite3_bind_text(f.like, 1, typed.c_str(), -1, SQLITE_TRANSIENT);
      f.Fill(f.like);
    }
    rows = f.list.topLevelItemCount();
  }
  if (rows == 0) state.SkipWithError("the search found nothing");
}

void BM_SortPlain(benchmark::State& state) {
  PlainFixture& f = Plain();
  // The reference "sort" runs the query ordered by cell again and refills the list, while ours
  // sorts the list it already has.
  for (auto _ : state) f.Fill(f.byCell);
}

BENCHMARK(BM_FillListOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartSearchOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartSearchPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Without a display platform set, Qt is told to use offscreen, so the widgets can be created
  // with no screen. setenv comes from POSIX.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The application object must exist before the fixtures create their widgets on first use.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%d contacts and %d lists on the address book page (below 1: we are faster)\n", ContactCount,
              ListCount);
  const std::pair<const char*, const char*> pairs[] = {{"FillList", "full fill"},
                                                       {"PartSearch", "part search, letter by letter"},
                                                       {"Sort", "column click (Handy)"}};
  for (const auto& [what, label] : pairs) {
    // The names are put together from each pair: "FillList" looks up BM_FillListOurs and
    // BM_FillListPlain.
    const auto ours = reporter.Times.find(std::string("BM_") + what + "Ours");
    const auto plain = reporter.Times.find(std::string("BM_") + what + "Plain");
    // A pair missing a time, or a reference time of zero, prints no line.
    if (ours != reporter.Times.end() && plain != reporter.Times.end() && plain->second > 0)
      std::printf("  %-32s ours:SQLite+QTreeWidget %8.3f\n", label, ours->second / plain->second);
  }
  return 0;
}
