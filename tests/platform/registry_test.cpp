/*
 * Exercises TRegistry, a registry kept in files. HKEY_LOCAL_MACHINE lives in Quorvel-machine.reg
 * under the directory given to SetRegistryMachineDirectory. HKEY_CURRENT_USER lives in
 * Quorvel/user.reg under the user config directory. Key paths and value names match without regard
 * to case, values keep a type, and reading the wrong type throws ERegistryException. The "Quorvel"
 * value under the Run key is the desktop's autostart file. SetUp points both directories into a
 * temporary folder and TearDown clears them.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetRegistryMachineDirectory(dir_ / "program");
    SetUserConfigDirectory(dir_ / "config");
  }
  void TearDown() override {
    SetRegistryMachineDirectory("");
    SetUserConfigDirectory("");
  }

  std::string EntryPath() const { return dir_ / "config/autostart/Quorvel.desktop"; }
  std::string Entry() const { return ReadTestFile(EntryPath()); }
  void PutEntry(const std::string& text) { WriteTestFile(EntryPath(), text); }

  TTestDir dir_;
};

TEST_F(RegistryTest, KeysOpenOnlyWhenTheyExistUnlessCreated) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  // Without the create flag a missing key stays closed and no store file is written.
  EXPECT_FALSE(registry.OpenKey("\\Software\\Quorvel", false));
  EXPECT_FALSE(fs::exists(dir_ / "program/Quorvel-machine.reg"));
  ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel\\Sub", true));
  // The leading backslash is dropped and the case is kept as given.
  EXPECT_EQ(registry.CurrentPath(), "Software\\Quorvel\\Sub");
  EXPECT_TRUE(fs::exists(dir_ / "program/Quorvel-machine.reg"));

  TRegistry other;
  other.RootKey = HKEY_LOCAL_MACHINE;
  // A parent of a stored key opens too. A path without a leading backslash is taken below the open
  // key, in the case it was asked in.
  EXPECT_TRUE(other.OpenKey("\\SOFTWARE\\quorvel", false));  // a parent of a stored key
  EXPECT_TRUE(other.OpenKey("sub", false));                   // below the open key
  EXPECT_EQ(other.CurrentPath(), "SOFTWARE\\quorvel\\sub");
  other.RootKey = HKEY_CURRENT_USER;
  // Keys of the machine store are not seen under the user root.
  EXPECT_FALSE(other.OpenKey("\\Software\\Quorvel", false));
  // Every installation has these.
  EXPECT_TRUE(other.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
}

TEST_F(RegistryTest, ValuesAreTypedAndNamedWithoutRegardToCase) {
  {
    TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", true));
    registry.WriteInteger("iResellerId", 341);
    registry.WriteString("Text", "a=b [c]\r\n%20 \xE4");
    // A name differing only in case replaces the earlier value.
    registry.WriteString("text", "replaced=\xE4\n");
  }
  EXPECT_TRUE(fs::exists(dir_ / "config/Quorvel/user.reg"));
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  ASSERT_TRUE(registry.OpenKey("\\software\\QUORVEL", false));
  EXPECT_EQ(registry.ReadInteger("IRESELLERID"), 341);
  EXPECT_EQ(registry.ReadString("TEXT"), "replaced=\xE4\n");
  // A missing string reads as empty, while a missing integer throws.
  EXPECT_EQ(registry.ReadString("missing"), "");
  EXPECT_THROW(registry.ReadInteger("missing"), ERegistryException);
  EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
  EXPECT_THROW(registry.ReadString("iResellerId"), ERegistryException);
  EXPECT_TRUE(registry.ValueExists("iresellerid"));
  EXPECT_TRUE(registry.DeleteValue("iResellerId"));
  // Deleting again reports false.
  EXPECT_FALSE(registry.DeleteValue("iResellerId"));
  EXPECT_FALSE(registry.ValueExists("iResellerId"));

  // Another root is another store.
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", true));
  EXPECT_FALSE(registry.ValueExists("Text"));
  registry.CloseKey();
  // With no key open, writing throws.
  EXPECT_THROW(registry.WriteString("x", "y"), ERegistryException);
}

TEST_F(RegistryTest, TheRunValueIsTheDesktopsAutostartEntry) {
  // Spaces, a quote, $, a backslash and % check the quoting of the Exec line. The % must appear
  // doubled in the entry, yet reads back unchanged.
  const std::string program = dir_ / "Program Files/it's $HOME\\100%/quorvel";
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  ASSERT_TRUE(registry.OpenKey(RunKey, false));
  EXPECT_EQ(registry.ReadString("Quorvel"), "");
  EXPECT_FALSE(registry.ValueExists("Quorvel"));

  registry.WriteString("Quorvel", program);
  EXPECT_NE(Entry().find("[Desktop Entry]\nType=Application\nName=Quorvel\nExec=\""),
            std::string::npos);
  EXPECT_NE(Entry().find("100%%"), std::string::npos);
  EXPECT_EQ(registry.ReadString("Quorvel"), program);
  // The Run value only holds a string.
  EXPECT_THROW(registry.WriteInteger("Quorvel", 1), ERegistryException);

  EXPECT_TRUE(registry.DeleteValue("Quorvel"));
  // Deleting the value removes the autostart file.
  EXPECT_FALSE(fs::exists(EntryPath()));
  EXPECT_EQ(registry.ReadString("Quorvel"), "");
}

TEST_F(RegistryTest, AnAutostartEntryOfAnotherFormReadsAsAnotherType) {
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  ASSERT_TRUE(registry.OpenKey(RunKey, false));
  // An entry not written in this form still exists, but reading it as a string throws.
  PutEntry("[Desktop Entry]\nType=Application\nExec=/opt/q popup\n");
  EXPECT_TRUE(registry.ValueExists("Quorvel"));
  EXPECT_THROW(registry.ReadString("Quorvel"), ERegistryException);
}

TEST_F(RegistryTest, OddLinesOfAStoreAreSkipped) {
  WriteTestFile(dir_ / "config/Quorvel/user.reg",
                "junk\nx=sz:outside\n[\\\\Software\\\\Quorvel\\\\]\r\na=sz:1%\nb=dword:12x\n"
                "c=other:1\nd=dword:-5\ne=sz:%41%4\na=sz:second\n[unclosed\n");
  TRegistry registry;
  registry.RootKey = HKEY_CURRENT_USER;
  ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", false));
  EXPECT_EQ(registry.ReadString("a"), "1%");
  EXPECT_FALSE(registry.ValueExists("b"));
  EXPECT_FALSE(registry.ValueExists("c"));
  EXPECT_EQ(registry.ReadInteger("d"), -5);
  EXPECT_EQ(registry.ReadString("e"), "A%4");
  EXPECT_FALSE(registry.OpenKey("\\unclosed", false));
}

TEST_F(RegistryTest, TheUserConfigDirectoryFollowsTheDesktopsConvention) {
  // The override is cleared so the environment decides. An absolute XDG_CONFIG_HOME is used, a
  // relative one gives HOME/.config, and the old value is put back at the end.
  SetUserConfigDirectory("");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldConfig ? oldConfig : "";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(UserConfigDirectory(), dir_ / "xdg");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(UserConfigDirectory(), std::string(home) + "/.config");
  }
  if (oldConfig) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
