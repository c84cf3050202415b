#pragma once
// The framework's number texts under the regional setting (formatsettings.h).
#include <cstdint>
#include <string>

std::string IntToStr(std::int64_t value);
// Decimal, or hexadecimal after "$" or "0x"; an optional sign; nothing else around it.
// Raise EConvertError unless the text is a 32-bit integer.
int StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int defaultValue);
bool TryStrToInt(const std::string& text, int& value);

// Up to 15 significant digits, the decimal separator of the setting, no trailing zeros,
// exponent form ("1,5E20") for very large and small values.
std::string FloatToStr(double value);
// "%.<decimals>f" with the decimal separator of the setting (no thousands separator), as the
// framework's Format writes it.
std::string FormatFixed(double value, int decimals);
// Blanks around the number are allowed; the decimal separator of the setting. With acceptPoint a
// decimal point is read too (settings files written under another setting).
bool TryStrToFloat(const std::string& text, double& value, bool acceptPoint = false);
double StrToFloat(const std::string& text);
