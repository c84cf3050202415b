// Start-up: the time from starting the program's process until it waits in the tray (offscreen:
// until its start-up timer has run), with an empty profile and with a profile of 10,000 contacts
// and 100,000 history rows, and the program with its browser engine against the same program
// built without it (the engine is made on the loop's turn after the tray icon). Reference: a bare Qt program that shows one empty window, run as this
// program with "--bare-window". Each run is a fresh process; the time ends at the line the process
// writes when it is ready. The peak memory of each process is taken at that line (VmHWM), and the
// memory a loaded history row takes is measured in this process against its bytes in the file.
// The pairs of profiles run twice: on the machine as it is, and with busy loops on half the cores.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <poll.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "median.h"
#include "platform/clientdataset.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/largeblock.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* ReadyLine = "start-up finished";
constexpr int ContactCount = 10000;
constexpr int HistoryRows = 100000;
// A start that takes longer is stuck (e.g. at a modal box nobody answers): the run fails.
constexpr int ReadyTimeoutMs = 60000;

std::string gSelf;

// A program directory with its own copy of the program (and of the browser engine's module beside
// it, where the program has one), one profile and the settings naming it.
std::string MakeProgramDirAt(const fs::path& dir, int contacts, int historyRows, const char* program = QUORVEL_PROGRAM) {
  fs::remove_all(dir);
  fs::create_directories(dir / "db");
  fs::copy_file(program, dir / "quorvel");
  const fs::path module = fs::path(program).parent_path() / "quorvel-webengine.so";
  if (fs::exists(module)) fs::copy_file(module, dir / module.filename());
  const std::string db = (dir / "db").string();

  TDataModuleCust customers(db);
  customers.LoadCustomer();
  customers.CDSCustomer.Append();
  customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(1);
  customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString("bench@b.de");
  customers.CDSCustomer.FieldByName("REMEMBER_PASSWORD")->SetAsBoolean(true);
  customers.CDSCustomer.Post();
  customers.SaveCustomer();

  TDataModuleAddresses addresses(db, nullptr);
  addresses.LoadAddressBook();
  for (int i = 0; i < contacts; ++i) {
    char name[64], cell[32];
    std::snprintf(name, sizeof name, "Kontakt M\xFCller %05d", i);
    std::snprintf(cell, sizeof cell, "0171 %07d", i * 37);
    addresses.CDSAddressBook.Append();
    addresses.CDSAddressBook.FieldByName("CUSTOMER_ID")->SetAsInteger(1);
    addresses.CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(i + 1);
    addresses.CDSAddressBook.FieldByName("TYPE")->SetAsString("C");
    addresses.CDSAddressBook.FieldByName("NAME")->SetAsString(name);
    addresses.CDSAddressBook.FieldByName("CELL_PHONE")->SetAsString(cell);
    addresses.CDSAddressBook.Post();
  }
  addresses.SaveAddressBook();

  TDataModuleSMS sms(db, nullptr);
  sms.LoadAll();
  const TDateTime start = EncodeDate(2003, 1, 1);
  for (int i = 0; i < historyRows; ++i) {
    sms.CDSSMSHistory.Append();
    sms.CDSSMSHistory.FieldByName("CUSTOMER_ID")->SetAsInteger(1);
    sms.CDSSMSHistory.FieldByName("QUEUE_IDS")->SetAsString(std::to_string(i + 1));
    sms.CDSSMSHistory.FieldByName("RECEIVER")->SetAsString("Kontakt M\xFCller " + std::to_string(i % ContactCount));
    sms.CDSSMSHistory.FieldByName("SMS_TEXT")->SetAsString("Treffen wir uns morgen um acht am Bahnhof? Gru\xDF, Max");
    sms.CDSSMSHistory.FieldByName("SENT_DATE")->SetAsDateTime(start + i / 50.0);
    sms.CDSSMSHistory.FieldByName("TREE")->SetAsString("Gesendete SMS;");
    sms.CDSSMSHistory.Post();
  }
  sms.SaveSMSData();

  TIniFile ini((dir / "Quorvel.ini").string());
  ini.WriteString("user", "sDefaultUser", "bench@b.de");
  ini.WriteBool("ui", "bShowWelcomeWindow", false);
  // A profile that has talked to the service before knows its payment options: without a
  // notification area the window shows at start, and the credits page would otherwise ask the
  // service for them (no service runs here).
  ini.WriteString("other-data", "sValidPaymentOptions", "<0190-5E><0190-20E><pre-wire><cc2><paybox>");
  return (dir / "quorvel").string();
}

std::string MakeProgramDir(const std::string& name, int contacts, int historyRows, const char* program = QUORVEL_PROGRAM) {
  return MakeProgramDirAt(fs::temp_directory_path() / ("quorvel_startup_bench_" + name + "_" + std::to_string(::getpid())),
                          contacts, historyRows, program);
}

// The peak resident memory of a process so far, in KiB (0 when it cannot be read).
double PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  return 0;
}

