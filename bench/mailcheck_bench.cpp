// The mail check of a mailbox of 5,000 messages on a local Dovecot, beside a reference client on
// the same server doing the same commands (Python's poplib: USER, PASS, UIDL, then TOP n 0 for each
// new mail, QUIT). Paired runs, each pair one after the other on the same mailbox: the first check
// (every mail new) and a later one (none new), ours : the reference, medians (goal: at most 2x
// each). While ours runs, a 10 ms timer on the UI thread records the longest gap between two of
// its events (goal: at most 50 ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "median.h"
#include "data/datamoduleemail.h"
#include "tests/net/dovecot.h"
#include "transactions/emailchecker.h"

namespace {

constexpr int MailCount = 5000;
constexpr int Pairs = 5;
const char* const User = "bench";
const char* const Password = "secret";

// Prints the seconds of one session from connect to QUIT (the interpreter's start not counted).
// "later": the ids already stored are read before, in a session that is not timed.
const char* const ReferenceScript = R"(
import poplib, sys, time
port, mode, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def session(known):
    p = poplib.POP3('127.0.0.1', port)
    p.user(user)
    p.pass_(password)
    ids = []
    for line in p.uidl()[1]:
        number, uid = line.split(b' ', 1)
        ids.append(uid.lower())
        if uid.lower() not in known:
            p.top(int(number), 0)
    p.quit()
    return ids
known = set(session(set())) if mode == 'warm' else set()
if mode == 'later':
    p = poplib.POP3('127.0.0.1', port)
    p.user(user)
    p.pass_(password)
    known = set(line.split(b' ', 1)[1].lower() for line in p.uidl()[1])
    p.quit()
start = time.perf_counter()
session(known)
print(time.perf_counter() - start)
)";

double Reference(int port, const char* mode) {
  const std::string command = "python3 -c \"$QV_POP_SCRIPT\" " + std::to_string(port) + " " + mode + " " + User +
                              " " + Password;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  pclose(pipe);
  return seconds * 1000.0;
}

struct TOurRun {
  double ms = 0;
  double longestGapMs = 0;
  // From the last tick to the done callback: the close and the save of the e-mail data.
  double endMs = 0;
  int stored = 0;
};

// One check by the engine, timed from Check to its done callback, with the UI timer's gaps.
TOurRun Ours(TDataModuleEMail& email) {
  TEMailChecker checker(&email);
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 doneAt = 0;
  checker.OnCheckDone = [&](TEMailChecker*, bool) {
    doneAt = clock.nsecsElapsed();
    loop.quit();
  };
  QTimer ui;
  ui.setTimerType(Qt::PreciseTimer);
  qint64 last = 0, longest = 0;
  QObject::connect(&ui, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  clock.start();
  ui.start(10);
  checker.Check();
  loop.exec();
  TOurRun run;
  run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  run.longestGapMs = static_cast<double>(std::max(longest, clock.nsecsElapsed() - last)) / 1e6;
  run.stored = email.CDSIncomingMail.RecordCount();
  // The last stretch ends with the data saved: a part of its own.
  run.endMs = static_cast<double>(doneAt - last) / 1e6;

  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TDovecot server(std::vector<std::pair<std::string, std::string>>{{User, Password}});
  if (!server.Ready()) {
    std::printf("mail check: skipped, %s\n", server.Problem().c_str());
    return 0;
  }
  for (int i = 0; i < MailCount; ++i)
    server.AddMail(User, TDovecot::Message("Absender " + std::to_string(i) + " <a" + std::to_string(i) +
                                               "@example.org>",
                                           "Betreff " + std::to_string(i)));
  setenv("QV_POP_SCRIPT", ReferenceScript, 1);
  EMailCheckerSeams().port = std::to_string(server.Port());
  // The server indexes the new mailbox once; neither side pays for that.
  Reference(server.Port(), "warm");

  const std::filesystem::path base = std::filesystem::temp_directory_path() / "qv_mailcheck_bench";
  std::vector<double> firstRatios, laterRatios, firstOurs, firstRef, laterOurs, laterRef;
  double longestGap = 0, longestEnd = 0;
  int storedFirst = 0, storedLater = 0;
  for (int pair = 0; pair < Pairs; ++pair) {
    const std::filesystem::path dir = base / std::to_string(pair);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TDataModuleEMail email(dir.string(), nullptr);
    email.CurrentCustomerId = 1;
    TClientDataSet& accounts = email.CDSEMailAccounts;
    accounts.Append();
    accounts.FieldByName("ACCOUNT_ID")->SetAsInteger(1);
    accounts.FieldByName("POP3")->SetAsString("127.0.0.1");
    accounts.FieldByName("USER_ID")->SetAsString(User);
    accounts.FieldByName("PASSWORD")->SetAsString(Password);
    accounts.FieldByName("ACTIVE")->SetAsBoolean(true);
    accounts.FieldByName("NEW_EMAILS")->SetAsInteger(0);
    accounts.Post();

    const double refFirst = Reference(server.Port(), "first");
    const TOurRun first = Ours(email);
    const double refLater = Reference(server.Port(), "later");
    const TOurRun later = Ours(email);
    storedFirst = first.stored;
    storedLater = later.stored;
    longestGap = std::max({longestGap, first.longestGapMs, later.longestGapMs});
    longestEnd = std::max({longestEnd, first.endMs, later.endMs});
    firstOurs.push_back(first.ms);
    firstRef.push_back(refFirst);
    laterOurs.push_back(later.ms);
    laterRef.push_back(refLater);
    firstRatios.push_back(first.ms / refFirst);
    laterRatios.push_back(later.ms / refLater);
    std::printf("pair %d: first check %8.1f ms : %8.1f ms, later check %7.1f ms : %7.1f ms, longest UI gap %5.1f ms "
                "(closing and saving %5.1f, %5.1f ms)\n",
                pair + 1, first.ms, refFirst, later.ms, refLater, std::max(first.longestGapMs, later.longestGapMs),
                first.endMs, later.endMs);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::remove_all(base);
  std::printf("\nmailbox of %d messages on Dovecot, %d paired runs (stored after the checks: %d, %d)\n", MailCount,
              Pairs, storedFirst, storedLater);
  std::printf("  first check (all new), ours:poplib          %8.2f (goal: at most 2), medians %.0f : %.0f ms\n",
              Median(firstRatios), Median(firstOurs), Median(firstRef));
  std::printf("  later check (none new), ours:poplib         %8.2f (goal: at most 2), medians %.0f : %.0f ms\n",
              Median(laterRatios), Median(laterOurs), Median(laterRef));
  std::printf("  longest gap of a 10 ms UI timer during a check %5.1f ms (goal: at most 50); the longest last stretch "
              "(QUIT answered, e-mail data saved) %.1f ms\n",
              longestGap, longestEnd);
  return 0;
}
