#pragma once
// The home country the benchmarks read phone numbers with: Germany, "00" and "0".
#include <string>

#include "foundation/phonenumber.h"

class THomeGermany : public TPhonePrefixSource {
public:
  std::string HomeCountryCode() const override { return "49"; }
  std::string HomeIddPrefix() const override { return "00"; }
  std::string HomeNddPrefix() const override { return "0"; }
  std::string CountryNddPrefix(const std::string&) const override { return "0"; }
};
