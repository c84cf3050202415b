/*
 * Works with month keys of the form year * 100 + month. StatementMonths walks the keys with
 * NextMonthKey from the registration month up to the current one. MonthCaption, DaysOfMonth and
 * MonthFilter each turn a key into a caption, a day count or a table filter. ReasonText maps
 * reason codes to message texts through a fixed table, and StatementFileText writes a saved
 * statement as a header followed by fixed-width rows.
 */
#include "ui/account/statementrules.h"

#include <cstdio>

#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/fieldvalue.h"

namespace {

constexpr int ReasonWidth = 44;

struct TReason {
  const char* code;
  int messageId;
};
// Several codes share one message id. All codes are lower case because ReasonText lowers its input
// before comparing.
constexpr TReason kReasons[] = {
    {"sms", 51851},         {"sms sent", 51851},     {"sms_web", 51864},     {"sendsms/web", 51864},
    {"website", 51864},     {"cllcnf_sms", 51865},   {"logo", 52034},        {"own_logo", 52034},
    {"ringt", 52037},       {"own_ringt", 52037},    {"pictmsg", 52033},     {"own_pictmsg", 52033},
    {"event", 51858},       {"birthday", 51859},     {"<welcome>", 51852},   {"<free-50>", 51853},
    {"<0190-50>", 51854},   {"<0190-200>", 51855},   {"<0190-5e>", 51866},   {"<0190-20e>", 51867},
    {"<cc2>", 51856},       {"<paybox>", 51863},     {"<recommend>", 51857}, {"pre-wire", 51862},
    {"bank-wire", 51862},
};

constexpr char kFileHeader[] =
    "Quorvel Kontoauszug\r\n"
    "=======================\r\n"
    "\r\n"
    "Datum       Uhrzeit   Grund                                         \xC4nderung\r\n"
    "----------------------------------------------------------------------------\r\n";

}  // namespace

// Example: a date in December 2001 gives 200112.
int MonthKeyOf(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return year * 100 + month;
}

int NextMonthKey(int key) {
  ++key;
  // After month 12, the increment gives 13, and adding 88 moves to January of the next year:
  // 200113 + 88 = 200201.
  if (key % 100 == 13) key += 88;
  return key;
}

std::vector<int> StatementMonths(TDateTime registered, TDateTime now) {
  const int last = MonthKeyOf(now);
  // A registration date of zero starts at the current month, so the result holds a single key.
  const int first = registered == 0 ? last : MonthKeyOf(registered);
  std::vector<int> months;
  // Inserting at the front puts the newest month first. When first is above last, the loop never
  // runs and the list is empty.
  for (int key = first; key <= last; key = NextMonthKey(key)) months.insert(months.begin(), key);
  return months;
}

std::string MonthCaption(int key) {
  char text[32];
  // Example: 200112 gives "2001 / 12".
  std::snprintf(text, sizeof text, "%d / %02d", key / 100, key % 100);
  return text;
}

int DaysOfMonth(int key) { return DaysInMonth(key / 100, key % 100); }

std::string MonthFilter(int customerId, int key) {
  return "CUSTOMER_ID = " + std::to_string(customerId) + " and YEAR_MONTH = " + std::to_string(key);
}

std::string ReasonText(const std::string& code) {
  const std::string lower = LowerCase1252(code);
  for (const TReason& reason : kReasons)
    if (lower == reason.code) return LoadStr(reason.messageId);
  return code;
}

std::string StatementFileText(const std::vector<TStatementRow>& rows) {
  std::string text = kFileHeader;
  for (const TStatementRow& row : rows) {
    std::string reason = PadString(row.Reason, ReasonWidth);
    // After padding, resize cuts any longer reason, so every reason takes exactly 44 characters
    // and the change column lines up.
    reason.resize(ReasonWidth);
    text += row.Date + "  " + row.Time + "  " + reason + "  " + row.Change + "\r\n";
  }
  return text;
}
