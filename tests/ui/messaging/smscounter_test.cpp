// The SMS character and part counter and the cutting of texts into parts.
#include "ui/messaging/smscounter.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace {

std::string Word(std::size_t n, char c = 'a') { return std::string(n, c); }

TEST(SMSCounterTest, CountsAsTable) {
  struct Case {
    std::string text, longest;
    int limit;
    bool formatted;
    int parts, left;
  };
  const std::string ph(1, kNamePlaceholder);
  const std::vector<Case> cases = {
      {"", "", 160, false, 0, 160},
      {"", "", 160, true, 0, 160},
      {Word(160), "", 160, false, 1, 0},
      {Word(161), "", 160, false, 2, 159},
      {Word(161), "", 160, true, 2, 159},  // no blank: cut hard
      {Word(1), "", 160, false, 1, 159},
      {Word(320), "", 160, false, 2, 0},
      // Line breaks take no room.
      {Word(80) + "\r\n" + Word(80), "", 160, false, 1, 0},
      {Word(80) + "\r\n\r\n" + Word(80), "", 160, true, 1, 0},
      // The placeholder counts as the longest resolved name; none resolved: nothing.
      {"Hallo " + ph + "!", "Annabella", 160, false, 1, 160 - 16},
      {"Hallo " + ph + "!", "", 160, false, 1, 160 - 7},
      {ph + ph, Word(100), 160, false, 2, 120},
      // Formatted: the word crossing 160 moves whole; "left" is counted from the last part.
      {Word(155) + " " + Word(10), "", 160, true, 2, 150},
      {Word(155) + " " + Word(10), "", 160, false, 2, 154},
      // A blank at the cut: nothing moves.
      {Word(160) + " " + Word(9), "", 160, true, 2, 150},
      // A free maximum of 0 is taken as 1.
      {"abc", "", 0, false, 3, 0},
      {"abc", "", 0, true, 3, 0},
      {"abc", "", -5, true, 3, 0},
      {"", "", 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    const TSMSCount n = CountSMS(CountedText(c.text, c.longest), c.limit, c.formatted);
    EXPECT_EQ(n.Parts, c.parts) << c.text.size() << " chars, limit " << c.limit << ", formatted " << c.formatted;
    EXPECT_EQ(n.Left, c.left) << c.text.size() << " chars, limit " << c.limit << ", formatted " << c.formatted;
  }
}

TEST(SMSCounterTest, SplitPartMovesTheCrossingWord) {
  struct Case {
    std::string text;
    int limit;
    std::string part, rest;
  };
  const std::vector<Case> cases = {
      {"abc def", 5, "abc", "def"},
      {"abcdefgh", 5, "abcde", "fgh"},    // no blank inside the part: hard cut
      {"abcd efgh", 5, "abcd ", "efgh"},  // the part ends in a blank
      {"abcde fgh", 5, "abcde", " fgh"},  // the next part starts with a blank
      {" bcdefgh", 5, " ", "bcdefgh"},    // only a leading blank: a single blank part
      {"abc", 5, "abc", ""},
      {"", 5, "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(SplitPart(text, c.limit), c.part) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(SMSCounterTest, EditorTextBecomesTheSentText) {
  EXPECT_EQ(ToCrLf("a\nb\r\nc\n\n"), "a\r\nb\r\nc\r\n\r\n");
  EXPECT_EQ(ToCrLf("\n"), "\r\n");
  EXPECT_EQ(MessageFromEditor(QString::fromUtf8("Gr\u00FC\u00DFe\naus \u4E2D \u20AC")),
            "Gr\xFC\xDF" "e\r\naus ? \x80");
  EXPECT_EQ(MessageFromEditor(QString(QChar(0xD8))), std::string(1, kNamePlaceholder));
}

TEST(SMSCounterTest, PreviewCutsAsTable) {
  struct Case {
    std::string text;
    bool formatted;
    int limit;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {Word(400), false, 160, {Word(160), Word(160), Word(80)}},
      // Unformatted, line breaks count.
      {Word(159) + "\r\n" + Word(3), false, 160, {Word(159) + "\r", "\n" + Word(3)}},
      // Formatted: 161 characters without a blank are cut hard.
      {Word(161), true, 160, {Word(160), Word(1)}},
      // A word crossing the end moves whole; the part is padded with blanks.
      {Word(155) + " " + Word(10), true, 160, {Word(155) + Word(4, ' '), Word(10)}},
      {"abc def", true, 5, {"abc ", "def"}},
      // Line breaks take no room in a formatted part.
      {Word(80) + "\r\n" + Word(80) + " x", true, 160, {Word(80) + "\r\n" + Word(80), " x"}},
      // The word moves behind a line break: padded to two less than the part.
      {"ab\r\ncdefgh", true, 5, {"ab" + Word(3, ' '), "cdefg", "h"}},
      // A text ending right at the cut or a line break at the cut reads nothing beyond the text.
      {Word(5), true, 5, {Word(5)}},
      {"abcde\r\n", true, 5, {"abcde", "\r\n"}},
      {"abcd\r", true, 5, {"abcd\r"}},
      {"", true, 5, {}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::vector<std::string> parts;
    while (!text.empty() && parts.size() < 10) parts.push_back(CutPreviewPart(text, c.formatted, c.limit));
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

TEST(SMSCounterTest, PreviewLimitBelowOneIsOne) {
  std::string text = "ab";
  EXPECT_EQ(CutPreviewPart(text, true, 0), "a");
  EXPECT_EQ(text, "b");
}

}  // namespace
