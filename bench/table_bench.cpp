// The table engine against SQLite on the SMS history as the program keeps it: 100,000 sent and
// received messages of three profiles. Whole-table save (ours: one file, atomically; SQLite: a
// new database, every row inserted in one transaction, with the lookup index), whole-table load
// (every value of every row into memory), a filter switch to one profile's rows walked through
// three fields, and a lookup of one receiver (ours: Locate through its hash index; SQLite: its index).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/datetime.h"
#include "timesreporter.h"

namespace {

// Runs the table engine and SQLite against each other on the same 100,000 generated history rows.
// Rows(), Table() and Dir() are function-local statics, built on first use and shared by every
// benchmark, so building them is not part of the timed loops. Each SQLite benchmark first calls
// SqliteSave so that its database exists. BM_LoadOurs saves the shared table before it loads. The
// reporter keeps each benchmark's time by name, and main pairs them into ratios of ours to SQLite,
// then removes the temporary directory.
constexpr int RowCount = 100000;

// Members follow the table's column order. SqliteLoad fills them by brace initialisation from
// SELECT *, so reordering members breaks the load.
struct HistoryRow {
  int CustomerId;
  std::string QueueIds;
  bool CustomerSms, Received;
  std::string Sender, Receiver, Text;
  double SentDate;
  std::string Tree;
  bool Changed, Delete;
  std::string Type;
};

const std::vector<std::string> kWords = {
    "Hallo", "ich", "bin", "heute", "Abend", "um", "acht", "zu", "Hause", "kannst", "du", "mich", "anrufen",
    "Treffen", "morgen", "im", "B\xFCro", "nicht", "vergessen", "Gr\xFC\xDF" "e", "bis", "sp\xE4ter", "Kino",
    "wir", "sehen", "uns", "am", "Bahnhof", "Geburtstag", "alles", "Gute", "und", "liebe", "danke", "f\xFCr",
    "die", "Blumen", "bitte", "Milch", "mitbringen", "Zug", "hat", "Versp\xE4tung", "ok", "super", ":-)"};
const char* const kFolders[] = {"Gesendete SMS;", "Empfangene SMS;", "Gesendete SMS;Familie;", "Archiv;2003;"};

// Builds a number from one of six prefixes and seven random digits. A four-digit prefix like
// "4930" gives 11 characters, and a five-digit one like "49151" gives 12.
std::string Number(std::mt19937& random) {
  static const char* const prefixes[] = {"49151", "49160", "49170", "49172", "4930", "4989"};
  std::string number = prefixes[random() % 6];
  for (int i = 0; i < 7; ++i) number += static_cast<char>('0' + random() % 10);
  return number;
}

// The fixed seed 7 makes both engines and every run see the same rows. There are 800 shared
// receivers, so each appears about 125 times. CUSTOMER_ID 1 to 3 gives each profile about 33,333
// rows. SENT_DATE advances 1/40 day per row, so the rows span 2,500 days.
const std::vector<HistoryRow>& Rows() {
  static const std::vector<HistoryRow> rows = [] {
    std::mt19937 random(7);
    std::vector<std::string> receivers;
    for (int i = 0; i < 800; ++i) receivers.push_back(Number(random));
    std::vector<HistoryRow> out;
    out.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i) {
      HistoryRow r;
      r.CustomerId = 1 + static_cast<int>(random() % 3);
      // About one row in four gets queue ids. The rest stay empty, which is NULL in SQLite and
      // unset in our table.
      r.QueueIds = random() % 4 == 0 ? std::to_string(i) + "," : "";
      r.CustomerSms = random() % 10 == 0;
      r.Received = random() % 5 == 0;
      r.Sender = r.Received ? Number(random) : "Anna";
      r.Receiver = receivers[random() % receivers.size()];
      const int words = 3 + static_cast<int>(random() % 25);
      for (int w = 0; w < words; ++w) {
        if (w) r.Text += ' ';
        r.Text += kWords[random() % kWords.size()];
      }
      r.SentDate = EncodeDate(2003, 1, 1) + i / 40.0;
      r.Tree = kFolders[random() % 4];
      r.Changed = random() % 7 == 0;
      r.Delete = false;
      r.Type = random() % 6 == 0 ? "logo" : "sms";
      out.push_back(std::move(r));
    }
    // One receiver that only the last row has: the lookup's target.
    out.back().Receiver = "4917099999999";
    return out;
  }();
  return rows;
}

