#pragma once
// The content transactions' reader of the top list, shared with SEND_SMS (which sends the items
// of the day along).
#include "protocol/cstable.h"

// Replaces the content top list (only its items of the day, position 1000, when onlyDailySpecial)
// by the rows of a "top10" table, dated today, and takes each row's modify date into the catalogue
// item of the same id. The whole table is read before anything is replaced: a malformed table
// raises ECSError and leaves the top list as it was.
void ReadTop10Table(TCSTable& table, bool onlyDailySpecial);
