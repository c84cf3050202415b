/*
 * Stores every typed value as escaped text in Value and converts it back on demand. Strings and
 * streams share one escaping of backslash, "<" and ">", and streams also write byte 0 as "\0".
 * Numbers use the locale-free wire format. Tables are nested as the escaped text of their own
 * encoding. Parse fills Name and Value from received text without unescaping, so the As methods
 * read the same form the setters write.
 */
#include "protocol/csparam.h"

#include <charconv>

#include "platform/wirenumber.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"

namespace {

void AppendEscaped(std::string& out, char c) {
  if (c == '\\' || c == '<' || c == '>') out += '\\';
  out += c;
}

// The unescaped value; "\0" gives byte 0 only for streams.
std::string Unescape(const std::string& value, bool allowZero) {
  std::string result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '<' || c == '>') throw ECSError(1003);
    if (c != '\\') {
      result += c;
      continue;
    }
    if (i + 1 == value.size()) break;  // a lone backslash at the very end is dropped
    const char next = value[++i];
    if (next == '\\' || next == '<' || next == '>') {
      result += next;
    } else if (next == '0' && allowZero) {
      result += '\0';
    } else {
      throw ECSError(1003);
    }
  }
  return result;
}

void AppendPadded(std::string& out, int value, int width) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  // Zeros fill up to the width and longer numbers stay whole: 7 at width 2 gives "07", and year
  // 12345 at width 4 stays "12345".
  for (auto n = res.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, res.ptr);
}

int Field(const std::string& text, std::size_t from, std::size_t count) {
  // substr clamps the count, and WireParseLong reads only leading digits, so a field without them
  // gives 0.
  return WireParseLong(std::string_view(text).substr(from, count));
}

}  // namespace

TCSParam::TCSParam(std::string name, std::string_view value) : Name(std::move(name)) { SetString(value); }
// Without this overload a string literal would pick the bool constructor, because the
// pointer-to-bool conversion is a standard one while the conversion to string_view is
// user-defined.
TCSParam::TCSParam(std::string name, const char* value) : Name(std::move(name)) { SetString(value); }
TCSParam::TCSParam(std::string name, int value) : Name(std::move(name)) { SetInteger(value); }
TCSParam::TCSParam(std::string name, bool value) : Name(std::move(name)) { SetBool(value); }
TCSParam::TCSParam(std::string name, TDateTime value) : Name(std::move(name)) { SetDateTime(value); }
TCSParam::TCSParam(std::string name, TCSTagCoderDecoder& element) : Name(std::move(name)) { SetTable(element); }

TCSParam::TCSParam(std::string name, const TMemoryStream& stream) : Name(std::move(name)) { SetStream(stream); }

void TCSParam::SetString(std::string_view value) {
  Value.clear();
  Value.reserve(value.size());
  for (char c : value) {
    // Everything after the first NUL is lost, so byte 0 survives only through SetStream.
    if (c == '\0') break;
    AppendEscaped(Value, c);
  }
}

void TCSParam::SetInteger(int value) { Value = WireFormatInt(value); }

void TCSParam::SetDouble(double value) { Value = WireFormatDouble(value); }

void TCSParam::SetBool(bool value) { Value.assign(1, value ? '1' : '0'); }

void TCSParam::SetDateTime(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  Value.clear();
  AppendPadded(Value, year, 4);
  Value += '-';
  AppendPadded(Value, month, 2);
  Value += '-';
  AppendPadded(Value, day, 2);
  Value += ' ';
  AppendPadded(Value, hour, 2);
  Value += ':';
  AppendPadded(Value, minute, 2);
  Value += ':';
  AppendPadded(Value, second, 2);
}

void TCSParam::SetStream(const TMemoryStream& stream) {
  const auto& bytes = stream.Bytes();
  SetStream(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TCSParam::SetStream(std::string_view bytes) {
  Value.clear();
  Value.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '\0') {
      Value += "\\0";
    } else {
      AppendEscaped(Value, c);
    }
  }
}

void TCSParam::SetTable(TCSTagCoderDecoder& element) {
  // Encode rewrites the element's CodedText, so the element cannot be const. That text is then
  // escaped like any string, and its tags travel as \< and \>.
  element.Encode();
  SetString(element.CodedText);
}

std::string TCSParam::AsString() const { return Unescape(Value, false); }

int TCSParam::AsInteger() const { return WireParseLong(Value); }

double TCSParam::AsDouble() const { return WireParseDouble(Value); }

bool TCSParam::AsBool() const { return Value == "1"; }

TDateTime TCSParam::AsDateTime() const {
  if (Value.size() != 19 && Value.size() != 10) return 0.0;
  // Fixed positions skip the separators without checking them: year 0-3, month 5-6, day 8-9, and
  // for 19 characters hour 11-12, minute 14-15 and second 17-18.
  const int year = Field(Value, 0, 4);
  const int month = Field(Value, 5, 2);
  const int day = Field(Value, 8, 2);
  if (Value.size() == 10) return EncodeDate(year, month, day);
  // EncodeDateTime keeps the time on the right side of days before 1899-12-30, where a plain
  // sum would move it to the wrong day.
  return EncodeDateTime(year, month, day, Field(Value, 11, 2), Field(Value, 14, 2), Field(Value, 17, 2), 0);
}

TMemoryStream TCSParam::AsStream() const {
  const std::string bytes = AsBytes();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

std::string TCSParam::AsBytes() const { return Unescape(Value, true); }

TCSTable TCSParam::AsTable() const {
  const std::string text = AsString();
  TCSTable table;
  try {
    table.DecodeFrom(text);
  } catch (const ECSError& e) {
    // The detail is dropped here; AsString runs outside the try, so its 1003 passes through
    // unchanged.
    throw ECSError(e.Code);
  }
  return table;
}

std::string TCSParam::AsText() const { return Name + "=" + Value; }

void TCSParam::Parse(const std::string& text) {
  // The first "=" ends the name, so "a=b=c" gives name "a" and value "b=c", and the value keeps
  // its escapes.
  const auto equals = text.find('=');
  if (equals == std::string::npos) throw ECSError(1001);
  if (equals == 0) throw ECSError(1002);
  Name = text.substr(0, equals);
  Value = text.substr(equals + 1);
}