// mkdtemp replaces the X's in place through data(), giving a directory unique to this process. It
// is created once and throws if creation fails.
std::string Dir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "table_bench.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
  }();
  return dir;
}
std::string OursPath() { return Dir() + "/sms_history.1.04.cds"; }
std::string SqlitePath() { return Dir() + "/sms_history.sqlite"; }

// Defines the 12 columns in HistoryRow's order. Table() addresses them by position 0 to 11, so the
// order here and there must match. The boolean columns are required and default to false.
void DefineHistory(TClientDataSet& t) {
  TFieldDefs& d = t.FieldDefs();
  d.Add("CUSTOMER_ID", ftInteger);
  d.Add("QUEUE_IDS", ftMemo);
  d.Add("CUSTOMER_SMS", ftBoolean, 0, true).SetDefault(false);
  d.Add("RECEIVED", ftBoolean, 0, true).SetDefault(false);
  d.Add("SMS_SENDER", ftString, 140);
  d.Add("RECEIVER", ftMemo);
  d.Add("SMS_TEXT", ftMemo);
  d.Add("SENT_DATE", ftDateTime);
  d.Add("TREE", ftMemo);
  d.Add("CHANGED", ftBoolean, 0, true).SetDefault(false);
  d.Add("DELETE", ftBoolean, 0, true).SetDefault(false);
  d.Add("SMS_TYPE", ftString, 20);
}

// The history filled through the field objects, as the data module fills it.
TClientDataSet& Table() {
  // Static and filled only while inactive, so all four of our benchmarks share one table built
  // once.
  static TClientDataSet table("CDSSMSHistory");
  if (!table.Active()) {
    DefineHistory(table);
    table.CreateDataSet();
    // The field objects are fetched once, so the 100,000 appends do no name lookups.
    TField* f[12];
    for (int i = 0; i < 12; ++i) f[i] = table.Fields(i);
    for (const HistoryRow& r : Rows()) {
      table.Append();
      f[0]->SetAsInteger(r.CustomerId);
      if (!r.QueueIds.empty()) f[1]->SetAsString(r.QueueIds);
      f[2]->SetAsBoolean(r.CustomerSms);
      f[3]->SetAsBoolean(r.Received);
      f[4]->SetAsString(r.Sender);
      f[5]->SetAsString(r.Receiver);
      f[6]->SetAsString(r.Text);
      f[7]->SetAsDateTime(r.SentDate);
      f[8]->SetAsString(r.Tree);
      f[9]->SetAsBoolean(r.Changed);
      f[10]->SetAsBoolean(r.Delete);
      f[11]->SetAsString(r.Type);
      table.Post();
    }
    // Runs once, after every row is posted and before any benchmark saves or searches the table.
    table.MergeChangeLog();
  }
  return table;
}

