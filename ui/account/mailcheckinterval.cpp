/*
 * Turns the settings' code list of check intervals into seconds and texts, finds the list item
 * that shows a stored interval, and converts a stored interval into the check timer's
 * milliseconds.
 */
#include "ui/account/mailcheckinterval.h"

#include <climits>

#include "foundation/messagetable.h"

namespace {

// The unit words come in pairs, singular then plural: seconds first.
constexpr int MsgFirstUnitWord = 51401;

struct TUnit {
  const char* code;
  int factor;
};
// The unit's index also picks its word pair: item u has words MsgFirstUnitWord + 2u and the one
// after.
constexpr TUnit kUnits[] = {{"SS", 1}, {"MM", 60}, {"HH", 3600}, {"DD", 86400}};

constexpr int OneMinute = 60;

}  // namespace

std::vector<TMailCheckInterval> ParseMailCheckIntervals(const std::string& codes) {
  std::vector<TMailCheckInterval> intervals;
  std::size_t at = 0;
  while (at < codes.size()) {
    std::size_t end = codes.find(';', at);
    if (end == std::string::npos) end = codes.size();
    const std::string entry = codes.substr(at, end - at);
    at = end + 1;
    // Two unit letters and one to six digits; six digits at most keeps the number below a million,
    // so the digit loop cannot overflow.
    if (entry.size() < 3 || entry.size() > 2 + 6) continue;
    int unit = -1;
    for (int u = 0; u < 4; ++u)
      if (entry.compare(0, 2, kUnits[u].code) == 0) unit = u;
    if (unit < 0) continue;
    int number = 0;
    bool digits = true;
    for (std::size_t i = 2; i < entry.size(); ++i) {
      if (entry[i] < '0' || entry[i] > '9') digits = false;
      else number = number * 10 + (entry[i] - '0');
    }
    // Entries whose seconds would pass INT_MAX are dropped: "DD999999" exceeds INT_MAX / 86400 =
    // 24855.
    if (!digits || number <= 0 || number > INT_MAX / kUnits[unit].factor) continue;
    // Singular only for exactly 1: "MM5" takes word 51401 + 2 + 1 = 51404 and seconds 300.
    const int word = MsgFirstUnitWord + 2 * unit + (number == 1 ? 0 : 1);
    intervals.push_back({number * kUnits[unit].factor, std::to_string(number) + " " + LoadStr(word)});
  }
  return intervals;
}

int MailCheckIntervalItem(const std::vector<TMailCheckInterval>& intervals, int seconds) {
  // An unmatched value shows item 1, even with an empty list.
  if (seconds == -1) return 0;
  int item = 1;
  for (std::size_t i = 0; i < intervals.size(); ++i)
    if (intervals[i].Seconds == seconds) item = static_cast<int>(i) + 1;
  return item;
}

int MailCheckTimerInterval(int seconds) {
  if (seconds == -1) return 0;
  // 0 or a negative value other than -1 gives 60000 ms; the cap is INT_MAX / 1000 = 2147483
  // seconds.
  if (seconds < 1) seconds = OneMinute;
  if (seconds > INT_MAX / 1000) seconds = INT_MAX / 1000;
  return seconds * 1000;
}
