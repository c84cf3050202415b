#pragma once
// The country table shipped with the program, built from the list data/countries.csv that the
// build compiles in.
#include <string>
#include <vector>

class TClientDataSet;

struct TCountryRow {
  std::string CountryId;    // ISO code, lower case ("de")
  std::string Name;         // as the user sees it, 1252 text
  std::string CountryCode;  // calling code ("49")
  std::string IddPrefix;    // international dialling prefixes, separated by ","
  std::string NddPrefix;    // national trunk prefixes, separated by ","
};

// The rows of the list. A malformed list is a fault of the build: std::logic_error names the line.
std::vector<TCountryRow> ShippedCountries();
// Parses text in the list's form (UTF-8, ";" between fields, "#" comments, a header line).
std::vector<TCountryRow> ParseCountryList(const std::string& text);

// Appends the shipped rows to an open country table (COUNTRY_ID, NAME, COUNTRY_CODE, IDD_PREFIX,
// NDD_PREFIX).
void FillShippedCountries(TClientDataSet& table);
