/*
 * Converts the held value to the requested type by switching on VarType, which maps the
 * std::variant alternative index to a TVarType. Doubles and dates become integers by half-to-even
 * rounding with a range check, true becomes -1 in numbers, and strings go through StrToInt,
 * StrToFloat and StrToDateTime.
 */
#include "platform/variant.h"

#include <cmath>
#include <limits>

#include "platform/dateformat.h"
#include "platform/exception.h"
#include "platform/numberformat.h"

namespace {

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  // Compares a with the null-terminated b letter by letter, folding only ASCII A..Z; the final
  // check needs both to end together, so "TRUE" matches "true" while "trueX" and "tru" do not.
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

// The framework rounds half to even when a float becomes an integer.
int RoundToInt(double value) {
  // Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(value);
  // The range test is negated so that NaN, which fails every comparison, is rejected along with
  // values beyond int, such as 3e9.
  if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
    throw EConvertError("Ung\xFCltige Variant-Operation: " + FloatToStr(value) + " ist kein Integerwert");
  return static_cast<int>(r);
}

}  // namespace

Variant Variant::FromDateTime(TDateTime value) {
  Variant v;
  v.value_ = DateValue{value};
  return v;
}

TVarType Variant::VarType() const {
  // The case numbers follow the order of value_'s alternatives; index 0, the monostate, falls
  // through to varNull.
  switch (value_.index()) {
    case 1: return TVarType::varInteger;
    case 2: return TVarType::varBoolean;
    case 3: return TVarType::varDouble;
    case 4: return TVarType::varDate;
    case 5: return TVarType::varString;
    default: return TVarType::varNull;
  }
}

std::string Variant::AsString() const {
  switch (VarType()) {
    case TVarType::varNull: return {};
    case TVarType::varInteger: return IntToStr(std::get<std::int32_t>(value_));
    case TVarType::varBoolean: return std::get<bool>(value_) ? "True" : "False";
    case TVarType::varDouble: return FloatToStr(std::get<double>(value_));
    case TVarType::varDate: return DateTimeToStr(std::get<DateValue>(value_).Value);
    case TVarType::varString: return std::get<std::string>(value_);
  }
  return {};
}

int Variant::AsInteger() const {
  switch (VarType()) {
    case TVarType::varNull: return 0;
    case TVarType::varInteger: return std::get<std::int32_t>(value_);
    // The framework's true is all bits set.
    case TVarType::varBoolean: return std::get<bool>(value_) ? -1 : 0;
    case TVarType::varDouble: return RoundToInt(std::get<double>(value_));
    // A date-time rounds the same way as a double, so 2.5 gives 2.
    case TVarType::varDate: return RoundToInt(std::get<DateValue>(value_).Value);
    case TVarType::varString: return StrToInt(std::get<std::string>(value_));
  }
  return 0;
}

bool Variant::AsBoolean() const {
  switch (VarType()) {
    case TVarType::varNull: return false;
    case TVarType::varInteger: return std::get<std::int32_t>(value_) != 0;
    case TVarType::varBoolean: return std::get<bool>(value_);
    case TVarType::varDouble: return std::get<double>(value_) != 0.0;
    case TVarType::varDate: return std::get<DateValue>(value_).Value != 0.0;
    case TVarType::varString: {
      const std::string& s = std::get<std::string>(value_);
      // Text is first tried as a case-insensitive true or false, then as an integer where any
      // nonzero value, such as "-1", counts as true; any other text raises EConvertError.
      if (EqualsIgnoringAsciiCase(s, "true")) return true;
      if (EqualsIgnoringAsciiCase(s, "false")) return false;
      int n;
      if (TryStrToInt(s, n)) return n != 0;
      throw EConvertError("'" + s + "' ist kein g\xFCltiger boolescher Wert");
    }
  }
  return false;
}

double Variant::AsFloat() const {
  switch (VarType()) {
    case TVarType::varNull: return 0.0;
    case TVarType::varInteger: return std::get<std::int32_t>(value_);
    // True gives -1.0, matching the all-bits-set true that AsInteger returns.
    case TVarType::varBoolean: return std::get<bool>(value_) ? -1.0 : 0.0;
    case TVarType::varDouble: return std::get<double>(value_);
    case TVarType::varDate: return std::get<DateValue>(value_).Value;
    case TVarType::varString: return StrToFloat(std::get<std::string>(value_));
  }
  return 0.0;
}

TDateTime Variant::AsDateTime() const {
  switch (VarType()) {
    case TVarType::varNull: return 0.0;
    // An integer is taken directly as a date-time value, while a boolean has no date form and
    // raises.
    case TVarType::varInteger: return std::get<std::int32_t>(value_);
    case TVarType::varBoolean:
      throw EConvertError("Ung\xFCltige Variant-Typumwandlung: Boolean in Datum");
    case TVarType::varDouble: return std::get<double>(value_);
    case TVarType::varDate: return std::get<DateValue>(value_).Value;
    case TVarType::varString: return StrToDateTime(std::get<std::string>(value_));
  }
  return 0.0;
}
