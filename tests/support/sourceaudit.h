#pragma once
// Audits of the program's own sources: the lines of the .cpp and .h files under a folder that a
// rule objects to, one "path:line: why: text" a line, empty when none does.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// The rule returns why it objects to a line, or nullptr. Comment lines are not shown to it.
inline std::string AuditSourceLines(const std::string& folder,
                                    const std::function<const char*(const std::string& line)>& rule) {
  std::ostringstream found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
      if (const char* why = rule(line)) found << entry.path().string() << ":" << number << ": " << why << ": " << line << "\n";
    }
  }
  return found.str();
}
