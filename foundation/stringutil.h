#pragma once
// Text routines on the program's 1252 strings; positions are 1-based where they appear.
#include <string>
#include <vector>

class TStream;

// Scans from the left; the replacement is never searched again. An empty search returns text.
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
void ReplaceChar(std::string& text, char oldChar, char newChar);
// Items between delimiters; with trim, blanks and control characters around unquoted items go.
// Empty unquoted items are dropped, empty quoted items kept. A quote character of 0: no quoting.
std::vector<std::string> SplitString(const std::string& text, char delimiter, bool trim, char quote);
std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator);
// Credits in tenths as "%.1f" with a point; "+" in front of a positive value when asked for.
std::string FormatTenths(int tenths, bool plusSign);
// Blanks after the text up to width, or in front of it for a negative width; never cuts.
std::string PadString(const std::string& text, int width);
// The whole stream from position 0, any bytes.
std::string StreamToString(TStream& stream);
