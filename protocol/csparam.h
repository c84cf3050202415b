#pragma once
// One named parameter of a message, or one cell of a table. Value always holds the encoded
// text form (escapes included); the type is known only to the writer and the reader, who agree
// on it by the parameter's name.
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/stream.h"

class TCSTagCoderDecoder;
class TCSTable;

class TCSParam {
public:
  // Empty name and value: table cells, and the message decoder before Parse.
  TCSParam() = default;
  explicit TCSParam(std::string name) : Name(std::move(name)) {}
  TCSParam(std::string name, std::string_view value);
  TCSParam(std::string name, const char* value);
  TCSParam(std::string name, int value);
  TCSParam(std::string name, bool value);
  // A date-time; a double that is a number goes through SetDouble after construction.
  TCSParam(std::string name, TDateTime value);
  // A nested element, encoded now.
  TCSParam(std::string name, TCSTagCoderDecoder& element);
  // Every byte of the stream, from its start to its size.
  TCSParam(std::string name, const TMemoryStream& stream);

  // Text up to its first NUL, with "\", "<" and ">" escaped by a backslash.
  void SetString(std::string_view value);
  void SetInteger(int value);
  // "%.17g" with a decimal point, whatever the locale.
  void SetDouble(double value);
  void SetBool(bool value);
  // "yyyy-mm-dd hh:nn:ss".
  void SetDateTime(TDateTime value);
  // Every byte; byte 0 becomes "\0".
  void SetStream(const TMemoryStream& stream);
  void SetStream(std::string_view bytes);
  // Encodes the element and stores its text as a string.
  void SetTable(TCSTagCoderDecoder& element);

  // The unescaped text; ECSError 1003 for a bare "<" or ">" or an unknown escape.
  std::string AsString() const;
  // The raw value as atol reads it (saturating to 32 bits).
  int AsInteger() const;
  // The raw value as atof reads it, decimal point ".".
  double AsDouble() const;
  // True only for exactly "1".
  bool AsBool() const;
  // "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-dd"; any other length gives 0.0. EConvertError for a
  // date or time that does not exist.
  TDateTime AsDateTime() const;
  // A new stream of the unescaped bytes ("\0" giving byte 0), positioned at its start.
  TMemoryStream AsStream() const;
  // The same bytes as a byte string.
  std::string AsBytes() const;
  // A table decoded from AsString; ECSError with the decoder's code and no detail.
  TCSTable AsTable() const;
  // Name=Value, the value as stored (escaped).
  std::string AsText() const;

  // Splits "name=value" at the first "=": ECSError 1001 without "=", 1002 for an empty name.
  void Parse(const std::string& text);

  std::string Name;
  std::string Value;
};
