/*
 * Tests the generic element parser and writer through TPlainElement, which keeps its content as it
 * stands. Decoding splits a start tag named by TagName into an ordered attribute list. It keeps
 * the text up to the matching end tag as Content. Malformed text raises an ECSError code.
 */
#include "protocol/cstagcoderdecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "protocol/csexceptions.h"

namespace {

// An element whose content is kept as it stands.
class TPlainElement : public TCSTagCoderDecoder {
public:
  TPlainElement() { TagName = "Kv"; }
  // Decode works from CodedText, so the text is stored there before Decode runs.
  void DecodeFrom(const std::string& text) override {
    CodedText = text;
    Decode();
  }
  void EncodeContent() override { CodedText += Content; }
};

using TAttributes = std::vector<std::pair<std::string, std::string>>;

struct TDecodeCase {
  std::string Text;
  std::optional<int> Error;  // the ECSError code, or none
  TAttributes Attributes;
  std::string Content;
};

TAttributes AttributesOf(const TCSTagCoderDecoder& element) {
  TAttributes result;
  for (std::size_t i = 0; i < element.AttributeNames.size(); ++i)
    result.emplace_back(element.AttributeNames[i], element.AttributeValues[i]);
  return result;
}

}  // namespace

TEST(TCSTagCoderDecoder, DecodesAttributesAndContentOrRaisesItsCode) {
  // Bare values are numbers ended by a space. A bare value with no space after it, or an unclosed
  // quote, is dropped. Duplicate names are kept in order, and brackets inside the content are
  // taken as text.
  const std::vector<TDecodeCase> cases = {
      {"<Kv></Kv>", std::nullopt, {}, ""},
      {"<Kv>", 4001, {}, ""},
      {"<Kv</Kv>", 4001, {}, ""},
      {"<Kx></Kv>", 4002, {}, ""},
      {"<Kv></Kx>", 4003, {}, ""},
      {"<Kv x</Kv>", 4004, {}, ""},
      {"<Kv ROWS=\"3\"  COLS=10 >abc</Kv>", std::nullopt, {{"ROWS", "3"}, {"COLS", "10"}}, "abc"},
      {"<Kv A=0.95 B=19 ></Kv>", std::nullopt, {{"A", "0.95"}, {"B", "19"}}, ""},
      {"<Kv A B=\"1\"></Kv>", 4005, {}, ""},
      {"<Kv A=x></Kv>", 4005, {}, ""},
      {"<Kv A=1x ></Kv>", 4005, {}, ""},
      {"<Kv -A=\"1\"></Kv>", 4005, {}, ""},
      {"<Kv A-B=\"1\"></Kv>", 4005, {}, ""},
      // Unfinished attributes at the end are dropped without error.
      {"<Kv ROWS=\"3></Kv>", std::nullopt, {}, ""},
      {"<Kv A=\"1\" N=19></Kv>", std::nullopt, {{"A", "1"}}, ""},
      {"<Kv A></Kv>", std::nullopt, {}, ""},
      {"<Kv A=></Kv>", std::nullopt, {}, ""},
      // Inside quotes a backslash takes the next character as it is.
      {R"(<Kv A="x\"y\\z" B="">)" "</Kv>", std::nullopt, {{"A", "x\"y\\z"}, {"B", ""}}, ""},
      {"<Kv A=\"1\" A=\"2\">a>b<c</Kv>", std::nullopt, {{"A", "1"}, {"A", "2"}}, "a>b<c"},
      {"<Kv_x=\"1\"></Kv>", std::nullopt, {{"_x", "1"}}, ""},
  };
  for (const TDecodeCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TPlainElement element;
    // This attribute never appears in the expected lists, so decoding must replace the old
    // attributes, not add to them.
    element.AddAttribute("old", "value");
    if (c.Error) {
      try {
        element.DecodeFrom(c.Text);
        ADD_FAILURE() << "no exception";
      } catch (const ECSError& e) {
        EXPECT_EQ(e.Code, *c.Error);
      }
      continue;
    }
    element.DecodeFrom(c.Text);
    EXPECT_EQ(AttributesOf(element), c.Attributes);
    EXPECT_EQ(element.Content, c.Content);
  }
}

// Matching is case-sensitive and takes the first of duplicate names. An absent name gives an empty
// string.
TEST(TCSTagCoderDecoder, GetAttributeIsExactAndReturnsTheFirst) {
  TPlainElement element;
  element.DecodeFrom("<Kv A=\"1\" a=\"2\" A=\"3\"></Kv>");
  EXPECT_EQ(element.GetAttribute("A"), "1");
  EXPECT_EQ(element.GetAttribute("a"), "2");
  EXPECT_EQ(element.GetAttribute("B"), "");
}

TEST(TCSTagCoderDecoder, EncodeWritesAttributesUnescapedAndNeedsATag) {
  TPlainElement element;
  element.Content = "x\\y";
  // The content is written between the tags with its backslash untouched. With no tag name, Encode
  // raises 4007.
  element.Encode();
  EXPECT_EQ(element.CodedText, "<Kv>x\\y</Kv>");

  element.TagName.clear();
  try {
    element.Encode();
    FAIL() << "no exception";
  } catch (const ECSError& e) {
    EXPECT_EQ(e.Code, 4007);
  }
}
