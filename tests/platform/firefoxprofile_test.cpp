#include "platform/firefoxprofile.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

TEST(FirefoxProfile, TheInstallsDefaultThenTheMarkedProfileThenTheFirst) {
  struct Case {
    const char* ini;
    const char* folder;
  } cases[] = {
      {"[Profile1]\nName=b\nIsRelative=1\nPath=b.second\nDefault=1\n\n[Profile0]\nName=a\nIsRelative=1\nPath=a.first\n\n"
       "[Install4F96D1932A9F858E]\nDefault=c.install\nLocked=1\n",
       "/ff/c.install"},
      {"[General]\nStartWithLastProfile=1\n\n[Profile0]\nIsRelative=1\nPath=a.first\n\n[Profile1]\r\nIsRelative=0\r\n"
       "Path=/home/u/elsewhere\r\nDefault=1\r\n",
       "/home/u/elsewhere"},
      {"[Profile0]\nIsRelative=1\nPath=a.first\n[Profile1]\nIsRelative=1\nPath=b.second\n", "/ff/a.first"},
      {"[General]\nVersion=2\n", ""},
      {"Path=no.section\n[Profile0\nPath", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.folder, FirefoxProfileFolder(c.ini, "/ff")) << c.ini;
}

TEST(FirefoxProfile, ThePrefsFileOfTheFoldersProfile) {
  TTestDir dir;
  EXPECT_EQ("", FirefoxPrefsFile(dir.Path()));
  EXPECT_EQ("", FirefoxPrefsFile(""));
  WriteTestFile(dir / "profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=x1.default\nDefault=1\n");
  EXPECT_EQ(dir / "x1.default/prefs.js", FirefoxPrefsFile(dir.Path()));
}

}  // namespace