// Starts the program offscreen and returns the seconds until it wrote the ready line (and its
// peak memory until then); ends it.
double TimeToReady(const std::string& program, const std::vector<std::string>& arguments, const std::string& runtimeDir,
                   double* peakKiB = nullptr) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // A group of its own: the browser engine's helper processes end with the program.
    setpgid(0, 0);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QUORVEL_DEBUG", "1", 1);
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  double seconds = -1;
  bool timedOut = false;
  for (;;) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    pollfd readable{pipeFds[0], POLLIN, 0};
    const int polled = waited >= ReadyTimeoutMs ? 0 : poll(&readable, 1, static_cast<int>(ReadyTimeoutMs - waited));
    if (polled == 0) {
      timedOut = true;
      break;
    }
    if (polled < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, n);
    if (output.find(ReadyLine) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      if (peakKiB) *peakKiB = PeakKiB(child);
      break;
    }
  }
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  if (timedOut)
    std::fprintf(stderr, "%s was not ready after %d s and was ended:\n%s\n", program.c_str(), ReadyTimeoutMs / 1000,
                 output.c_str());
  else if (seconds < 0)
    std::fprintf(stderr, "%s never got ready:\n%s\n", program.c_str(), output.c_str());
  return seconds;
}

// Every run's seconds per key; the figures printed are medians.
std::map<std::string, std::vector<double>> gRuns;
// Peak memory in KiB per profile, and the large one's against the empty one's per pair.
std::map<std::string, std::vector<double>> gPeaks;

// The runtime directory of the started programs (their single-instance lock).
std::string RuntimeDir() {
  const std::string runtime = (fs::temp_directory_path() / ("quorvel_startup_run_" + std::to_string(::getpid()))).string();
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  return runtime;
}

void Run(benchmark::State& state, const std::string& key, const std::string& program,
         const std::vector<std::string>& arguments) {
  const std::string runtime = RuntimeDir();
  // The first start of a new program directory writes the tables it lacks: not timed.
  TimeToReady(program, arguments, runtime);
  for (auto _ : state) {
    const double seconds = TimeToReady(program, arguments, runtime);
    if (seconds < 0) {
      state.SkipWithError("the program did not get ready");
      break;
    }
    state.SetIterationTime(seconds);
    gRuns[key].push_back(seconds);
  }
}

void BM_Startup_ours_empty(benchmark::State& state) {
  static const std::string program = MakeProgramDir("empty", 0, 0);
  Run(state, "ours_empty", program, {});
}

void BM_Startup_ours_10k_contacts_100k_history(benchmark::State& state) {
  static const std::string program = MakeProgramDir("large", ContactCount, HistoryRows);
  Run(state, "ours_large", program, {});
}

// The goal's ratio: the two profiles started in turn, one ratio per pair, so that the
// machine's drift touches both sides alike.
void BM_Startup_pairs_large_vs_empty(benchmark::State& state) {
  static const std::string empty = MakeProgramDir("empty", 0, 0);
  static const std::string large = MakeProgramDir("large", ContactCount, HistoryRows);
  const std::string runtime = RuntimeDir();
  TimeToReady(empty, {}, runtime);
  TimeToReady(large, {}, runtime);
  for (auto _ : state) {
    double peakEmpty = 0, peakLarge = 0;
    const double a = TimeToReady(empty, {}, runtime, &peakEmpty), b = TimeToReady(large, {}, runtime, &peakLarge);
    if (a < 0 || b < 0) {
      state.SkipWithError("the program did not get ready");
      break;
    }
    state.SetIterationTime(a + b);
    gRuns["pair_ratio"].push_back(b / a);
    if (peakEmpty > 0 && peakLarge > 0) {
      gPeaks["empty"].push_back(peakEmpty);
      gPeaks["large"].push_back(peakLarge);
      gPeaks["ratio"].push_back(peakLarge / peakEmpty);
    }
  }
}

// Processes that keep a core each busy until they are ended.
class TBusyLoops {
public:
  explicit TBusyLoops(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~TBusyLoops() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  TBusyLoops(const TBusyLoops&) = delete;
  TBusyLoops& operator=(const TBusyLoops&) = delete;

private:
  std::vector<pid_t> pids_;
};

int BusyLoopCount() { return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) / 2); }

// The same pairs with as many busy loops running beside them as half the cores: a log-in, when
// the program starts beside everything else.
void BM_Startup_pairs_loaded(benchmark::State& state) {
  static const std::string empty = MakeProgramDir("empty", 0, 0);
  static const std::string large = MakeProgramDir("large", ContactCount, HistoryRows);
  const std::string runtime = RuntimeDir();
  TBusyLoops busy(BusyLoopCount());
  TimeToReady(empty, {}, runtime);
  TimeToReady(large, {}, runtime);
  for (auto _ : state) {
    const double a = TimeToReady(empty, {}, runtime), b = TimeToReady(large, {}, runtime);
    if (a < 0 || b < 0) {
      state.SkipWithError("the program did not get ready");
      break;
    }
    state.SetIterationTime(a + b);
    gRuns["loaded_pair_ratio"].push_back(b / a);
  }
}

