#include "foundation/util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/byteutil.h"
#include "foundation/fileutil.h"
#include "foundation/hexstring.h"
#include "foundation/timeperiod.h"
#include "platform/stream.h"

TEST(Util, IsValidEmailAddress) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The table fixes present behaviour at its edges: one letter after the last dot fails, a second
  // @ fails, and a space in the local part passes.
  const Case cases[] = {
      {"max@example.de", true},   {"a@b.com", true},        {"m.x@ex-ample.info", false},
      {"max@@example.de", false}, {"a@b@c.de", false},      {"@example.de", false},
      {"max@example.d", false},   {"max@example.", false},  {"max@.de", false},
      {"max,m@example.de", false}, {"max@example", false},  {"ma x@example.de", true},
      {"max@exa\"mple.de", false}, {"max@ex.a.", false},    {"max@example.d.e", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.text), c.valid) << c.text;
}

TEST(Util, ColorToHtmlAndYearMonth) {
  // The colour's lowest byte becomes the first HTML pair, so 0x00336699 reads as #996633;
  // YearMonth is year times 100 plus month.
  EXPECT_EQ(ColorToHtml(0x00336699), "#996633");
  EXPECT_EQ(ColorToHtml(0x000000FF), "#FF0000");
  EXPECT_EQ(YearMonth(EncodeDate(2002, 7, 15)), 200207);
}

namespace {

// SetText calls the change handler, so a test can count how often a helper reports a change.
class FakeMemo : public TMemoControl {
public:
  std::string text;
  int caret = 0;
  bool readOnly = false;
  TNotifyEvent handler;
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    if (handler) handler(this);  // a real memo reports every change
  }
  int SelStart() const override { return caret; }
  void SetSelStart(int p) override { caret = p; }
  void SetReadOnly(bool r) override { readOnly = r; }
  TNotifyEvent OnChange() const override { return handler; }
  void SetOnChange(TNotifyEvent h) override { handler = std::move(h); }
};

}  // namespace

TEST(Util, DeleteWordBeforeCaret) {
  FakeMemo memo;
  memo.text = "Hallo Welt  ";
  memo.caret = 12;
  int changes = 0;
  TNotifyEvent counter = [&](void*) { ++changes; };
  memo.handler = counter;
  // With the caret after two trailing blanks, "Welt" and the blanks go, leaving the caret at 6,
  // the length of "Hallo ".
  DeleteWordBeforeCaret(memo, counter);
  EXPECT_EQ(memo.text, "Hallo ");
  EXPECT_EQ(memo.caret, 6);
  EXPECT_TRUE(memo.readOnly);
  EXPECT_EQ(changes, 1);  // once, after the handler was re-attached
  EXPECT_TRUE(memo.handler);

  struct Case {
    std::string text;
    int caret;
    std::string after;
    int newCaret;
  };
  // The string form returns the new caret; "a-b" at 3 loses only the "b".
  const Case cases[] = {
      {"Gr\xFC\xDF" "e dich", 5, " dich", 0},  // umlauts and sharp s are word characters
      {"eins, zwei", 5, " zwei", 0},  // the comma before the caret goes with the word
      {"eins zwei", 0, "eins zwei", 0},
      {"...", 3, "", 0},
      {"a-b", 3, "a-", 2},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(DeleteWordBeforeCaret(t, c.caret), c.newCaret) << c.text;
    EXPECT_EQ(t, c.after) << c.text;
  }
}

TEST(Util, SamePeriod) {
  const TDateTime jan7 = EncodeDateTime(2002, 1, 7, 10, 0, 0, 0);
  const TDateTime jan8 = EncodeDateTime(2002, 1, 8, 10, 0, 0, 0);
  // The third argument picks the period: the cases show 5 as week, 6 as month, 4 as day, 3 as
  // hour, 1 as second, 7 as year, and 0 matching any two times.
  EXPECT_FALSE(SamePeriod(jan7, jan8, 5));  // days 6 and 7 fall into weeks 0 and 1
  EXPECT_TRUE(SamePeriod(jan8, EncodeDate(2002, 1, 14), 5));
  EXPECT_TRUE(SamePeriod(jan7, jan8, 6));
  EXPECT_FALSE(SamePeriod(jan7, jan8, 4));
  EXPECT_TRUE(SamePeriod(jan7, jan7 + 0.5 / 24, 3));
  EXPECT_FALSE(SamePeriod(jan7, jan7 + 1.0 / 24, 3));
  EXPECT_FALSE(SamePeriod(jan7, jan7 + 1.0 / 86400, 1));
  EXPECT_TRUE(SamePeriod(jan7, EncodeDate(2002, 12, 31), 7));
  EXPECT_FALSE(SamePeriod(jan7, EncodeDate(2003, 1, 7), 6));
  EXPECT_TRUE(SamePeriod(jan7, EncodeDate(1990, 1, 1), 0));
}

TEST(Util, HexAndByteOrder) {
  // An odd last digit is dropped; HexToStream replaces the earlier junk, leaving size and position
  // at two.
  EXPECT_EQ(HexToBytes("0A1"), std::string("\x0A"));
  EXPECT_EQ(HexToBytes("FF00"), std::string("\xFF\x00", 2));
  TMemoryStream stream;
  stream.WriteBuffer("junk", 4);
  HexToStream("4142", stream);
  EXPECT_EQ(stream.Size(), 2);
  EXPECT_EQ(stream.Position(), 2);
  TMemoryStream out;
  WriteLE32(out, 0x01020304);
  WriteLE16(out, 0x0506);
  WriteBE32(out, 0x0708090A);
  WriteString(out, "ab");
  const std::vector<std::uint8_t> want = {4, 3, 2, 1, 6, 5, 7, 8, 9, 10, 'a', 'b'};
  EXPECT_EQ(out.Bytes(), want);
  EXPECT_EQ(ReadLE32(out.Memory()), 0x01020304u);
  EXPECT_EQ(ReadLE16(out.Memory() + 4), 0x0506u);
}

// Missing files, dot-prefixed names and folders give -1, an empty file 0, and a wildcard matches
// the one data file.
TEST(Util, GetFileSizeFindsOnlyPlainVisibleFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv_fileutil_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub.cds");
  std::ofstream(dir / "data.1.04.cds") << "12345";
  std::ofstream(dir / "empty.cds");
  std::ofstream(dir / ".hidden.cds") << "x";
  EXPECT_EQ(GetFileSize((dir / "data.1.04.cds").string()), 5);
  EXPECT_EQ(GetFileSize((dir / "empty.cds").string()), 0);
  EXPECT_EQ(GetFileSize((dir / "missing.cds").string()), -1);
  EXPECT_EQ(GetFileSize((dir / ".hidden.cds").string()), -1);
  EXPECT_EQ(GetFileSize((dir / "sub.cds").string()), -1);
  EXPECT_EQ(GetFileSize((dir / "data.*").string()), 5);
  fs::remove_all(dir);
}
