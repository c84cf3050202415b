#pragma once
// What the account statement computes, apart from its dialogs: month keys (year x 100 + month),
// the months an account has statements for, the days of a month, the text of a reason code, and
// the statement as a text file.
#include <string>
#include <vector>

#include "platform/datetime.h"

int MonthKeyOf(TDateTime date);
// The month after: December of one year is followed by January of the next.
int NextMonthKey(int key);
// Every month from the registration's up to the current one, newest first. No registration date
// (0): the current month alone. A registration after the current month: none.
std::vector<int> StatementMonths(TDateTime registered, TDateTime now);
// "2001 / 12".
std::string MonthCaption(int key);
int DaysOfMonth(int key);
// The credit changes of the customer in that month, as a table filter.
std::string MonthFilter(int customerId, int key);

// The text of a reason code (compared in lower case); a code the table lacks as received.
std::string ReasonText(const std::string& code);

// One row of a statement as the list shows it.
struct TStatementRow {
  std::string Date, Time, Reason, Change;
};
// The saved statement: the fixed header, then per row date, time, the reason padded or cut to
// 44 characters and the amount, in code page 1252 with CR LF line ends.
std::string StatementFileText(const std::vector<TStatementRow>& rows);
