#pragma once
// Lines of the small text files of the platform layer (settings, registry store, desktop entries).
#include <string_view>
#include <vector>

// The lines without their ends; CR LF, LF and a lone CR each end a line. A last line without an
// end counts; an end at the very end of the text starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Names of sections, keys and values compare as the Windows profile and registry functions
// compare them: Windows-1252 letters without regard to case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Without the blanks and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);
