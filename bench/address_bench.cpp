// Receiver resolution against a large address book: 10,000 contacts, a receiver text of 50 items
// (30 names, 20 numbers, half of them numbers of contacts). Ours: the address module's
// ResolveReceiverText, as a send page runs it. Reference: the same search in SQLite, an in-memory
// table with an index on the normalised cell number, one LIKE query per name.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "foundation/phonenumber.h"
#include "homegermany.h"
#include "platform/fieldvalue.h"

namespace {

constexpr int ContactCount = 10000;
// Dividing our time in seconds by this budget gives the "ours:budget" figure in main, so a value
// below 1 means the resolution fits in a tenth of a second.
constexpr double BudgetSeconds = 0.1;

struct Contact {
  std::string Name, Cell;
};

// Built once on the first call and then shared. The fixed seed gives both fixtures and
// ReceiverText the same book. Each name is one of eight first names, the fixed surname and the
// index padded to five digits: i = 12 gives first[4], so "Eva ... 00012".
const std::vector<Contact>& Contacts() {
  static const std::vector<Contact> contacts = [] {
    static const char* const first[] = {"Anna", "Bernd", "Carla", "Dieter", "Eva", "Frank", "Gabi", "Heinz"};
    std::mt19937 random(11);
    std::vector<Contact> out;
    for (int i = 0; i < ContactCount; ++i) {
      char name[64], cell[32];
      std::snprintf(name, sizeof name, "%s M\xFCller %05d", first[i % 8], i);
      std::snprintf(cell, sizeof cell, "017%d %07u", static_cast<int>(random() % 10),
                    static_cast<unsigned>(random() % 10000000));
      // Every tenth contact (index 9, 19, 29, …) has no cell number, 1000 contacts in all.
      out.push_back({name, i % 10 == 9 ? std::string() : std::string(cell)});
    }
    return out;
  }();
  return contacts;
}

// 30 unique names, 10 numbers of contacts and 10 numbers nobody has.
std::string ReceiverText() {
  std::string text;
  const auto& contacts = Contacts();
  // Each name item is the lower-case surname plus the contact's five-digit index, so it is a
  // substring of exactly one lowered name. i = 1 picks contact 331 and gives the item ending
  // "00331". The largest index is 29 × 331 = 9599, still inside the book.
  for (int i = 0; i < 30; ++i) text += "m\xFCller " + contacts[i * 331].Name.substr(contacts[i * 331].Name.size() - 5) + "; ";
  // Contact i × 997 + 1 may be one of the contacts without a number. For i = 4 that is contact
  // 3989 (3989 % 10 == 9), so the number of contact 3990 is taken instead.
  for (int i = 0; i < 10; ++i) {
    const Contact& c = contacts[i * 997 + 1];
    text += (c.Cell.empty() ? contacts[i * 997 + 2].Cell : c.Cell) + ", ";
  }
  // Every contact's cell starts with "017", so these "0160 99…" numbers, 0160 9910000 to 0160
  // 9910009, can match nobody.
  for (int i = 0; i < 10; ++i) text += "0160 99" + std::to_string(10000 + i) + "; ";
  // The text ends in "; ", so the last item after splitting is empty and must be skipped by
  // whoever splits it.
  return text;
}

struct OursFixture {
  THomeGermany home;
  TDataModuleAddresses module{"", nullptr};
  TTextEditControl field;
  OursFixture() {
    // The prefix source must be set before any number is read. The destructor clears it again
    // because the fixture is a static that outlives the benchmark run.
    SetPhonePrefixSource(&home);
    // The dataset is created before the first Append; the 10,000 rows are then posted one by one.
    module.CDSAddressBook.CreateDataSet();
    int id = 1;
    for (const Contact& c : Contacts()) {
      module.CDSAddressBook.Append();
      module.CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id++);
      module.CDSAddressBook.FieldByName("TYPE")->SetAsString("C");
      module.CDSAddressBook.FieldByName("NAME")->SetAsString(c.Name);
      module.CDSAddressBook.FieldByName("CELL_PHONE")->SetAsString(c.Cell);
      module.CDSAddressBook.Post();
    }
    // Registers the edit control as the module's first receiver field; the benchmark then passes
    // the same control to ResolveReceiverText.
    module.ReceiverFields[0] = &field;
  }
  ~OursFixture() { SetPhonePrefixSource(nullptr); }
};

void BM_ResolveOurs(benchmark::State& state) {
  // A function-local static, so the 10,000-row book is built on the first call, before the timing
  // loop starts.
  static OursFixture fixture;
  const std::string text = ReceiverText();
  for (auto _ : state) {
    fixture.field.SetText(text);
    // The text is set again and the flag cleared on every iteration, so each call starts from the
    // same state.
    fixture.module.ReceiverListValid = false;
    fixture.module.ResolveReceiverText(fixture.field);
    benchmark::DoNotOptimize(fixture.module.Receivers.data());
  }
  // 30 names, 10 known and 10 unknown numbers: each item must yield exactly one receiver.
  if (fixture.module.Receivers.size() != 50) state.SkipWithError("not 50 receivers");
}

