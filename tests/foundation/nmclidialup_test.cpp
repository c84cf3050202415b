/*
 * Checks TNmcliDialUp, the dial-up backend that runs nmcli, against a shell script standing in for
 * nmcli, both alone and behind TModem, and checks RunChildProcess, which runs it. The script
 * appends each call's arguments and a separator to a log, keeps its standard input when a password
 * file is named, and prints output, error text and exit status from files that Answer writes for
 * each kind of command. LastCall then reads back exactly what the backend passed.
 */
#include "foundation/nmclidialup.h"

#include "foundation/childprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A stand-in nmcli: a script that logs each call's arguments (one per line) and its input, and
// answers from files named after the command.
class NmcliDialUpTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test name makes each test's folder and call log its own.
    dir = fs::temp_directory_path() /
          ("qv_nmcli_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    nmcli = (dir / "nmcli").string();
    std::ofstream script(nmcli);
    // The --active pattern comes before "connection show", which an active-list call also
    // contains, and "general" comes first, so each call picks exactly one answer.
    script << "#!/bin/sh\n"
              "d='" << dir.string() << "'\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/args\"\n"
              "echo -- >> \"$d/args\"\n"
              "case \"$*\" in\n"
              "  *passwd-file*) cat > \"$d/stdin\";;\n"
              "esac\n"
              "case \"$*\" in\n"
              "  *general*) key=general;;\n"
              "  *--active*) key=active;;\n"
              "  *'connection show'*) key=show;;\n"
              "  *'connection up'*) key=up;;\n"
              "  *'connection down'*) key=down;;\n"
              "esac\n"
              "[ -f \"$d/$key.out\" ] && cat \"$d/$key.out\"\n"
              "[ -f \"$d/$key.err\" ] && cat \"$d/$key.err\" >&2\n"
              "[ -f \"$d/$key.rc\" ] && exit $(cat \"$d/$key.rc\")\n"
              "exit 0\n";
    script.close();
    ::chmod(nmcli.c_str(), 0700);
    // Load asks for the service's general state; answering "running" lets TModem come up in every
    // test unless it overrides this.
    Answer("general", "running\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  // All three files are rewritten, so a later Answer fully replaces an earlier one: status 0 and
  // no error text unless given.
  void Answer(const std::string& key, const std::string& out, int rc = 0, const std::string& err = {}) {
    std::ofstream(dir / (key + ".out")) << out;
    std::ofstream(dir / (key + ".rc")) << rc;
    std::ofstream(dir / (key + ".err")) << err;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The arguments of the last call, one per line.
  std::string LastCall() {
    std::string all = Read("args");
    all.erase(all.size() - 3);  // the closing "--\n"
    // With no earlier separator the log holds a single call, which is returned whole.
    size_t start = all.rfind("--\n");
    return start == std::string::npos ? all : all.substr(start + 3);
  }

  fs::path dir;
  std::string nmcli;
};

TEST_F(NmcliDialUpTest, NotAvailableWithoutNmcliOrWithoutARunningService) {
  EXPECT_FALSE(TNmcliDialUp((dir / "missing").string()).Load());
  // A state other than "running" counts as unavailable, as does a failing nmcli or a missing
  // program.
  Answer("general", "stopped\n");
  EXPECT_FALSE(TNmcliDialUp(nmcli).Load());
  Answer("general", "", 8, "Error: NetworkManager is not running.");
  EXPECT_FALSE(TModem(std::make_unique<TNmcliDialUp>(nmcli)).Available);
}

TEST_F(NmcliDialUpTest, EntriesAreTheDialUpConnections) {
  // Terse output escapes ":" and "\" with a backslash; the ethernet row is dropped and the
  // remaining names come back unescaped.
  Answer("show",
         "Kabel:802-3-ethernet\n"
         "Mobil\\: Vertrag:gsm\n"
         "DSL \\\\ Keller:pppoe\n"
         "Handy:bluetooth\n"
         "Stra\xC3\x9F" "e:cdma\n");
  TModem modem(std::make_unique<TNmcliDialUp>(nmcli));
  ASSERT_TRUE(modem.Available);
  std::vector<std::string> list;
  modem.EnumEntries(list);
  // The UTF-8 name is handed back in the single-byte form the rest of the program uses.
  EXPECT_EQ(list, (std::vector<std::string>{"Mobil: Vertrag", "DSL \\ Keller", "Handy", "Stra\xDF" "e"}));
  EXPECT_EQ(modem.LastRasError, 0u);
  EXPECT_EQ(LastCall(), "-t\n-f\nNAME,TYPE\nconnection\nshow\n");
}

TEST_F(NmcliDialUpTest, ListingFailuresAndTooManyEntries) {
  TModem modem(std::make_unique<TNmcliDialUp>(nmcli));
  std::vector<std::string> list = {"old"};
  // A nonzero exit clears the list and reports RAS_ERROR_UNKNOWN.
  Answer("show", "", 1, "Error: something");
  modem.EnumEntries(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_UNKNOWN);

  std::string many;
  // 51 dial-up rows, one past the 50 entries TModem accepts.
  for (int i = 0; i < 51; ++i) many += "m" + std::to_string(i) + ":gsm\n";
  Answer("show", many);
  modem.EnumEntries(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_BUFFER_TOO_SMALL);
}

TEST_F(NmcliDialUpTest, ConnectedMeansAnActiveDialUpConnection) {
  TModem modem(std::make_unique<TNmcliDialUp>(nmcli));
  Answer("active", "Kabel:802-3-ethernet\n");
  EXPECT_FALSE(modem.IsConnected());
  EXPECT_EQ(LastCall(), "-t\n-f\nNAME,TYPE\nconnection\nshow\n--active\n");
  Answer("active", "Kabel:802-3-ethernet\nMobil:gsm\n");
  EXPECT_TRUE(modem.IsConnected());
  // A failing command is not trusted even when its output lists a dial-up row, and a row without a
  // type field matches nothing.
  Answer("active", "Mobil:gsm\n", 1);
  EXPECT_FALSE(modem.IsConnected());
  Answer("active", "garbage without a type\n");
  EXPECT_FALSE(modem.IsConnected());
}

TEST_F(NmcliDialUpTest, DialBringsTheEntryUpWithThePasswordOnItsInput) {
  // The entry's type comes from the connection list, so the answer is set before the modem is
  // built.
  Answer("show", "Mobil; rm -rf:gsm\n");
  TModem modem(std::make_unique<TNmcliDialUp>(nmcli));
  THRasConn handle = 0;
  std::string text;
  ASSERT_TRUE(modem.Dial("Mobil; rm -rf", "ignored", "p\xE4ss word", handle, text));
  EXPECT_NE(handle, 0u);
  // The entry name arrives as one argument, shell characters and all, and the password goes
  // through standard input, not the argument list.
  EXPECT_EQ(LastCall(), "--wait\n90\nconnection\nup\nid\nMobil; rm -rf\npasswd-file\n/dev/stdin\n");
  // The password is written as a setting named after the entry's type and converted to UTF-8.
  EXPECT_EQ(Read("stdin"), "gsm.password:p\xC3\xA4ss word\n");
  EXPECT_EQ(Read("args").find("ignored"), std::string::npos);

  // Hanging up takes the connection down by the name stored with the handle.
  modem.HangUp(handle);
  EXPECT_EQ(modem.LastRasError, 0u);
  EXPECT_EQ(LastCall(), "connection\ndown\nid\nMobil; rm -rf\n");
  modem.HangUp(handle);
  // The handle is given up after the first hang-up, so a second one finds nothing.
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_INVALID_HANDLE) << "a handle is hung up once";
}

TEST_F(NmcliDialUpTest, FailedDialGivesNmclisText) {
  Answer("show", "Mobil:gsm\n");
  TModem modem(std::make_unique<TNmcliDialUp>(nmcli));
  THRasConn handle = 0;
  std::string text;
  // A name missing from the list fails before any up command and leaves the handle at 0.
  EXPECT_FALSE(modem.Dial("Unbekannt", "", "", handle, text));
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  EXPECT_EQ(handle, 0u);

  Answer("up", "", 4, "Error: Connection activation failed: no modem\n");
  EXPECT_FALSE(modem.Dial("Mobil", "", "", handle, text));
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_UNKNOWN);
  // nmcli's error text, with its trailing newline removed, becomes the dial text.
  EXPECT_EQ(text, "Error: Connection activation failed: no modem");
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(LastCall(), "--wait\n90\nconnection\nup\nid\nMobil\n") << "no password, no passwd-file";

  // Exit status 3 maps to no answer and still hands out a handle, unlike status 4, which hands out
  // none.
  Answer("up", "", 3, "Error: Timeout expired\n");
  EXPECT_FALSE(modem.Dial("Mobil", "", "", handle, text));
  EXPECT_EQ(modem.LastRasError, RAS_ERROR_NO_ANSWER);
  EXPECT_NE(handle, 0u) << "a connection still coming up can be brought down";
}

