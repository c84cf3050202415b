// The organizer with a history of 100,000 rows, 10,000 contacts and 300 user folders.
// Opening the largest folder (listed with address-book names and sorted by date), beside a plain
// QTreeWidget filled with the same texts and sorted by Qt (paired runs; goal: at most 2x); switching to a small
// folder, beside a SQLite query of its rows from an indexed table, and (paired runs) beside the
// same query filled into a plain QTreeWidget (goal: at most 2x); building the tree.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulesms.h"
#include "foundation/phonenumber.h"
#include "homegermany.h"
#include "median.h"
#include "platform/dateformat.h"
#include "platform/fieldvalue.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/frorganizer.h"

namespace {

// Every history row and both sides of each comparison derive from these three sizes; main prints
// them beside the figures.
constexpr int HistoryRows = 100000;
constexpr int ContactCount = 10000;
constexpr int UserFolders = 300;
// Every third row goes to a user folder, the rest are split between the sent and received roots.
constexpr const char* LargestFolder = "Gesendete SMS;";
constexpr const char* SmallFolder = "Gesendete SMS;Kontakt 007;";

// One generated history row; tree is a folder path ending in ';', date is a TDateTime day number.
struct THistoryRowData {
  std::string sender, receiver, text, tree;
  TDateTime date;
  bool received;
};

// Builds a number from the contact index without a leading '+': contact 12 gives "4917" + "2" +
// "0000084" = "491720000084". The address book stores the same digits with a '+' in front, the
// history rows without.
std::string CellOf(int contact) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "4917%d%07d", contact % 10, contact * 7 % 10000000);
  return cell;
}

// Built once on first call and shared by the fixture and every reference, so all sides see
// identical rows; the fixed seed 7 makes them the same on each run.
const std::vector<THistoryRowData>& History() {
  static const std::vector<THistoryRowData> rows = [] {
    std::mt19937 random(7);
    std::vector<THistoryRowData> out;
    out.reserve(HistoryRows);
    for (int i = 0; i < HistoryRows; ++i) {
      THistoryRowData r;
      // Contacts range over 0 to 11,999, so indices of 10,000 and above have no address-book
      // entry.
      const int contact = static_cast<int>(random() % (ContactCount + 2000));  // some numbers nobody has
      // i % 3 decides the row's kind: 1 is received and goes to the received root, 2 goes to a
      // random user folder, 0 is sent and goes to the largest folder, which therefore holds 33,334
      // of the 100,000 rows.
      r.received = i % 3 == 1;
      r.sender = r.received ? CellOf(contact) : "+491711111111";
      r.receiver = r.received ? "491711111111" : CellOf(contact);
      r.text = "Nachricht " + std::to_string(i);
      // Day numbers from 40000 up to 42999.999, in steps of a thousandth of a day.
      r.date = 40000 + static_cast<double>(random() % 3000000) / 1000.0;
      char folder[64];
      // The "%03d" padding gives "Kontakt 007" for folder 7, the exact spelling of SmallFolder.
      std::snprintf(folder, sizeof folder, "Gesendete SMS;Kontakt %03d;", static_cast<int>(random() % UserFolders));
      r.tree = i % 3 == 2 ? std::string(folder) : r.received ? "Empfangene SMS;" : LargestFolder;
      out.push_back(std::move(r));
    }
    return out;
  }();
  return rows;
}

// Owns the address and SMS data modules and the organizer page, and points the global module
// pointers at them for as long as it lives.
struct TOrganizerFixture {
  THomeGermany home;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_organizer_bench";
  std::unique_ptr<TDataModuleAddresses> addresses;
  std::unique_ptr<TDataModuleSMS> sms;
  std::unique_ptr<TFrameOrganizer> page;

