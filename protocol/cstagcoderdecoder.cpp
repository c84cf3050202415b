/*
 * Writes and reads the element form <TAG NAME="value" ...>content</TAG> that the subclasses share.
 * Encode builds the tag itself and asks the subclass for attributes (SetAttributes) and content
 * (EncodeContent). Decode checks the start and end tags, cuts out the attribute text and Content,
 * then runs a small state machine over the attribute text. A subclass's DecodeFrom stores
 * CodedText, calls Decode and reads Content, often through SplitContent. Names and values sit in
 * two parallel lists, which each Encode and each Decode clears first.
 */
#include "protocol/cstagcoderdecoder.h"

#include <cstddef>

#include "protocol/csexceptions.h"

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// An unquoted value may hold only digits and dots, so 12 or 1.2 pass but -1 raises 4005.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Upper case of one code page 1252 byte as Windows gives it: ASCII letters, the accented
// letters of the upper half (not the multiplication and division signs, nor sharp s and micro)
// and the three caron/ligature pairs plus y with diaeresis.
unsigned char AnsiUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // 0xE0 to 0xFE minus 0x20 lands on 0xC0 to 0xDE; 0xF7 keeps its value.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Copy(text, from, count) with positions from 1, as the framework gives it: out-of-range
// pieces are cut, a count below 1 gives "".
std::string Copy(const std::string& text, std::ptrdiff_t from, std::ptrdiff_t count) {
  // Example: Copy("abcdef", 3, 10) has its count cut to 6 - 3 + 1 = 4 and gives "cdef".
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  if (from < 1) from = 1;
  if (count < 1 || from > size) return {};
  if (count > size - from + 1) count = size - from + 1;
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

}  // namespace

// Bytes are compared one by one after AnsiUpper, so the lengths must match exactly.
bool TCSTagCoderDecoder::SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiUpper(static_cast<unsigned char>(a[i])) != AnsiUpper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool TCSTagCoderDecoder::SplitContent(std::string_view content, char separator,
                                      const std::function<void(std::string&)>& onItem) {
  std::string item;
  bool escape = false;
  // Example: ab\;c\,d\;e gives "ab", then "c\,d" (the \, escape is kept); "e" has no separator and
  // is dropped.
  for (char c : content) {
    if (!escape) {
      if (c == '\\') {
        escape = true;
      } else {
        item += c;
      }
      continue;
    }
    escape = false;
    if (c != separator) {
      item += '\\';
      item += c;
      continue;
    }
    onItem(item);
    item.clear();
  }
  // TCSTable's DecodeFrom treats true as a malformed table (3002).
  return escape;
}

void TCSTagCoderDecoder::Encode() {
  if (TagName.empty()) throw ECSError(4007);
  // Cleared first, so a second Encode does not repeat the attributes.
  ClearAttributes();
  SetAttributes();
  CodedText = "<" + TagName;
  for (std::size_t i = 0; i < AttributeNames.size(); ++i) {
    // Attribute values are fixed words, versions and counts: never escaped.
    CodedText += ' ';
    CodedText += AttributeNames[i];
    CodedText += "=\"";
    CodedText += AttributeValues[i];
    CodedText += '"';
  }
  CodedText += '>';
  EncodeContent();
  CodedText += "</" + TagName + ">";
}

void TCSTagCoderDecoder::Decode() {
  ClearAttributes();
  const auto length = static_cast<std::ptrdiff_t>(CodedText.size());
  const auto tagLength = static_cast<std::ptrdiff_t>(TagName.size());
  // "<TAG></TAG>" is the shortest element: 2 * 3 + 5 = 11 characters for a three-letter tag.
  if (2 * tagLength + 5 > length) throw ECSError(4001);
  if (CodedText.compare(0, TagName.size() + 1, "<" + TagName) != 0) throw ECSError(4002);
  const std::string endTag = "</" + TagName + ">";
  if (CodedText.compare(CodedText.size() - endTag.size(), endTag.size(), endTag) != 0) throw ECSError(4003);
  // The first '>' in the text is taken as the end of the start tag; closing is its position
  // counted from 1.
  const auto closing = static_cast<std::ptrdiff_t>(CodedText.find('>')) + 1;  // found: the text ends with ">"
  // The only '>' is the end tag's, so there is no start tag of its own.
  if (closing == length) throw ECSError(4004);
  // Example: for <TBL ROWS="1">x</TBL> closing is 14, the attribute text is positions 5 to 13, `
  // ROWS="1"`, and Content is position 15, "x".
  const std::string attributeText = Copy(CodedText, tagLength + 2, closing - tagLength - 2);
  Content = Copy(CodedText, closing + 1, length - closing - tagLength - 3);

  enum class State { Between, Name, AfterEquals, Quoted, QuotedEscape, Number };
  State state = State::Between;
  std::string name;
  std::string value;
  auto addAttribute = [&] {
    AddAttribute(name, value);
    name.clear();
    value.clear();
    state = State::Between;
  };
  for (char c : attributeText) {
    switch (state) {
      case State::Between:
        // Blanks separate attributes; a blank inside a name raises 4005.
        if (c == ' ') break;
        if (!IsNameChar(c)) throw ECSError(4005);
        name = c;
        state = State::Name;
        break;
      case State::Name:
        if (IsNameChar(c)) {
          name += c;
        } else if (c == '=') {
          state = State::AfterEquals;
        } else {
          throw ECSError(4005);
        }
        break;
      case State::AfterEquals:
        if (c == '"') {
          state = State::Quoted;
        } else if (IsNumberChar(c)) {
          value = c;
          state = State::Number;
        } else {
          throw ECSError(4005);
        }
        break;
      case State::Quoted:
        // A backslash keeps the next character as it is, so \" puts a quote into the value.
        if (c == '\\') {
          state = State::QuotedEscape;
        } else if (c == '"') {
          addAttribute();
        } else {
          value += c;
        }
        break;
      case State::QuotedEscape:
        value += c;
        state = State::Quoted;
        break;
      case State::Number:
        // An unquoted number ends only at a blank; a quote or a letter here raises 4005.
        if (c == ' ') {
          addAttribute();
        } else if (IsNumberChar(c)) {
          value += c;
        } else {
          throw ECSError(4005);
        }
        break;
    }
  }
  // An attribute still unfinished here (even a number without a blank after it) is not kept,
  // as the service's own reader does.
}

void TCSTagCoderDecoder::AddAttribute(const std::string& name, const std::string& value) {
  AttributeNames.push_back(name);
  AttributeValues.push_back(value);
}

void TCSTagCoderDecoder::ClearAttributes() {
  AttributeNames.clear();
  AttributeValues.clear();
}

std::string TCSTagCoderDecoder::GetAttribute(std::string_view name) const {
  for (std::size_t i = 0; i < AttributeNames.size(); ++i)
    if (AttributeNames[i] == name) return AttributeValues[i];
  return {};
}