TEST(ChildProcessTest, RunsWithoutShellAndKillsAtTheDeadline) {
  // No shell is involved, so "$HOME" and the quotes reach echo literally.
  auto echo = RunChildProcess("/bin/echo", {"$HOME", "a b", "'q'"}, {}, 5000);
  EXPECT_TRUE(echo.Started);
  EXPECT_EQ(echo.ExitCode, 0);
  EXPECT_EQ(echo.Output, "$HOME a b 'q'\n");

  // The full 200000 bytes come back through cat, more than one read or write moves at a time.
  auto cat = RunChildProcess("/bin/cat", {}, std::string(200000, 'x'), 5000);
  EXPECT_EQ(cat.Output.size(), 200000u);

  // After 200 ms the child is killed; a killed child reports exit code -1.
  auto slow = RunChildProcess("/bin/sleep", {"10"}, {}, 200);
  EXPECT_TRUE(slow.TimedOut);
  EXPECT_EQ(slow.ExitCode, -1);

  // A program that cannot be run reports Started as false.
  EXPECT_FALSE(RunChildProcess("/nonexistent/program", {}, {}, 1000).Started);
  // Only the three standard descriptors reach the child.
  FILE* open = std::tmpfile();
  auto fds = RunChildProcess("/bin/ls", {"/proc/self/fd"}, {}, 5000);
  std::fclose(open);
  EXPECT_EQ(fds.Output, "0\n1\n2\n3\n") << "3 is ls's own listing of the directory";
  // Input to a child that never reads it neither blocks nor ends this process.
  EXPECT_EQ(RunChildProcess("/bin/true", {}, std::string(1 << 20, 'y'), 5000).ExitCode, 0);
}

}  // namespace
