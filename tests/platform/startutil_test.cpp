/*
 * Tests the start helpers: finding a file type's program in the registry, handing addresses to a
 * URL opener with a not-opened handler as fallback, and starting programs, both through
 * replaceable functions and through the real desktop path. Each test gets a fresh temporary
 * directory that also serves as the registry's machine directory, and TearDown resets the opener,
 * the starter, the registry directory and PATH before deleting it. Some tests put a shell script
 * named xdg-open first in PATH. Its processes run detached, so the tests poll for the files the
 * scripts write, and they wait until the child has ended before checking what it left behind.
 */
#include "platform/startutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The permissions are replaced by owner_all, so the owner may execute the script and nobody else
// has any access.
void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

// A detached process finishes on its own time.
bool WaitForFile(const fs::path& path) {
  // This polls at most 200 times with 25 ms between checks, about 5 s in all. The extra 50 ms
  // pause comes even when the file was there at once.
  for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return fs::exists(path);
}

// Whether a process this one started has not been reaped yet.
bool HasChildProcess() {
  // A child is listed under the thread that started it, so every thread of this process is
  // checked. A single pid read from any children file is enough.
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    std::string pid;
    if (children >> pid) return true;
  }
  return false;
}

// The opener's process object frees itself once the loop has seen the opener end; a test that
// ended before would leave it behind, kept on purpose as if the opener still ran.
void WaitForTheOpenerToEnd() {
  // Each round lets the event loop run for up to 25 ms so the process object can see the opener
  // end. There are at most 2000 rounds.
  for (int i = 0; i < 2000 && HasChildProcess(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(HasChildProcess());
  // The process object frees itself through a deferred deletion. Calling processEvents outside an
  // event loop does not deliver those, so they are sent explicitly here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class StartUtilTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "startutil_test.XXXXXX").string();
    // mkdtemp fills in the XXXXXX part in place, which is why it is given the string's own
    // writable buffer.
    dir_ = ::mkdtemp(pattern.data());
    SetRegistryMachineDirectory(dir_.string());
  }
  void TearDown() override {
    SetUrlOpener(nullptr);
    SetProgramStarter(nullptr);
    SetRegistryMachineDirectory("");
    // PATH is restored only when a test saved it, which it does before putting its script
    // directory first.
    if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // This writes the key's unnamed default value under HKEY_CLASSES_ROOT and creates the key if it
  // is missing.
  void PutClassesDefault(const std::string& key, const std::string& value) {
    TRegistry registry;
    registry.RootKey = HKEY_CLASSES_ROOT;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString("", value);
  }

  // A stand-in for the desktop's opener, first in PATH, that writes each argument on a line.
  fs::path FakeOpener() {
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::create_directories(dir_ / "bin");
    // The script writes into args.tmp and then renames it to args. A poller that sees args
    // therefore sees the complete list.
    WriteScript(dir_ / "bin" / "xdg-open",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (dir_ / "args.tmp").string() + "\"\n" +
                    "mv \"" + (dir_ / "args.tmp").string() + "\" \"" + (dir_ / "args").string() + "\"\n");
    setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    return dir_ / "args";
  }

  fs::path dir_;
  std::string savedPath_;
};

TEST_F(StartUtilTest, GetAssocCommandGivesTheProgramPathAlone) {
  EXPECT_EQ(GetAssocCommand("htm"), "");  // nothing registered

  struct Case {
    const char* command;
    const char* program;
  };
  // A quoted program path keeps its spaces, while an unquoted one ends at the first whitespace.
  // Trailing tabs and line ends are dropped. A command that is only the quoted placeholder, or is
  // empty, gives no program.
  const Case cases[] = {
      {"\"/opt/Web Browser/browser\" \"%1\"", "/opt/Web Browser/browser"},
      {"\"/opt/Web Browser/browser\" -nohome", "/opt/Web Browser/browser"},
      {"/usr/bin/browser %1", "/usr/bin/browser"},
      {"/usr/bin/browser\t\r\n", "/usr/bin/browser"},
      {"\"%1\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Every case writes to the same key, so each one replaces the previous command.
    PutClassesDefault(".htm\\shell\\open\\command", c.command);
    EXPECT_EQ(GetAssocCommand("htm"), c.program) << c.command;
  }
}

TEST_F(StartUtilTest, GetAssocCommandFollowsTheFileTypeName) {
  // The extension's default value "htmlfile" names a file type, and that type's shell\open\command
  // is looked up next.
  PutClassesDefault(".html", "htmlfile");
  EXPECT_EQ(GetAssocCommand("html"), "");  // the type has no command
  PutClassesDefault("htmlfile\\shell\\open\\command", "\"/usr/bin/other browser\" -url \"%1\"");
  EXPECT_EQ(GetAssocCommand("html"), "/usr/bin/other browser");
  // The extension's own command comes first.
  PutClassesDefault(".html\\shell\\open\\command", "/usr/bin/own %1");
  EXPECT_EQ(GetAssocCommand("html"), "/usr/bin/own");
}

TEST_F(StartUtilTest, OpenUrlHandsTheAddressToTheOpenerAndNeverRaises) {
  std::vector<std::string> opened, notOpened;
  SetUrlNotOpenedHandler([&](const std::string& url) { notOpened.push_back(url); });
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The address reaches the opener byte for byte, including the non-ASCII byte and the query
  // separators.
  OpenUrl("https://example.invalid/a?b=1&c=\xE4");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/a?b=1&c=\xE4"});
  EXPECT_TRUE(notOpened.empty());

  // A refusing or failing opener: the address goes to the handler, nothing is raised.
  SetUrlOpener([](const std::string&) { return false; });
  OpenUrl("https://example.invalid/refused");
  SetUrlOpener([](const std::string&) -> bool { throw std::runtime_error("no desktop"); });
  EXPECT_NO_THROW(OpenUrl("https://example.invalid/"));
  // Both the refusing opener and the throwing one route the address to the handler, in the order
  // the calls were made.
  EXPECT_EQ(notOpened, (std::vector<std::string>{"https://example.invalid/refused", "https://example.invalid/"}));
  SetUrlNotOpenedHandler(nullptr);
}

// The opener starts, finds no browser and ends with a failure: the handler learns it then.
TEST_F(StartUtilTest, AnOpenerThatFailsIsReportedWhenItEnds) {
  savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::create_directories(dir_ / "bin");
  // The script exits with status 3 as soon as it runs, standing in for an opener that finds no
  // browser.
  WriteScript(dir_ / "bin" / "xdg-open", "exit 3\n");
  setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
  std::vector<std::string> notOpened;
  SetUrlNotOpenedHandler([&](const std::string& url) { notOpened.push_back(url); });
  OpenUrl("https://example.invalid/nobrowser");
  // OpenUrl returns before the script has ended, so events are pumped for up to 200 rounds until
  // the handler has been called.
  for (int i = 0; i < 200 && notOpened.empty(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(notOpened, std::vector<std::string>{"https://example.invalid/nobrowser"});
  SetUrlNotOpenedHandler(nullptr);
}

TEST_F(StartUtilTest, TheDesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  const fs::path args = FakeOpener();
  // If this address passed through a shell, the touch after the semicolon would create the pwned
  // file. The $(id) and backquotes would also be replaced.
  const std::string url = "http://example.invalid/x?a=1&b=2;touch \"" + (dir_ / "pwned").string() + "\" $(id) `id` 'q' \xE4";
  ASSERT_TRUE(DesktopOpenUrl(url));
  ASSERT_TRUE(WaitForFile(args));
  // Waiting here leaves no unreaped child behind for the next test.
  WaitForTheOpenerToEnd();
  // One line: one argument, byte for byte (the 1252 "ä" arrives as UTF-8).
  EXPECT_EQ(ReadFile(args), "http://example.invalid/x?a=1&b=2;touch \"" + (dir_ / "pwned").string() +
                                "\" $(id) `id` 'q' \xC3\xA4\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));

  // Nothing the opener would read as an option of its own.
  fs::remove(args);
  // An address starting with "-" is refused, and so is an empty one. Neither call starts the
  // opener, which is why args was removed first.
  EXPECT_FALSE(DesktopOpenUrl("--help"));
  EXPECT_FALSE(DesktopOpenUrl(""));
}

TEST_F(StartUtilTest, RunProgramStartsTheFileItselfAndReportsFailure) {
  // The semicolon and space in the file name would run touch if the name went through a shell.
  const fs::path program = dir_ / "update installer;touch pwned";
  WriteScript(program, "echo started > \"" + (dir_ / "started").string() + "\"\n");
  EXPECT_TRUE(DesktopStartProgram(program.string()));
  EXPECT_TRUE(WaitForFile(dir_ / "started"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));

  EXPECT_FALSE(DesktopStartProgram((dir_ / "missing").string()));
  std::ofstream(dir_ / "plain") << "not a program";
  // The file is created with default permissions and is not executable, so starting it fails.
  EXPECT_FALSE(DesktopStartProgram((dir_ / "plain").string()));
  EXPECT_FALSE(DesktopStartProgram(""));

  std::vector<std::string> started;
  // RunProgram hands the path to the installed starter without changing it.
  SetProgramStarter([&](const std::string& path) {
    started.push_back(path);
    return true;
  });
  EXPECT_TRUE(RunProgram("/tmp/x"));
  EXPECT_EQ(started, std::vector<std::string>{"/tmp/x"});
}

}  // namespace
