#pragma once
// The desktop's auto-start entries (XDG desktop entry files) that start one program.
#include <optional>
#include <string>
#include <string_view>

// An application entry with the given name that starts the program (any bytes; quoted and
// escaped as the format wants), and that the desktop ignores while the program is missing.
std::string DesktopEntryText(const std::string& name, const std::string& program);

// The program that an entry starts: the empty string for an entry switched off ("Hidden=true");
// nothing for an entry of any other form (not an application, no command, a command with
// arguments or field codes, broken quoting).
std::optional<std::string> DesktopEntryProgram(std::string_view text);