void BM_Startup_ref_bare_window(benchmark::State& state) { Run(state, "ref", gSelf, {"--bare-window"}); }

// The heap a loaded history takes per row, against the row's bytes in the file: the large
// profile's history file loaded into a table of its own.
void HistoryRowMemory() {
  const fs::path dir = fs::temp_directory_path() / ("quorvel_startup_bench_large_" + std::to_string(::getpid()));
  TDataModuleSMS sms((dir / "db").string(), nullptr);
  const std::string path = sms.HistoryPath;
  if (!fs::exists(path)) return;
  const double fileBytes = static_cast<double>(fs::file_size(path));
  // Rows of a large table lie partly in large blocks, which the heap's counts do not see.
  const std::size_t before = mallinfo2().uordblks + LargeBlockBytesInUse();
  double rows = 0, heapBytes = 0;
  {
    TClientDataSet history("history");
    history.LoadFromFile(path);
    rows = history.RecordCount();
    heapBytes = static_cast<double>(mallinfo2().uordblks + LargeBlockBytesInUse() - before);
  }
  if (rows <= 0) return;
  std::printf("memory per history row: %.0f bytes loaded, %.0f bytes in the file; loaded : file %.2f (goal at most 2.00)\n",
              heapBytes / rows, fileBytes / rows, heapBytes / fileBytes);
}

// Time to tray with the browser engine against the same program without it, started in turn.
void BM_Startup_pairs_engine_vs_without(benchmark::State& state) {
  static const std::string engine = MakeProgramDir("engine", 0, 0);
  static const std::string without = MakeProgramDir("without_engine", 0, 0, QUORVEL_WITHOUT_ENGINE);
  const std::string runtime = RuntimeDir();
  TimeToReady(engine, {}, runtime);
  TimeToReady(without, {}, runtime);
  for (auto _ : state) {
    const double a = TimeToReady(without, {}, runtime), b = TimeToReady(engine, {}, runtime);
    if (a < 0 || b < 0) {
      state.SkipWithError("the program did not get ready");
      break;
    }
    state.SetIterationTime(a + b);
    gRuns["engine_ratio"].push_back(b / a);
  }
}

BENCHMARK(BM_Startup_ref_bare_window)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_ours_empty)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_ours_10k_contacts_100k_history)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_pairs_large_vs_empty)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_pairs_loaded)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_pairs_engine_vs_without)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The reference program: one empty window, ready once the loop has shown it.
int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 460);
  window.show();
  QTimer::singleShot(0, [] {
    std::fprintf(stderr, "%s\n", ReadyLine);
    std::fflush(stderr);
  });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
  // The large program directory alone, kept, for profiling its start: --make-profile DIR
  // (--make-empty-profile DIR: the empty one).
  if (argc > 2 && std::strcmp(argv[1], "--make-profile") == 0) {
    std::printf("%s\n", MakeProgramDirAt(argv[2], ContactCount, HistoryRows).c_str());
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[1], "--make-empty-profile") == 0) {
    std::printf("%s\n", MakeProgramDirAt(argv[2], 0, 0).c_str());
    return 0;
  }
  gSelf = fs::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ref = Median(gRuns["ref"]);
  if (ref > 0) {
    for (const char* key : {"ours_empty", "ours_large"})
      if (!gRuns[key].empty())
        std::printf("start-up %-11s %8.1f ms, bare Qt window %6.1f ms, ratio ours:reference %.2f\n", key,
                    Median(gRuns[key]) * 1000, ref * 1000, Median(gRuns[key]) / ref);
  }
  if (!gRuns["pair_ratio"].empty())
    std::printf("start-up 10,000 contacts + 100,000 history rows : empty profile, idle   %.2f (median of %zu pairs; goal at most 1.20)\n",
                Median(gRuns["pair_ratio"]), gRuns["pair_ratio"].size());
  if (!gRuns["loaded_pair_ratio"].empty())
    std::printf("start-up 10,000 contacts + 100,000 history rows : empty profile, %d busy loops beside   %.2f (median of %zu pairs; goal at most 1.30)\n",
                BusyLoopCount(), Median(gRuns["loaded_pair_ratio"]), gRuns["loaded_pair_ratio"].size());
  if (!gRuns["engine_ratio"].empty())
    std::printf("time to tray with the browser engine : without   %.2f (median of %zu pairs; goal at most 1.20)\n",
                Median(gRuns["engine_ratio"]), gRuns["engine_ratio"].size());
  if (!gPeaks["ratio"].empty())
    std::printf("peak memory 10,000 contacts + 100,000 history rows : empty profile   %.2f (%.1f MiB vs %.1f MiB, median of %zu pairs; goal at most 2.00)\n",
                Median(gPeaks["ratio"]), Median(gPeaks["large"]) / 1024, Median(gPeaks["empty"]) / 1024,
                gPeaks["ratio"].size());
  HistoryRowMemory();
  for (const char* name : {"empty", "large", "engine", "without_engine"})
    fs::remove_all(fs::temp_directory_path() / (std::string("quorvel_startup_bench_") + name + "_" + std::to_string(::getpid())));
  return 0;
}
