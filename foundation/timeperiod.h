#pragma once
#include "platform/datetime.h"

// Period codes: 7 year, 6 month, 5 week (whole days since 1 January / 7), 4 day, 3 hour,
// 2 minute, 1 second; any other code is always the same period.
bool SamePeriod(TDateTime a, TDateTime b, int periodCode);
