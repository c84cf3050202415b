#pragma once
// The check intervals the e-mail checker page offers and how a stored interval becomes the
// notifier's check timer. The list is a code text of entries "<unit><number>;" with the units
// "SS" seconds, "MM" minutes, "HH" hours and "DD" days; the page's first item is "Manuell" (-1).
#include <string>
#include <vector>

struct TMailCheckInterval {
  int Seconds = 0;
  std::string Text;  // "5 Minuten", "1 Tag"
};

// The entries of a code list in order; an entry with an unknown unit or without a number is
// left out.
std::vector<TMailCheckInterval> ParseMailCheckIntervals(const std::string& codes);

// The item of the page's list (0 "Manuell", k the entry k - 1) that shows the stored interval:
// the last entry with these seconds, else the first entry (item 1); -1 is item 0.
int MailCheckIntervalItem(const std::vector<TMailCheckInterval>& intervals, int seconds);

// The check timer's interval in milliseconds for the stored setting; 0 for -1 (checking only on
// request). A value below one second (an edited settings file) would fire on every pass of the
// message loop: it counts as the page shows it, one minute. Values too large for the timer are
// cut to the largest it takes.
int MailCheckTimerInterval(int seconds);