  TOrganizerFixture() {
    // home is a member, so the prefix source stays valid until the destructor clears it.
    SetPhonePrefixSource(&home);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    addresses = std::make_unique<TDataModuleAddresses>("", nullptr);
    DataModuleAddresses = addresses.get();
    TClientDataSet& book = addresses->CDSAddressBook;
    // The address book is created in memory and filled with one mobile number per contact, using
    // the same CellOf digits as the history.
    book.CreateDataSet();
    for (int i = 0; i < ContactCount; ++i) {
      book.Append();
      book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(i + 1);
      book.FieldByName("TYPE")->SetAsString("C");
      book.FieldByName("NAME")->SetAsString("Kontakt M\xFCller " + std::to_string(i));
      book.FieldByName("CELL_PHONE")->SetAsString("+" + CellOf(i));
      book.Post();
    }
    sms = std::make_unique<TDataModuleSMS>(dir.string(), nullptr);
    DataModuleSMS = sms.get();
    // Loaded from the freshly emptied directory before the generated rows are appended to its
    // history.
    sms->LoadAll();
    TClientDataSet& h = sms->CDSSMSHistory;
    for (const THistoryRowData& r : History()) {
      h.Append();
      // A distinct queue id per row, taken from the current record count and followed by a comma.
      h.FieldByName("QUEUE_IDS")->SetAsString(std::to_string(h.RecordCount()) + ",");
      h.FieldByName("RECEIVED")->SetAsBoolean(r.received);
      h.FieldByName("SMS_SENDER")->SetAsString(r.sender);
      h.FieldByName("RECEIVER")->SetAsString(r.receiver);
      h.FieldByName("SMS_TEXT")->SetAsString(r.text);
      h.FieldByName("SENT_DATE")->SetAsDateTime(r.date);
      h.FieldByName("TREE")->SetAsString(r.tree);
      h.FieldByName("SMS_TYPE")->SetAsString("sms");
      h.Post();
    }
    // Registers the 300 user folders in the tree data set, formatted exactly like the rows' tree
    // paths so every row's folder exists.
    for (int f = 0; f < UserFolders; ++f) {
      char folder[64];
      std::snprintf(folder, sizeof folder, "Gesendete SMS;Kontakt %03d;", f);
      sms->CDSTree.Append();
      sms->CDSTree.FieldByName("TREE")->SetAsString(folder);
      sms->CDSTree.Post();
    }
    // The page is made only after both modules are filled and the globals set, so its first
    // BuildTree sees all folders.
    page = std::make_unique<TFrameOrganizer>();
    page->BuildTree();
  }
  ~TOrganizerFixture() {
    // The page goes first, while the modules it may still refer to are alive; only then are the
    // globals cleared.
    page.reset();
    DataModuleSMS = nullptr;
    DataModuleAddresses = nullptr;
    SetPhonePrefixSource(nullptr);
    std::filesystem::remove_all(dir);
  }
  // Resets ShownNode, then selects and clicks the folder, so each call starts with no folder
  // marked as shown; returns the rows the list then holds.
  int Open(const char* path) {
    page->ShownNode = nullptr;
    page->SelectFolderByPath(path);
    page->TVFoldersClick();
    return page->LVList->topLevelItemCount();
  }
};

// Made at the first use, freed before the application object.
std::unique_ptr<TOrganizerFixture> organizer;
// Created lazily so that benchmarks filtered out on the command line do not pay for the fixture.
TOrganizerFixture& Organizer() {
  if (!organizer) organizer = std::make_unique<TOrganizerFixture>();
  return *organizer;
}

void BM_OpenLargestOurs(benchmark::State& state) {
  int rows = 0;
  // The fixture's 100,000 rows are built before the clock runs, as the reference's texts are.
  TOrganizerFixture& organizer = Organizer();
  for (auto _ : state) rows = organizer.Open(LargestFolder);
  state.counters["rows"] = rows;
}

// The same texts as the organizer shows for the largest folder, into a plain tree widget sorted
// by Qt.
struct TLargestFolderReference {
  // Per row: sender, receiver and the formatted date, in the column order of the tree widget.
  std::vector<std::array<QString, 3>> texts;
  QTreeWidget list;
  // Only rows whose path equals LargestFolder exactly are taken, 33,334 of them.
  TLargestFolderReference() {
    for (const THistoryRowData& r : History())
      if (r.tree == LargestFolder)
        texts.push_back({QString::fromLatin1(r.sender.c_str()), QString::fromLatin1(r.receiver.c_str()),
                         QString::fromLatin1(DateTimeToStr(r.date).c_str())});
    list.setColumnCount(3);
  }
  // clear() drops the previous run's items; the new items are added in one call and then sorted by
  // the date column's text, newest first.
  int Open() {
    list.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(texts.size()));
    for (const auto& t : texts) items.append(new QTreeWidgetItem(QStringList{t[0], t[1], t[2]}));
    list.addTopLevelItems(items);
    list.sortItems(2, Qt::DescendingOrder);
    return list.topLevelItemCount();
  }
};

