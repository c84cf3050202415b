#include "protocol/servernames.h"

#include <algorithm>
#include <random>

namespace {

unsigned char FoldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](unsigned char x, unsigned char y) {
                                        return FoldCase(x) < FoldCase(y);
                                      });
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// Blanks and control characters at both ends go, as the framework's Trim does.
std::string Trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

std::size_t RandomIndex(std::size_t count) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace

const std::string& TServerNames::Add(const std::string& name) {
  auto at = std::lower_bound(names_.begin(), names_.end(), name, LessIgnoringCase);
  if (at != names_.end() && EqualIgnoringCase(*at, name)) return *at;
  return *names_.insert(at, name);
}

void TServerNames::SetList(const std::string& text, bool randomize) {
  names_.clear();
  current_.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = Trim(text.substr(start, end - start));
    start = end + 1;
    // A name never ends with a star or a blank: the text form could not tell such a name apart
    // from the current one ("a**"), and a lone "*" would be an empty name.
    bool starred = false;
    while (!item.empty() && item.back() == '*') {
      item = Trim(item.substr(0, item.size() - 1));
      starred = true;
    }
    if (item.empty()) continue;
    const std::string& listed = Add(item);
    if (starred) current_ = listed;
  }
  if ((current_.empty() || randomize) && !names_.empty()) {
    current_ = names_[RandomIndex(names_.size())];
  }
  failoverIndex_ = 0;
}

std::string TServerNames::AsText() const {
  std::string text;
  for (const std::string& name : names_) {
    text += name;
    if (name == current_) text += '*';
    text += ';';
  }
  return text;
}

void TServerNames::SetCurrent(const std::string& name) {
  // The list's own spelling, so that the mark written by AsText is never lost to a case
  // difference.
  current_ = name.empty() ? name : Add(name);
  failoverIndex_ = 0;
}

std::string TServerNames::GetCurrent() {
  failoverIndex_ = 0;
  if (current_.empty() && !names_.empty()) current_ = names_.front();
  return current_;
}

std::string TServerNames::GetNext() {
  const int count = static_cast<int>(names_.size());
  if (failoverIndex_ >= count) return {};
  if (names_[failoverIndex_] == current_) {
    ++failoverIndex_;
    if (failoverIndex_ >= count) return {};
  }
  return names_[failoverIndex_++];
}
