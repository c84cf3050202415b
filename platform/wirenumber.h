#pragma once
// Numbers in the service's texts. These never follow the regional setting nor the C locale (the
// toolkit sets the C locale from the environment): they are always "%.17g" with a point and
// plain decimal integers.
#include <cstdint>
#include <string>
#include <string_view>

// What "%.17g" gives in the C locale.
std::string WireFormatDouble(double value);
std::string WireFormatInt(std::int64_t value);
// As atol: leading blanks, an optional sign, the digits that follow; 0 when there are none.
// Saturates to the 32-bit range instead of overflowing.
std::int32_t WireParseLong(std::string_view text);
// As atof: leading blanks, the longest number that stands there, with a decimal point; 0 when none.
double WireParseDouble(std::string_view text);
// A port as a setting or the user writes it: one to five digits alone, 1 to 65535. False (port
// untouched) for anything else.
bool ParsePort(std::string_view text, int& port);