// The reference is built outside the timed loop, like the fixture in BM_OpenLargestOurs.
void BM_OpenLargestQt(benchmark::State& state) {
  TLargestFolderReference reference;
  for (auto _ : state) reference.Open();
  state.counters["rows"] = reference.list.topLevelItemCount();
}

// Fetches the fixture each iteration; the first call builds it if BM_OpenLargestOurs did not run.
void BM_SwitchSmallOurs(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) rows = Organizer().Open(SmallFolder);
  state.counters["rows"] = rows;
}

// The history in SQLite, indexed by the lower-cased folder path.
sqlite3* HistoryDatabase() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  // All inserts run inside one transaction, and the index is created only after COMMIT, so it is
  // built once over the full table.
  sqlite3_exec(db, "CREATE TABLE history(sender TEXT, receiver TEXT, text TEXT, sent REAL, tree_low TEXT); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO history VALUES(?,?,?,?,?)", -1, &insert, nullptr);
  for (const THistoryRowData& r : History()) {
    // The folder path is stored lower-cased, and each query lower-cases its path the same way, so
    // the lookup matches on the indexed column.
    const std::string low = LowerCase1252(r.tree);
    // SQLITE_TRANSIENT makes SQLite copy each string, which is needed because low is destroyed at
    // the end of each loop pass.
    sqlite3_bind_text(insert, 1, r.sender.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.receiver.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 4, r.date);
    sqlite3_bind_text(insert, 5, low.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT; CREATE INDEX history_tree ON history(tree_low);", nullptr, nullptr, nullptr);
  return db;
}

// Each iteration binds the folder, steps through every matching row already sorted by SQLite,
// collects three texts per row and resets the statement so it can run again; rows is the text
// count divided by three.
void BM_SwitchSmallSqlite(benchmark::State& state) {
  sqlite3* db = HistoryDatabase();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT sender, receiver, text, sent FROM history WHERE tree_low = ? ORDER BY sent DESC", -1,
                     &query, nullptr);
  const std::string folder = LowerCase1252(SmallFolder);
  int rows = 0;
  for (auto _ : state) {
    std::vector<std::string> texts;
    sqlite3_bind_text(query, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW)
      for (int c = 0; c < 3; ++c) texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, c)));
    sqlite3_reset(query);
    rows = static_cast<int>(texts.size() / 3);
    // Keeps the collected texts observable so the query loop is not optimized away.
    benchmark::DoNotOptimize(texts.data());
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  state.counters["rows"] = rows;
}

void BM_BuildTreeOurs(benchmark::State& state) {
  for (auto _ : state) Organizer().page->BuildTree();
}

// Opening the small folder, ours, beside the same rows taken from SQLite through an index on the
// folder and filled into a plain QTreeWidget sorted by Qt: one ratio per pair of runs side by side.
struct TSmallFolderReference {
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  QTreeWidget list;
  TSmallFolderReference() {
    db = HistoryDatabase();
    // Unlike BM_SwitchSmallSqlite, no ORDER BY: the sorting is left to the tree widget, and the
    // message text rides along as user data on column 0.
    sqlite3_prepare_v2(db, "SELECT sender, receiver, sent, text FROM history WHERE tree_low = ?", -1, &query, nullptr);
    list.setColumnCount(3);
  }
  ~TSmallFolderReference() {
    sqlite3_finalize(query);
    sqlite3_close(db);
  }
  int Open(const char* path) {
    list.clear();
    const std::string folder = LowerCase1252(path);
    sqlite3_bind_text(query, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
    QList<QTreeWidgetItem*> items;
    while (sqlite3_step(query) == SQLITE_ROW) {
      auto* item = new QTreeWidgetItem(QStringList{
          QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))),
          QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(query, 1))),
          QString::fromLatin1(DateTimeToStr(sqlite3_column_double(query, 2)).c_str())});
      item->setData(0, Qt::UserRole, QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(query, 3))));
      items.append(item);
    }
    sqlite3_reset(query);
    list.addTopLevelItems(items);
    list.sortItems(2, Qt::DescendingOrder);
    return list.topLevelItemCount();
  }
};

