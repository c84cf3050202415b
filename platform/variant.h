#pragma once
// The framework's variant as the table engine needs it: one value of any field kind, or null.
// Used for field defaults, Locate keys and field-to-field copies.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/datetime.h"

enum class TVarType { varNull, varInteger, varBoolean, varDouble, varDate, varString };

class Variant {
public:
  Variant() = default;
  Variant(int value) : value_(std::int32_t{value}) {}
  Variant(bool value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  // A date-time is a double; this keeps it apart from a plain float.
  static Variant FromDateTime(TDateTime value);

  TVarType VarType() const;
  bool IsNull() const { return VarType() == TVarType::varNull; }

  // Conversions as the framework makes them; text goes through the regional routines. Null
  // gives the empty text, 0 or false. Raise EConvertError for a value that has no such form.
  std::string AsString() const;
  int AsInteger() const;
  bool AsBoolean() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;

  bool operator==(const Variant& other) const { return value_ == other.value_; }

private:
  struct DateValue {
    double Value;
    bool operator==(const DateValue& other) const { return Value == other.Value; }
  };
  std::variant<std::monostate, std::int32_t, bool, double, DateValue, std::string> value_;
};
