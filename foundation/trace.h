#pragma once
// One time-stamped line to the debugger output:
// "[dd.mm.yyyy - hh:nn:ss.zzzz] text", the milliseconds in four digits.
#include <string>

void Trace(const std::string& text);