// ratio stays -1 until Paired fills it in; the row counts come from the last pair.
struct TPairedFigure {
  double ratio = -1, ours = 0, reference = 0;
  int rows = 0, referenceRows = 0;
};

// Each pair runs ours, then the reference, after one untimed run of each.
TPairedFigure Paired(int pairs, const std::function<int()>& ours, const std::function<int()>& reference) {
  ours();
  reference();
  std::vector<double> ratios, oursMs, referenceMs;
  TPairedFigure figure;
  for (int i = 0; i < pairs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    figure.rows = ours();
    auto t1 = std::chrono::steady_clock::now();
    figure.referenceRows = reference();
    auto t2 = std::chrono::steady_clock::now();
    const double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
    oursMs.push_back(a);
    referenceMs.push_back(b);
    ratios.push_back(a / b);
  }
  figure.ratio = Median(ratios);
  figure.ours = Median(oursMs);
  figure.reference = Median(referenceMs);
  return figure;
}

// Fixed iteration counts for the heavy cases; BM_SwitchSmallSqlite lets the library choose how
// many it needs.
BENCHMARK(BM_OpenLargestOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLargestQt)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SwitchSmallOurs)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SwitchSmallSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTreeOurs)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

#include "timesreporter.h"

int main(int argc, char** argv) {
  // Set before QApplication is constructed, so the widgets can be created without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Divides the recorded times of two benchmarks, and gives -1 when either one did not run or the
  // reference time is zero.
  const auto ratio = [&](const char* ours, const char* reference) {
    const auto a = reporter.Times.find(ours), b = reporter.Times.find(reference);
    return a != reporter.Times.end() && b != reporter.Times.end() && b->second > 0 ? a->second / b->second : -1.0;
  };
  std::printf("\n%d history rows, %d contacts, %d user folders\n", HistoryRows, ContactCount, UserFolders);
  // Reuses the fixture the benchmarks built, or builds it now if they were filtered out.
  TOrganizerFixture& ours = Organizer();
  {
    // Scoped so this reference's 33,334-item widget is destroyed before the small-folder pairs are
    // timed.
    TLargestFolderReference reference;
    const TPairedFigure largest =
        Paired(15, [&ours] { return ours.Open(LargestFolder); }, [&reference] { return reference.Open(); });
    std::printf("  open the largest folder, ours:Qt tree widget   %8.2f (goal: at most 2), medians %.1f : %.1f ms, "
                "%d : %d rows, 15 paired runs\n",
                largest.ratio, largest.ours, largest.reference, largest.rows, largest.referenceRows);
  }
  std::printf("  switch to a small folder, ours:SQLite          %8.2f\n",
              ratio("BM_SwitchSmallOurs", "BM_SwitchSmallSqlite"));
  TSmallFolderReference smallReference;
  // An odd number of pairs, like the 15 above, so each median is a single middle value rather than
  // a mean of two.
  const TPairedFigure small =
      Paired(41, [&ours] { return ours.Open(SmallFolder); }, [&smallReference] { return smallReference.Open(SmallFolder); });
  std::printf("  open a folder of %d rows, ours:SQLite indexed query into a Qt tree widget %8.2f (goal: at most 2), "
              "medians %.3f : %.3f ms, %d : %d rows, 41 paired runs\n",
              small.rows, small.ratio, small.ours, small.reference, small.rows, small.referenceRows);
  const auto tree = reporter.Times.find("BM_BuildTreeOurs");
  if (tree != reporter.Times.end()) std::printf("  build the tree                                 %8.2f ms\n", tree->second);
  organizer.reset();
  return 0;
}