// SQLITE_DONE and SQLITE_ROW count as success, so step results can pass through here too. Any
// other code throws with the database's message.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Deletes the old file, so every call builds a new database. Both indexes are created before
// BEGIN, so keeping them up to date during the inserts is part of the measured time. All 100,000
// inserts are in one transaction.
void SqliteSave() {
  std::filesystem::remove(SqlitePath());
  sqlite3* db = nullptr;
  Check(sqlite3_open(SqlitePath().c_str(), &db), db, "open");
  Check(sqlite3_exec(db,
                     "CREATE TABLE history(customer_id INTEGER, queue_ids TEXT, customer_sms INTEGER NOT NULL,"
                     " received INTEGER NOT NULL, sms_sender TEXT, receiver TEXT, sms_text TEXT, sent_date REAL,"
                     " tree TEXT, changed INTEGER NOT NULL, del INTEGER NOT NULL, sms_type TEXT);"
                     "CREATE INDEX history_receiver ON history(receiver);"
                     "CREATE INDEX history_customer ON history(customer_id);"
                     "BEGIN",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO history VALUES(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db,
        "prepare");
  for (const HistoryRow& r : Rows()) {
    sqlite3_bind_int(insert, 1, r.CustomerId);
    // An empty string is bound as NULL, and Text() reads NULL back as an empty string, so a
    // reloaded row equals its source.
    if (r.QueueIds.empty()) sqlite3_bind_null(insert, 2);
    else sqlite3_bind_text(insert, 2, r.QueueIds.data(), static_cast<int>(r.QueueIds.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, r.CustomerSms);
    sqlite3_bind_int(insert, 4, r.Received);
    sqlite3_bind_text(insert, 5, r.Sender.data(), static_cast<int>(r.Sender.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, r.Receiver.data(), static_cast<int>(r.Receiver.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, r.Text.data(), static_cast<int>(r.Text.size()), SQLITE_STATIC);
    sqlite3_bind_double(insert, 8, r.SentDate);
    sqlite3_bind_text(insert, 9, r.Tree.data(), static_cast<int>(r.Tree.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 10, r.Changed);
    sqlite3_bind_int(insert, 11, r.Delete);
    sqlite3_bind_text(insert, 12, r.Type.data(), static_cast<int>(r.Type.size()), SQLITE_STATIC);
    Check(sqlite3_step(insert), db, "insert");
    // Every one of the 12 parameters is bound again on the next row, so the old bindings are never
    // read.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// Reads the text first, then takes its byte count, so the string keeps the exact length. A NULL
// column gives an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Copies every value of every row into memory, as our load does, so the two loads do the same
// work.
std::vector<HistoryRow> SqliteLoad() {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(SqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM history", -1, &s, nullptr), db, "prepare");
  std::vector<HistoryRow> rows;
  rows.reserve(RowCount);
  while (sqlite3_step(s) == SQLITE_ROW) {
    rows.push_back(HistoryRow{sqlite3_column_int(s, 0), Text(s, 1), sqlite3_column_int(s, 2) != 0,
                              sqlite3_column_int(s, 3) != 0, Text(s, 4), Text(s, 5), Text(s, 6),
                              sqlite3_column_double(s, 7), Text(s, 8), sqlite3_column_int(s, 9) != 0,
                              sqlite3_column_int(s, 10) != 0, Text(s, 11)});
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

void BM_SaveOurs(benchmark::State& state) {
  TClientDataSet& t = Table();
  for (auto _ : state) {
    // Without the file the save writes it whole (an unchanged file would be left as it is).
    state.PauseTiming();
    std::filesystem::remove(OursPath());
    state.ResumeTiming();
    t.SaveToFile(OursPath());
  }
}

void BM_SaveSqlite(benchmark::State& state) {
  // Builds the rows before the loop, so generating them is not counted in the first iteration.
  Rows();
  for (auto _ : state) SqliteSave();
}

void BM_LoadOurs(benchmark::State& state) {
  // Writes the file once, so every iteration loads the same file into a new table.
  Table().SaveToFile(OursPath());
  for (auto _ : state) {
    TClientDataSet t;
    t.LoadFromFile(OursPath());
    benchmark::DoNotOptimize(t.RecordCount());
  }
}

void BM_LoadSqlite(benchmark::State& state) {
  SqliteSave();
  for (auto _ : state) benchmark::DoNotOptimize(SqliteLoad().size());
}

// One switch to another profile's rows, walked through three fields as a folder list reads them.
void BM_FilterSwitchOurs(benchmark::State& state) {
  TClientDataSet& t = Table();
  // Filtering is switched on once. Each iteration then only changes the filter expression.
  t.SetFiltered(true);
  TField* sender = t.FieldByName("SMS_SENDER");
  TField* text = t.FieldByName("SMS_TEXT");
  TField* date = t.FieldByName("SENT_DATE");
  int customer = 0;
  for (auto _ : state) {
    // The profile cycles 1, 2, 3, 1 and so on: iteration 0 filters on 1 and iteration 3 on 1
    // again, so every iteration is a real switch.
    t.SetFilter("CUSTOMER_ID = " + std::to_string(1 + customer++ % 3));
    std::size_t bytes = 0;
    // Adding the date comparison as 0 or 1 makes the date read count, so it cannot be skipped.
    for (t.First(); !t.Eof(); t.Next()) bytes += sender->AsString().size() + text->AsString().size() + (date->AsDateTime() > 0);
    benchmark::DoNotOptimize(bytes);
  }
  // The table is shared with BM_LocateOurs, so the filter is cleared before that benchmark runs.
  t.SetFiltered(false);
  t.SetFilter("");
}

void BM_FilterSwitchSqlite(benchmark::State& state) {
  SqliteSave();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(SqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT sms_sender, sms_text, sent_date FROM history WHERE customer_id = ?", -1, &s,
                           nullptr),
        db, "prepare");
  int customer = 0;
  for (auto _ : state) {
    // Uses the same 1, 2, 3 cycle as our side. The reset after the walk lets the next iteration
    // run the statement again.
    sqlite3_bind_int(s, 1, 1 + customer++ % 3);
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
      bytes += Text(s, 0).size() + Text(s, 1).size() + (sqlite3_column_double(s, 2) > 0);
    sqlite3_reset(s);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

void BM_LocateOurs(benchmark::State& state) {
  TClientDataSet& t = Table();
  for (auto _ : state) {
    // Every iteration starts from the first row, so all of them search from the same position.
    t.First();
    if (!t.Locate("RECEIVER", "4917099999999")) throw std::runtime_error("not found");
  }
}

void BM_LocateSqlite(benchmark::State& state) {
  SqliteSave();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(SqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* s = nullptr;
  // LIMIT 1 stops at the first match, and the receiver index finds it.
  Check(sqlite3_prepare_v2(db, "SELECT * FROM history WHERE receiver = ? LIMIT 1", -1, &s, nullptr), db, "prepare");
  for (auto _ : state) {
    sqlite3_bind_text(s, 1, "4917099999999", -1, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW) throw std::runtime_error("not found");
    benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

BENCHMARK(BM_SaveOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterSwitchOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterSwitchSqlite)->Unit(benchmark::kMillisecond);
// Locate takes far less time than a whole-table pass, so it is reported in microseconds.
BENCHMARK(BM_LocateOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocateSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%d history rows; ratios ours:SQLite (below 1: we are faster)\n", RowCount);
  // Pairs BM_<what>Ours with BM_<what>Sqlite. For example, ours at 40 ms against SQLite at 80 ms
  // prints 0.500. A pair is skipped when either side did not run, or when SQLite's time is zero.
  for (const char* what : {"Save", "Load", "FilterSwitch", "Locate"}) {
    const auto ours = reporter.Times.find(std::string("BM_") + what + "Ours");
    const auto ref = reporter.Times.find(std::string("BM_") + what + "Sqlite");
    if (ours == reporter.Times.end() || ref == reporter.Times.end() || ref->second == 0) continue;
    std::printf("  %-13s %8.3f%s\n", what, ours->second / ref->second,
                std::string(what) == "Locate" ? "  (Locate on a field : SQLite's indexed look-up; goal at most 5)" : "");
  }
  // The sizes are those of the last files written. For SQLite that is the rebuild at the start of
  // BM_LocateSqlite. Nothing is printed unless both files exist.
  struct stat a{}, b{};
  if (::stat(OursPath().c_str(), &a) == 0 && ::stat(SqlitePath().c_str(), &b) == 0)
    std::printf("file sizes: ours %lld bytes, SQLite %lld bytes (with its two indexes), ratio %.3f\n",
                static_cast<long long>(a.st_size), static_cast<long long>(b.st_size),
                static_cast<double>(a.st_size) / static_cast<double>(b.st_size));
  // Removes our file, the SQLite database and their directory.
  std::filesystem::remove_all(Dir());
  return 0;
}
