#include "foundation/phonenumber.h"

#include <string_view>

#include "foundation/stringutil.h"

namespace {

TPhonePrefixSource* prefixSource = nullptr;

// Country calling codes of one and two digits; every other code has three.
constexpr char OneDigitCodes[] = "1,7";
constexpr char TwoDigitCodes[] =
    "20,27,30,31,32,33,34,36,39,40,41,43,44,45,46,47,48,49,51,52,53,54,55,56,57,58,60,61,62,63,64,"
    "65,66,81,82,84,86,90,91,92,93,94,95,98";

// The candidate holds digits only, so a search in the table text is an exact match with an item.
bool CodeListed(std::string_view table, std::string_view candidate) {
  return table.find(candidate) != std::string_view::npos;
}

// The first item of a comma-separated prefix list (blanks around an item dropped, empty items
// skipped) that the text starts with; npos when none does. Walks the list in place: every number
// of the address book is split at each log-on.
std::size_t MatchingPrefixLength(std::string_view list, std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::size_t b = start, e = end;
    while (b < e && blank(list[b])) ++b;
    while (e > b && blank(list[e - 1])) --e;
    const std::string_view item = list.substr(b, e - b);
    if (!item.empty() && text.substr(0, item.size()) == item) return item.size();
    start = end + 1;
  }
  return std::string_view::npos;
}

// Digits and the leading "+" signs; false for any character that has no place in a number.
bool CleanNumber(const std::string& number, std::string& work) {
  std::size_t leading = 0;  // 1-based position of the last leading "+" or blank
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    const std::size_t position = i + 1;
    if (c >= '0' && c <= '9') {
      work += c;
    } else if (c == '+' && position == leading + 1) {
      work += c;
      leading = position;
    } else if (c == ' ') {
      if (position == leading + 1) leading = position;
    } else if (c == '(' || c == '/' || c == ')' || c == '-' || c == '.') {
      // separators count nowhere
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

TPhonePrefixSource* SetPhonePrefixSource(TPhonePrefixSource* source) {
  TPhonePrefixSource* previous = prefixSource;
  prefixSource = source;
  return previous;
}

TPhonePrefixSource* PhonePrefixSource() { return prefixSource; }

bool SplitPhoneNumber(const std::string& number, const std::string& homeCountryCode,
                      const std::string& homeIddPrefix, std::string& countryCode,
                      std::string& subscriber, const std::string& homeNddPrefix) {
  countryCode.clear();
  subscriber.clear();

  std::string work;
  if (!CleanNumber(number, work)) return false;

  // The first matching prefix wins, not the longest.
  if (const std::size_t idd = MatchingPrefixLength(homeIddPrefix, work); idd != std::string_view::npos)
    work.replace(0, idd, "+");
  // Runs whether or not an international prefix was found.
  if (const std::size_t ndd = MatchingPrefixLength(homeNddPrefix, work); ndd != std::string_view::npos)
    work.replace(0, ndd, "+" + homeCountryCode);
  while (work.size() >= 2 && work[0] == '+' && work[1] == '+') work.erase(0, 1);

  if (work.size() < 4 || work[0] != '+') return false;

  const std::string_view digits = std::string_view(work).substr(1);
  std::string code;
  if (CodeListed(OneDigitCodes, digits.substr(0, 1))) {
    code = work.substr(1, 1);
  } else if (CodeListed(TwoDigitCodes, digits.substr(0, 2))) {
    code = work.substr(1, 2);
  } else {
    if (work.size() < 5) {
      countryCode = work.substr(1, 2);
      return false;
    }
    code = work.substr(1, 3);
  }
  std::string rest = work.substr(1 + code.size());

  // The number's own country decides which trunk prefix it may still carry.
  std::string nddList = homeNddPrefix;
  if (code != homeCountryCode) {
    nddList = prefixSource ? prefixSource->CountryNddPrefix(code) : std::string();
  }
  if (const std::size_t ndd = MatchingPrefixLength(nddList, rest); ndd != std::string_view::npos) rest.erase(0, ndd);

  countryCode = code;
  subscriber = rest;
  return true;
}

bool SplitPhoneNumberDefault(const std::string& number, std::string& countryCode, std::string& subscriber) {
  if (!prefixSource) {
    return SplitPhoneNumber(number, std::string(), std::string(), countryCode, subscriber, std::string());
  }
  return SplitPhoneNumber(number, prefixSource->HomeCountryCode(), prefixSource->HomeIddPrefix(),
                          countryCode, subscriber, prefixSource->HomeNddPrefix());
}