struct SqliteFixture {
  sqlite3* db = nullptr;
  sqlite3_stmt* byName = nullptr;
  sqlite3_stmt* byCell = nullptr;
  THomeGermany home;
  SqliteFixture() {
    SetPhonePrefixSource(&home);
    sqlite3_open(":memory:", &db);
    // The inserts run inside one transaction, which is committed together with the index creation
    // below.
    sqlite3_exec(db,
                 "CREATE TABLE book(id INTEGER, type TEXT, name TEXT, name_low TEXT, cell TEXT, cell_norm TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    int id = 1;
    for (const Contact& c : Contacts()) {
      std::string code, subscriber;
      // The normalised number is code plus subscriber. The same key is built for each item, so a
      // cell typed in another form still finds its row.
      SplitPhoneNumberDefault(c.Cell, code, subscriber);
      // The name is stored lowered once here, so each search only has to lower the item.
      const std::string low = LowerCase1252(c.Name), norm = code + subscriber;
      sqlite3_bind_int(insert, 1, id++);
      // SQLITE_TRANSIENT makes SQLite copy each text, because the strings go out of scope before
      // the row is used.
      sqlite3_bind_text(insert, 2, "C", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, c.Name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, low.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, c.Cell.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, norm.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The index is created after the commit, once over all rows, rather than being kept up to date
    // during the inserts.
    sqlite3_exec(db, "COMMIT; CREATE INDEX book_cell ON book(cell_norm);", nullptr, nullptr, nullptr);
    // instr() is a plain byte search, as the module's; LIKE would fold ASCII case only.
    sqlite3_prepare_v2(db,
                       "SELECT id, type, name, cell FROM book WHERE instr(name_low, ?) > 0 "
                       "AND (cell <> '' OR type = 'L') ORDER BY name LIMIT 2",
                       -1, &byName, nullptr);
    // LIMIT 1: the first row with the number wins. The name query uses LIMIT 2 because two rows
    // are enough to tell that a name is ambiguous.
    sqlite3_prepare_v2(db, "SELECT id, name, cell FROM book WHERE cell_norm = ? LIMIT 1", -1, &byCell, nullptr);
  }
  ~SqliteFixture() {
    sqlite3_finalize(byName);
    sqlite3_finalize(byCell);
    sqlite3_close(db);
    SetPhonePrefixSource(nullptr);
  }
};

void BM_ResolveSqlite(benchmark::State& state) {
  static SqliteFixture f;
  const std::string text = ReceiverText();
  TReceiverList receivers;
  for (auto _ : state) {
    receivers.clear();
    // Commas become semicolons, so both ", " and "; " separate items.
    std::string items = text;
    for (char& c : items)
      if (c == ',') c = ';';
    std::size_t start = 0;
    while (start < items.size()) {
      std::size_t end = items.find(';', start);
      if (end == std::string::npos) end = items.size();
      std::string item = items.substr(start, end - start);
      // Steps past the separator. For the last item end equals the size, so start goes beyond it
      // and the loop ends.
      start = end + 1;
      while (!item.empty() && item.front() == ' ') item.erase(0, 1);
      while (!item.empty() && item.back() == ' ') item.pop_back();
      if (item.empty()) continue;
      const std::string lowered = LowerCase1252(item);
      // The unresolved form: id -1, no list, the lowered text as name and no number. It is kept
      // when no name or number matches.
      TDisplayedReceiver r{-1, false, lowered, {}};
      sqlite3_bind_text(f.byName, 1, lowered.c_str(), -1, SQLITE_TRANSIENT);
      int matches = 0;
      while (sqlite3_step(f.byName) == SQLITE_ROW) {
        // The first row resolves the item. A second row means the name is ambiguous and turns the
        // receiver back to the unresolved form.
        if (++matches == 1)
          r = {sqlite3_column_int(f.byName, 0),
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(f.byName, 1))) == "L",
               reinterpret_cast<const char*>(sqlite3_column_text(f.byName, 2)),
               reinterpret_cast<const char*>(sqlite3_column_text(f.byName, 3))};
        else
          r = {-1, false, lowered, {}};
      }
      sqlite3_reset(f.byName);
      // Only an item that matched no name is tried as a phone number.
      if (matches == 0) {
        std::string code, subscriber;
        if (SplitPhoneNumberDefault(item, code, subscriber)) {
          const std::string norm = code + subscriber;
          sqlite3_bind_text(f.byCell, 1, norm.c_str(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(f.byCell) == SQLITE_ROW)
            r = {sqlite3_column_int(f.byCell, 0), false, reinterpret_cast<const char*>(sqlite3_column_text(f.byCell, 1)),
                 reinterpret_cast<const char*>(sqlite3_column_text(f.byCell, 2))};
          else
            r.Name = r.Number = "+" + norm;
          sqlite3_reset(f.byCell);
        }
      }
      // Every non-empty item adds one receiver, resolved or not, so the count check after the loop
      // expects 50.
      receivers.push_back(r);
    }
    benchmark::DoNotOptimize(receivers.data());
  }
  if (receivers.size() != 50) state.SkipWithError("not 50 receivers");
}

BENCHMARK(BM_ResolveOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveSqlite)->Unit(benchmark::kMillisecond);

class TTimesReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) Seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Seconds;  // the runs are reported in milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An unknown option ends the program with status 1 before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto ours = reporter.Seconds.find("BM_ResolveOurs");
  const auto ref = reporter.Seconds.find("BM_ResolveSqlite");
  std::printf("\n%d contacts, 50 receivers\n", ContactCount);
  // For example, 0.05 s per resolution prints 0.500.
  if (ours != reporter.Seconds.end()) std::printf("  ours:budget (0.1 s)  %8.3f\n", ours->second / BudgetSeconds);
  // The reference time must be present and positive before it is used as a divisor.
  if (ours != reporter.Seconds.end() && ref != reporter.Seconds.end() && ref->second > 0)
    std::printf("  ours:SQLite          %8.3f (below 1: we are faster)\n", ours->second / ref->second);
  return 0;
}
