// The text import's parser and file decoding as tables of cases.
#include "ui/account/importtextparser.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportTextParserTest, Records) {
  struct Case {
    const char* text;
    char delimiter, qualifier;
    TImportRows rows;
  };
  const Case cases[] = {
      {"Meier;Hans;0171\nSchulz;Eva\n", ';', '"', {{"Meier", "Hans", "0171"}, {"Schulz", "Eva"}}},
      // A qualified field keeps the delimiter; without a qualifier the quotes stay and it splits.
      {"\"Meier; Hans\";0171\n", ';', '"', {{"Meier; Hans", "0171"}}},
      {"\"Meier; Hans\";0171\n", ';', 0, {{"\"Meier", " Hans\"", "0171"}}},
      // A single qualifier stays; a doubled one is not collapsed; inner ones stay.
      {"\";x\n", ';', '"', {{"\";x\n"}}},
      {"\"\";\"a\"\"b\"\n", ';', '"', {{"", "a\"\"b"}}},
      {"a\"b\"c;d\n", ';', '"', {{"a\"b\"c", "d"}}},
      // Text after the last line feed is the last record, also when it ends in a delimiter.
      {"a;b\nc;d", ';', 0, {{"a", "b"}, {"c", "d"}}},
      {"a;b;", ';', 0, {{"a", "b", ""}}},
      {"a\n\nb", ';', 0, {{"a"}, {""}, {"b"}}},
      {"", ';', '"', {}},
      {"a\tb c,d", '\t', 0, {{"a", "b c,d"}}},
      {"a b c,d", ' ', '\'', {{"a", "b", "c,d"}}},
      {"'x y' z\n", ' ', '\'', {{"x y", "z"}}},
      // A line break inside a qualified field is text.
      {"\"a\nb\";c\n", ';', '"', {{"a\nb", "c"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseImportText(c.text, c.delimiter, c.qualifier), c.rows) << c.text;
}

TEST(ImportTextParserTest, FileBytesBecome1252WithLineFeeds) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"M\xC3\xBCller;J\xC3\xBCrgen\r\nS\xC3\xB6ren\r\n", "M\xFCller;J\xFCrgen\nS\xF6ren\n"},  // UTF-8
      {"\xEF\xBB\xBF" "abc\r\n", "abc\n"},                                                       // BOM
      {"M\xFCller\r\n", "M\xFCller\n"},                        // 1252 as it is
      {"a\rb\r\r\nc", "a\rb\r\nc"},                              // only CR LF pairs
      {"\xC3\xBC\xFC", "\xC3\xBC\xFC"},                          // no UTF-8: taken as 1252
      // UTF-16 by its mark (a spreadsheet's "Unicode text"), a letter without a 1252 byte shown
      {std::string("\xFF\xFEM\0\xFC\0\t\0\x41\x01\r\0\n\0", 14), "M\xFC\t?\n"},
      {std::string("\xFE\xFF\0M\0\xFC\0\t\x01\x41\0\r\0\n", 14), "M\xFC\t?\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ImportTextFromFile(c.bytes), c.text) << c.bytes;
}

}  // namespace
