/*
 * Checks the shipped country table for unique ids, the presence of the European ids plus "us", and
 * sample codes and prefixes. It then checks that ParseCountryList throws a logic_error naming the
 * bad line, and that it accepts CRLF endings and blank lines.
 */
#include "data/countrylist.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace {

TEST(CountryListTest, TheShippedListHoldsEuropeAndTheCountriesInUse) {
  std::map<std::string, TCountryRow> byId;
  for (const auto& row : ShippedCountries()) {
    // emplace returns false for an id already in the map, which flags a duplicate row.
    EXPECT_TRUE(byId.emplace(row.CountryId, row).second) << "twice: " << row.CountryId;
  }
  for (const char* id : {"ad", "al", "at", "ba", "be", "bg", "by", "ch", "cy", "cz", "de", "dk", "ee",
                         "es", "fi", "fr", "gb", "gr", "hr", "hu", "ie", "is", "it", "li", "lt", "lu",
                         "lv", "mc", "md", "me", "mk", "mt", "nl", "no", "pl", "pt", "ro", "rs", "ru",
                         "se", "si", "sk", "sm", "tr", "ua", "va", "us"})
    EXPECT_EQ(byId.count(id), 1u) << id;
  // Several IDD prefixes are comma-separated, as for ru, and an empty NDD prefix is allowed, as
  // for lu.
  struct Case {
    const char* id;
    const char* code;
    const char* idd;
    const char* ndd;
  } cases[] = {
      {"de", "49", "00", "0"}, {"at", "43", "00", "0"}, {"ch", "41", "00", "0"},
      {"us", "1", "011", "1"}, {"lu", "352", "00", ""}, {"ru", "7", "810,00", "8"},
  };
  for (const auto& c : cases) {
    const auto& row = byId.at(c.id);
    EXPECT_EQ(row.CountryCode, c.code) << c.id;
    EXPECT_EQ(row.IddPrefix, c.idd) << c.id;
    EXPECT_EQ(row.NddPrefix, c.ndd) << c.id;
  }
  EXPECT_EQ(byId.at("at").Name, "\xD6sterreich") << "names are 1252 text";
}

TEST(CountryListTest, MalformedLinesNameTheirLine) {
  const std::string header = "COUNTRY_ID;NAME;COUNTRY_CODE;IDD_PREFIX;NDD_PREFIX\n";
  const char* bad[] = {
      "de;Deutschland;49;00\n",       // four fields
      "deu;Deutschland;49;00;0\n",    // three-letter id
      "de;;49;00;0\n",                // no name
      "de;Deutschland;4x;00;0\n",     // code not digits
      "de;Deutschland;123456;00;0\n", // code too long
      "de;Deutschland;49;00,,1;0\n",  // empty prefix item
      "de;Deutschland;49;00;+0\n",
  };
  for (const char* line : bad) {
    try {
      ParseCountryList("# comment\n" + header + line);
      // Reached only if parsing did not throw.
      ADD_FAILURE() << line;
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
  }
  // A CRLF ending, an empty line and a missing final newline still give exactly two rows.
  auto rows = ParseCountryList(header + "de;Deutschland;49;00;0\r\n\nus;USA;1;011;1");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].NddPrefix, "1");
}

}  // namespace
