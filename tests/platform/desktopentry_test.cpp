#include "platform/desktopentry.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(DesktopEntryTest, AnyProgramPathReadsBackFromItsEntry) {
  for (const char* program : {"/usr/bin/quorvel", "/opt/Program Files/it's $HOME\\100%/q",
                              "/a\"b`c\\d$e", "/tab\there/new\nline", "/\xE4\xF6\xFC/q"}) {
    const std::string entry = DesktopEntryText("Quorvel", program);
    EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\nName=Quorvel\nExec=", 0), 0u);
    EXPECT_EQ(DesktopEntryProgram(entry), program) << entry;
  }
  EXPECT_EQ(DesktopEntryText("Quorvel", "/opt/q"),
            "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=/opt/q\nTryExec=/opt/q\n");
  EXPECT_NE(DesktopEntryText("Quorvel", "/opt/a b/100%").find("Exec=\"/opt/a b/100%%\""),
            std::string::npos);
}

// TryExec is a plain string value: the path unquoted and without field codes, only escaped.
TEST(DesktopEntryTest, TryExecNamesTheProgramItself) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/a b/100%", "\nTryExec=/opt/a b/100%\n"},
      {"/a\"b`c\\d$e", "\nTryExec=/a\"b`c\\\\d$e\n"},
      {"/tab\there/new\nline\r", "\nTryExec=/tab\\there/new\\nline\\r\n"},
      {" /lead", "\nTryExec=\\s/lead\n"},
  };
  for (const auto& [program, line] : cases) {
    const std::string entry = DesktopEntryText("Quorvel", program);
    EXPECT_NE(entry.find(line), std::string::npos) << entry;
    EXPECT_EQ(DesktopEntryProgram(entry), program) << entry;
  }
}

TEST(DesktopEntryTest, OnlyAnApplicationStartingOneProgramCounts) {
  struct Case {
    const char* entry;
    const char* program;  // nullptr: an entry of another form
  };
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=/opt/q/quorvel\n", "/opt/q/quorvel"},
      {"# by hand\r\n[Desktop Entry]\r\nType = Application\r\nExec = \"/opt/a b/q\"\r\n", "/opt/a b/q"},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/a\\sb\"\n", "/opt/a b"},
      {"[Desktop Entry]\nType=Application\nExec=/opt/a\\sb\n", nullptr},  // two arguments
      {"[Desktop Entry]\nType=Application\nExec=/opt/q\nHidden=true\n", ""},
      {"[Desktop Entry]\nType=Application\nExec=/opt/q\n[Other]\nExec=/x y\n", "/opt/q"},
      {"[Desktop Entry]\nType=Application\nExec=/opt/q popup\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=/opt/q %u\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=/opt/q%\n", nullptr},
      {"[Desktop Entry]\nType=Link\nExec=/opt/q\n", nullptr},
      {"[Desktop Entry]\nType=Application\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/q\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/q\\\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec=/opt/q\\x\n", nullptr},
      {"[Desktop Entry]\nType=Application\nExec='/opt/q'\n", nullptr},
      {"[Desktop Entry]\nno key here\nType=Application\nExec=/opt/q\n", nullptr},
      {"[Other]\nType=Application\nExec=/opt/q\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> program = DesktopEntryProgram(c.entry);
    if (c.program) {
      EXPECT_EQ(program, c.program) << c.entry;
    } else {
      EXPECT_FALSE(program) << c.entry;
    }
  }
}

}  // namespace
