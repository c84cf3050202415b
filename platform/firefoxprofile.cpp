#include "platform/firefoxprofile.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// profiles.ini is far smaller; a larger file is not read past this.
constexpr std::size_t MaxIniBytes = 1 << 20;

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;

  std::string Value(const std::string& key) const {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    return {};
  }
};

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::vector<Section> ParseIni(const std::string& text) {
  std::vector<Section> sections;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      sections.push_back({Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    if (sections.empty() || equals == std::string::npos) continue;
    sections.back().values.emplace_back(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
  }
  return sections;
}

std::string Resolve(const std::string& path, bool relative, const std::string& firefoxDirectory) {
  if (path.empty()) return {};
  if (!relative || path.front() == '/') return path;
  return firefoxDirectory + "/" + path;
}

std::string ProfilePath(const Section& profile, const std::string& firefoxDirectory) {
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
  if (firefoxDirectory.empty()) return {};
  std::ifstream in(firefoxDirectory + "/profiles.ini", std::ios::binary);
  if (!in) return {};
  std::string text(MaxIniBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const std::string folder = FirefoxProfileFolder(text, firefoxDirectory);
  return folder.empty() ? std::string() : folder + "/prefs.js";
}
