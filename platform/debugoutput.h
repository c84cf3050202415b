#pragma once
// The debugger output of the program. Lines go to standard error when the debug switch is on
// (environment QUORVEL_DEBUG set to anything but "0"), nowhere otherwise; a test can take them.
#include <functional>
#include <string>

void OutputDebugString(const std::string& text);
// nullptr restores the default sink.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);
