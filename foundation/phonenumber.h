#pragma once
// Typed phone numbers reduced to a country calling code and a subscriber number, both digits
// only and without any trunk prefix. The dialling prefixes are data: the home country's come from
// the logged-on customer, a foreign country's trunk prefix from the country table. Both reach this
// unit through a TPhonePrefixSource, so that the foundation needs no data module.
#include <string>

class TPhonePrefixSource {
public:
  virtual ~TPhonePrefixSource() = default;
  // Calling code of the home country ("49"); empty when nobody is logged on.
  virtual std::string HomeCountryCode() const = 0;
  // Prefix lists of the home country, items separated by ",".
  virtual std::string HomeIddPrefix() const = 0;
  virtual std::string HomeNddPrefix() const = 0;
  // The trunk prefix list of the country with that calling code; empty for an unknown code.
  virtual std::string CountryNddPrefix(const std::string& countryCode) const = 0;
};

// Installs the source (nullptr: nobody logged on and no country table); returns the previous one.
TPhonePrefixSource* SetPhonePrefixSource(TPhonePrefixSource* source);
TPhonePrefixSource* PhonePrefixSource();

// The number as typed to (countryCode, subscriber). Accepts digits, blanks, "(", "/", ")", "-",
// "." and "+" signs before everything else. False when the number does not split; the outputs
// are then empty, except when a three-digit code was needed and the number was too short: the
// country code then holds the two digits already read (callers that ignore the result store it).
bool SplitPhoneNumber(const std::string& number, const std::string& homeCountryCode,
                      const std::string& homeIddPrefix, std::string& countryCode,
                      std::string& subscriber, const std::string& homeNddPrefix);

// SplitPhoneNumber with the home country of the installed prefix source.
bool SplitPhoneNumberDefault(const std::string& number, std::string& countryCode, std::string& subscriber);
