/*
 * Tests TCSDataString, a message with type, name, version and program version attributes and a
 * list of named TCSParam values. Encode writes CodedText as a Kv element whose body holds
 * name=value pairs, each ended by a backslash-p separator. DecodeFrom parses such text back and
 * replaces any parameters already held. Names must be unique when added but are looked up ignoring
 * case, and malformed text raises ECSError with codes checked case by case. A random round trip
 * checks that decoding and encoding again reproduces the exact text.
 */
#include "protocol/csdatastring.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/csexceptions.h"
#include "tests/protocol/cserrorcode.h"
#include "protocol/cstable.h"

namespace {

// A request carrying fixed version strings, which the round trip checks after decoding.
TCSDataString Request(const std::string& name) {
  TCSDataString message;
  message.Type = "RQST";
  message.Name = name;
  message.Ver = "1.00";
  message.ProgVer = "1.06.03";
  return message;
}

}  // namespace

TEST(TCSDataString, EncodesARequest) {
  TCSDataString message = Request("GET_SMS_CREDITS");
  message.AddParam(TCSParam("my_version", "1.06.03"));
  message.Encode();
  EXPECT_EQ(message.CodedText,
            "<Kv TYPE=\"RQST\" NAME=\"GET_SMS_CREDITS\" VER=\"1.00\" PROGVER=\"1.06.03\">my_version=1.06.03\\p</Kv>");
}

TEST(TCSDataString, TableParameterIsEscapedOnceMore) {
  TCSTable table;
  table.SetColumnCount(1);
  table.GetColumnName(0) = "C";
  table.AddRow();
  table.GetCell(0).SetString("V");
  TCSDataString message;
  message.AddParam(TCSParam("N", table));
  message.Encode();
  // The table's own text already escapes its separators; as a parameter value it is escaped once
  // more, so each backslash before a semicolon is doubled and each angle bracket gains a
  // backslash.
  EXPECT_EQ(message.CodedText,
            "<Kv TYPE=\"\" NAME=\"\" VER=\"\" PROGVER=\"\">N=\\<TBL ROWS=\"1\" COLS=\"1\"\\>C\\\\;V\\\\;\\</TBL\\>\\p</Kv>");

  TCSDataString answer;
  answer.DecodeFrom(message.CodedText);
  // Lower-case names find parameter N and column C, since both lookups ignore case.
  TCSTable back = answer.GetParam("n").AsTable();
  back.First();
  EXPECT_EQ(back.GetCellByName("c").AsString(), "V");
}

TEST(TCSDataString, MessageWithoutParameters) {
  TCSDataString message;
  message.Type = "ANSW";
  message.Encode();
  EXPECT_EQ(message.CodedText, "<Kv TYPE=\"ANSW\" NAME=\"\" VER=\"\" PROGVER=\"\"></Kv>");
  TCSDataString answer;
  answer.AddParam(TCSParam("stale", 1));
  // Decoding drops the parameter added beforehand, and decoding a bare element resets Type to
  // empty.
  answer.DecodeFrom(message.CodedText);
  EXPECT_TRUE(answer.Params().empty());
  EXPECT_EQ(answer.Type, "ANSW");
  answer.DecodeFrom("<Kv></Kv>");
  EXPECT_EQ(answer.Type, "");
}

TEST(TCSDataString, DecodeKeepsForeignEscapesForTheGetter) {
  TCSDataString answer;
  // Values keep their escapes as received and only AsString undoes them: in b an escaped backslash
  // before p is not a separator, c holds an escape AsString rejects with 1003, and the text after
  // the last separator is dropped.
  answer.DecodeFrom("<Kv TYPE=\"ANSW\">rslt=0\\pa=x\\\\y\\<\\pb=\\\\pc\\pc=\\q\\p=dropped</Kv>");
  ASSERT_EQ(answer.Params().size(), 4u);
  EXPECT_EQ(answer.GetParam("a").Value, "x\\\\y\\<");
  EXPECT_EQ(answer.GetParam("a").AsString(), "x\\y<");
  EXPECT_EQ(answer.GetParam("b").Value, "\\\\pc");
  EXPECT_EQ(answer.GetParam("b").AsString(), "\\pc");
  EXPECT_EQ(CSErrorCode([&] { answer.GetParam("c").AsString(); }), 1003);
  EXPECT_EQ(answer.GetParam("rslt").AsInteger(), 0);
}

