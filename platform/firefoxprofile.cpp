/*
 * Finds the user's Firefox prefs.js. FirefoxDirectory gives the folder, and FirefoxPrefsFile reads
 * its profiles.ini through ReadCapped. ParseIni splits that text into sections of key/value pairs,
 * and FirefoxProfileFolder picks a profile in the order the header states, resolving relative
 * paths against the folder. FirefoxPrefsText then reads that prefs.js, also capped. A missing file
 * gives empty text, not an error.
 */
#include "platform/firefoxprofile.h"

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/textlines.h"

namespace {

// profiles.ini and prefs.js are far smaller; a larger file is not read past this.
constexpr std::size_t MaxFileBytes = 16 << 20;

// The file's bytes up to MaxFileBytes; false when it cannot be opened.
bool ReadCapped(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The buffer takes the whole cap of 16 << 20 = 16,777,216 bytes and is then cut to what was
  // read, so an empty file gives "" and a longer file is truncated.
  text.assign(MaxFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;

  // The first pair with exactly this key wins (case counts); a missing key gives "".
  std::string Value(const std::string& key) const {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    return {};
  }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::vector<Section> ParseIni(const std::string& text) {
  std::vector<Section> sections;
  for (std::string_view line : SplitLines(text)) {
    line = TrimBlanks(line);
    // Blank lines and comment lines starting with ';' or '#' are skipped.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      line.remove_prefix(1);
      // The name runs up to ']'; without ']' the rest of the line is taken.
      sections.push_back({std::string(TrimBlanks(line.substr(0, line.find(']')))), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    // Pairs before the first section, and lines without '=', are dropped. The split is at the
    // first '=', so "a=b=c" gives the value "b=c".
    if (sections.empty() || equals == std::string_view::npos) continue;
    sections.back().values.emplace_back(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
  }
  return sections;
}

std::string Resolve(const std::string& path, bool relative, const std::string& firefoxDirectory) {
  if (path.empty()) return {};
  // A path starting with '/' is kept as it is, even when it is marked relative.
  if (!relative || path.front() == '/') return path;
  return firefoxDirectory + "/" + path;
}

std::string ProfilePath(const Section& profile, const std::string& firefoxDirectory) {
  // Only "0" marks a path absolute; a missing IsRelative counts as relative.
  return Resolve(profile.Value("Path"), profile.Value("IsRelative") != "0", firefoxDirectory);
}

}  // namespace

std::string FirefoxDirectory() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::string(home) + "/.mozilla/firefox";
}

std::string FirefoxProfileFolder(const std::string& profilesIni, const std::string& firefoxDirectory) {
  const std::vector<Section> sections = ParseIni(profilesIni);
  // An install section's Default is always resolved against the folder unless it starts with '/'.
  for (const Section& s : sections)
    if (StartsWithNoCase(s.name, "Install") && !s.Value("Default").empty())
      return Resolve(s.Value("Default"), true, firefoxDirectory);
  for (const Section& s : sections)
    if (StartsWithNoCase(s.name, "Profile") && s.Value("Default") == "1" && !s.Value("Path").empty())
      return ProfilePath(s, firefoxDirectory);
  for (const Section& s : sections)
    if (StartsWithNoCase(s.name, "Profile") && !s.Value("Path").empty()) return ProfilePath(s, firefoxDirectory);
  return {};
}

std::string FirefoxPrefsFile(const std::string& firefoxDirectory) {
  std::string ini;
  // Without a home, the directory is empty and nothing is read.
  if (firefoxDirectory.empty() || !ReadCapped(firefoxDirectory + "/profiles.ini", ini)) return {};
  const std::string folder = FirefoxProfileFolder(ini, firefoxDirectory);
  return folder.empty() ? std::string() : folder + "/prefs.js";
}

std::string FirefoxPrefsText(const std::string& firefoxDirectory) {
  const std::string file = FirefoxPrefsFile(firefoxDirectory);
  std::string text;
  if (!file.empty()) ReadCapped(file, text);
  return text;
}
