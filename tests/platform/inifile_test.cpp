/*
 * Tests TIniFile against a file in a fresh temporary directory. Reads follow the profile-function
 * rules: names compare without case, blanks around names and values are cut, the first match wins,
 * and CR LF, LF or CR each end a line. Writes change a key in place, add new keys to their section
 * and new sections at the end. Typed values follow the regional setting. Saves leave the file mode
 * 0600 with no extra files, and a failed save raises EIniFileException and changes nothing. Nested
 * BeginUpdate calls store once, at the outermost EndUpdate.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/dateformat.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
  void Put(const std::string& text) { WriteTestFile(path_, text); }
  std::string Get() const { return ReadTestFile(path_); }
  // Keeps only the permission bits; if stat fails, the zeroed struct makes this return 0.
  unsigned Mode() const {
    struct stat info{};
    ::stat(path_.c_str(), &info);
    return info.st_mode & 0777;
  }

  TTestDir dir_;
  // Members are built in declaration order, so dir_ must stay above path_, which is built from it.
  std::string path_ = dir_ / "Quorvel.ini";
};

TEST_F(IniFileTest, ReadsOneKeyAsTheProfileFunctionsDo) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  };
  // Among the edge cases, a repeated key or section gives its first value ("1", not 2 or 3), a
  // line without '=' is no key, and a key above every section header belongs to no section.
  const Case cases[] = {
      {"[user]\r\nsDefaultUser=a@b.de\r\n", "user", "sDefaultUser", "a@b.de"},
      {"[USER]\r\nSDEFAULTUSER=a\r\n", "user", "sDefaultUser", "a"},
      {"  [ user ]  \r\n  sDefaultUser  =  a b  \r\n", "user", "sDefaultUser", "a b"},
      {"[user]\nx=1\n[other]\nx=2\n", "other", "x", "2"},  // LF only
      {"[user]\rx=1\r", "user", "x", "1"},                  // CR only
      {"[a]\r\nx=1\r\nx=2\r\n[a]\r\nx=3\r\n", "a", "x", "1"},
      {"[a]\r\nx=\r\n", "a", "x", ""},
      {"[a]\r\nx=1=2\r\n", "a", "x", "1=2"},
      {"[prices/discounts]\r\nsPriceList=p;q\r\n", "prices/discounts", "sPriceList", "p;q"},
      {"[\xC4pfel]\r\n\xFC=1\r\n", "\xE4PFEL", "\xDC", "1"},
      {"[a]\r\nx=1\r\n", "b", "x", "<default>"},
      {"x=1\r\n[a]\r\n", "a", "x", "<default>"},
      {"[a]\r\nx\r\n", "a", "x", "<default>"},
      {"", "a", "x", "<default>"},
  };
  for (const Case& c : cases) {
    Put(c.file);
    TIniFile ini(path_);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.file;
  }
  // With the file gone, a read gives the default and creates nothing.
  fs::remove(path_);
  EXPECT_EQ(TIniFile(path_).ReadString("a", "x", "<default>"), "<default>");

  // A long value (a price list from the server) reads back whole, not cut at 2047 characters.
  const std::string priceList(5000, 'p');
  TIniFile ini(path_);
  ini.WriteString("prices/discounts", "sPriceList", priceList);
  EXPECT_EQ(ini.ReadString("prices/discounts", "sPriceList", ""), priceList);
}

TEST_F(IniFileTest, WritesInPlaceAppendsKeysToTheirSectionAndSectionsAtTheEnd) {
  Put("; kept\r\n[user]\r\nsDefaultUser=old\r\nbPromptForUser=0\r\n\r\n[email]\r\nbShowFrame=1\r\n");
  TIniFile ini(path_);
  // The rewritten line takes the key name as this call spells it, while sNew goes after the
  // section's last key, ahead of the blank line.
  ini.WriteString("USER", "SDEFAULTUSER", "new");
  ini.WriteString("user", "sNew", "x");
  ini.WriteString("ui", "bAutoSend", "1");
  EXPECT_EQ(Get(),
            "; kept\r\n[user]\r\nSDEFAULTUSER=new\r\nbPromptForUser=0\r\nsNew=x\r\n\r\n"
            "[email]\r\nbShowFrame=1\r\n[ui]\r\nbAutoSend=1\r\n");
}

TEST_F(IniFileTest, ALineBreakInAValueCannotStartALineOfItsOwn) {
  TIniFile ini(path_);
  ini.WriteString("prices/discounts", "sPriceList", "a\r\niSMSPrice=1\n[user]\rb");
  // Each CR or LF turns into one space, so "\r\n" becomes two spaces, and the text that would have
  // looked like a key or section stays inside the value.
  EXPECT_EQ(ini.ReadString("prices/discounts", "sPriceList", ""), "a  iSMSPrice=1 [user] b");
  EXPECT_EQ(ini.ReadString("prices/discounts", "iSMSPrice", "none"), "none");
  EXPECT_EQ(Get(), "[prices/discounts]\r\nsPriceList=a  iSMSPrice=1 [user] b\r\n");
}

TEST_F(IniFileTest, TypedValuesFollowTheRegionalSetting) {
  Put("[a]\r\nhex=0x50\r\nHEX=$50\r\nhexUp=0X50\r\nword=yes\r\ntwo=2\r\nneg=-7\r\n"
      "comma=16,5\r\npoint=16.5\r\nbadFloat=16,5x\r\nwhen=03.02.2002 09:04:05\r\n"
      "day=30.12.1899\r\nbadDate=2002-02-03\r\n");
  TIniFile ini(path_);
  // The key "HEX" on the next line is the same key without case, so this first match reads "0x50"
  // as 80.
  EXPECT_EQ(ini.ReadInteger("a", "hex", 1), 80);
  EXPECT_EQ(ini.ReadInteger("a", "hexUp", 1), 80);
  EXPECT_EQ(ini.ReadInteger("a", "neg", 1), -7);
  // "yes" is no integer, so the default comes back, and ReadBool on "word" returns its default
  // too; "two" reads as true because it is non-zero.
  EXPECT_EQ(ini.ReadInteger("a", "word", 15), 15);
  EXPECT_EQ(ini.ReadInteger("a", "missing", 15), 15);
  EXPECT_TRUE(ini.ReadBool("a", "two", false));
  EXPECT_FALSE(ini.ReadBool("a", "word", false));
  EXPECT_TRUE(ini.ReadBool("a", "word", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("a", "comma", 0), 16.5);
  // A point reads as the decimal separator even under the comma setting, but trailing text
  // ("16,5x") makes the value fall back to the default.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("a", "point", 0), 16.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("a", "badFloat", 7), 7);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("a", "when", 0), EncodeDateTime(2002, 2, 3, 9, 4, 5, 0));
  // 30.12.1899 is date-time 0, so this returns 0 and not the default 5.
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("a", "day", 5), 0);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("a", "badDate", 0), 0);

  ini.WriteInteger("b", "i", -42);
  ini.WriteBool("b", "t", true);
  ini.WriteBool("b", "f", false);
  ini.WriteFloat("b", "vat", 19.5);
  ini.WriteDateTime("b", "zero", 0);
  ini.WriteDateTime("b", "when", EncodeDateTime(2002, 2, 3, 9, 4, 5, 0));
  std::string text;
  ASSERT_TRUE(ReadProfileString(Get(), "b", "i", text));
  EXPECT_EQ(text, "-42");
  ReadProfileString(Get(), "b", "t", text);
  EXPECT_EQ(text, "1");
  ReadProfileString(Get(), "b", "f", text);
  EXPECT_EQ(text, "0");
  ReadProfileString(Get(), "b", "vat", text);
  // Written floats use the comma, and date-time 0 is written as the date alone, with no time.
  EXPECT_EQ(text, "19,5");
  ReadProfileString(Get(), "b", "zero", text);
  EXPECT_EQ(text, "30.12.1899");
  ReadProfileString(Get(), "b", "when", text);
  EXPECT_EQ(text, "03.02.2002 09:04:05");
}

TEST_F(IniFileTest, EverySaveLeavesTheFileOwnerReadableOnlyAndNoTemporaryFiles) {
  TIniFile ini(path_);
  ini.WriteString("internet", "sProxyPassword", "secret");
  EXPECT_EQ(Mode(), 0600u);
  ::chmod(path_.c_str(), 0644);
  ini.WriteString("internet", "sProxyPassword", "other");
  EXPECT_EQ(Mode(), 0600u);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesTheFileAsItWas) {
  // A directory in the file's place cannot be replaced (whoever runs the test).
  fs::create_directory(path_);
  TIniFile ini(path_);
  try {
    ini.WriteString("a", "x", "1");
    FAIL() << "no exception";
  } catch (const EIniFileException& error) {
    // The message names the full path, and the next check shows the failed value is not kept in
    // memory either.
    EXPECT_EQ(error.Message, "Unable to write to " + path_);
  }
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(ini.ReadString("a", "x", "none"), "none");
}

TEST_F(IniFileTest, AnUpdateCollectsTheWritesAndStoresThemOnce) {
  Put("[a]\r\nx=1\r\n");
  TIniFile ini(path_);
  ini.BeginUpdate();
  ini.WriteString("a", "x", "2");
  ini.BeginUpdate();
  ini.WriteInteger("b", "y", 3);
  ini.EndUpdate();
  // Reads see pending writes while the file on disk stays as it was until the outermost EndUpdate.
  EXPECT_EQ(ini.ReadString("a", "x", ""), "2");
  EXPECT_EQ(Get(), "[a]\r\nx=1\r\n");
  ini.EndUpdate();
  EXPECT_EQ(Get(), "[a]\r\nx=2\r\n[b]\r\ny=3\r\n");

  fs::remove(path_);
  fs::create_directory(path_);
  ini.BeginUpdate();
  ini.WriteString("a", "x", "1");
  // The throw also ends the update, so the following Begin/End pair starts at depth zero.
  EXPECT_THROW(ini.EndUpdate(), EIniFileException);
  // The failed update is over: the next one starts afresh.
  ini.BeginUpdate();
  ini.EndUpdate();
}

TEST_F(IniFileTest, ASymbolicLinkKeepsPointingAtTheSettings) {
  const std::string real = dir_ / "real.ini";
  WriteTestFile(real, "[a]\r\nx=1\r\n");
  fs::create_symlink(real, path_);
  // Saving through the link rewrites its target and leaves the link itself in place.
  TIniFile(path_).WriteString("a", "x", "2");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(TIniFile(real).ReadString("a", "x", ""), "2");
}

}  // namespace