TEST(TCSDataString, DecodeErrors) {
  // Code 0 means decoding must succeed: names differing only in case are both accepted, and
  // trailing text without a separator is ignored; a missing or empty name, a duplicate, a root
  // other than Kv and an unquoted attribute each have their own code.
  const std::vector<std::pair<std::string, int>> cases = {
      {"<Kv>novalue\\p</Kv>", 1001},
      {"<Kv>=x\\p</Kv>", 1002},
      {"<Kv>a=1\\pa=2\\p</Kv>", 2001},
      {"<Kv>a=1\\pA=2\\p</Kv>", 0},
      {"<Kv>trailing text without separator\\</Kv>", 0},
      {"<TBL></TBL>", 4002},
      {"<Kv TYPE=RQST></Kv>", 4005},
  };
  for (const auto& [text, code] : cases) {
    TCSDataString message;
    EXPECT_EQ(CSErrorCode([&] { message.DecodeFrom(text); }), code) << text;
  }
}

TEST(TCSDataString, NamesCompareExactlyWhenAddedAndIgnoringCaseWhenRead) {
  TCSDataString message;
  message.AddParam(TCSParam("rslt", 1));
  message.AddParam(TCSParam("RSLT", 2));
  // Adding compares names exactly, so both are kept; reading ignores case and returns the one
  // added first.
  EXPECT_EQ(message.GetParam("Rslt").AsInteger(), 1);
  EXPECT_TRUE(message.HasParam("RSLT"));
  // A repeated exact name raises 2001 and leaves two parameters.
  EXPECT_EQ(CSErrorCode([&] { message.AddParam(TCSParam("rslt", 3)); }), 2001);
  EXPECT_EQ(message.Params().size(), 2u);
  message.AddParam(TCSParam("\xE4nderung", 4));
  // The case-blind lookup also matches these bytes above 0x7F.
  EXPECT_EQ(message.GetParam("\xC4NDERUNG").AsInteger(), 4);
  try {
    message.GetParam("missing");
    FAIL() << "no exception";
  } catch (const ECSError& e) {
    EXPECT_EQ(e.Code, 2002);
    // A missing name raises 2002 and carries the name as DetailString.
    EXPECT_EQ(e.DetailString, "missing");
  }
  message.Clear();
  EXPECT_FALSE(message.HasParam("rslt"));
  message.AddParam(TCSParam("rslt", 5));  // the name is free again
}

TEST(TCSDataString, RandomMessagesRoundTrip) {
  std::mt19937 random(3);
  auto text = [&](int maxLength) {
    std::string s;
    const int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
    // Only bytes 1 to 255, since SetString stops at a zero byte; the stream parameter ends in a
    // zero to check that it survives.
    for (int i = 0; i < length; ++i) s += static_cast<char>(1 + random() % 255);
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    TCSDataString message = Request("CMD");
    std::vector<std::string> strings;
    std::string stream;
    for (int i = 0; i < 5; ++i) {
      strings.push_back(text(30));
      message.AddParam(TCSParam("s" + std::to_string(i), std::string_view(strings.back())));
    }
    stream = text(20) + std::string(1, '\0');
    TCSParam streamParam("x");
    streamParam.SetStream(stream);
    message.AddParam(streamParam);
    const int number = static_cast<int>(random());
    message.AddParam(TCSParam("i", number));
    message.Encode();

    TCSDataString answer;
    answer.DecodeFrom(message.CodedText);
    EXPECT_EQ(answer.Name, "CMD");
    EXPECT_EQ(answer.ProgVer, "1.06.03");
    ASSERT_EQ(answer.Params().size(), 7u);
    // Names are read back in upper case to exercise the case-blind lookup.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answer.GetParam("S" + std::to_string(i)).AsString(), strings[static_cast<std::size_t>(i)]);
    EXPECT_EQ(answer.GetParam("x").AsBytes(), stream);
    EXPECT_EQ(answer.GetParam("i").AsInteger(), number);
    answer.Encode();
    // Encoding the decoded message must give the same text byte for byte, so decoding keeps
    // parameter order and raw values.
    EXPECT_EQ(answer.CodedText, message.CodedText);
  }
}
