/*
 * Reads and writes keys of INI text, and TIniFile applies this to a file. The text functions split
 * the text into lines, find a section by its header ignoring case, and look for the key only
 * within that section's lines. TIniFile reads the whole file for each read and rewrites it
 * atomically for each write. Between BeginUpdate and EndUpdate, reads and writes go to a pending
 * copy instead, which is stored once, at the outermost EndUpdate, if anything changed.
 */
#include "platform/inifile.h"

#include <optional>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/dateformat.h"
#include "platform/numberformat.h"
#include "platform/textlines.h"

namespace {

struct ParsedLine {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // section or key name
  std::string_view value;  // key value
};

// A line is classified after trimming: a leading '[' makes a section header, else its first '='
// makes a key, and anything else is Other. "  Port = 80 " gives the key "Port" with the value
// "80".
ParsedLine Parse(std::string_view line) {
  ParsedLine parsed;
  line = TrimBlanks(line);
  if (!line.empty() && line.front() == '[') {
    std::string_view name = line.substr(1);
    // Without a closing ']' the name runs to the line's end: "[Net" names the section Net.
    name = name.substr(0, name.find(']'));
    parsed.kind = ParsedLine::Section;
    parsed.name = TrimBlanks(name);
  } else if (std::size_t equals = line.find('='); equals != std::string_view::npos) {
    parsed.kind = ParsedLine::Key;
    parsed.name = TrimBlanks(line.substr(0, equals));
    parsed.value = TrimBlanks(line.substr(equals + 1));
  }
  return parsed;
}

// Where a section's lines are: its header line, and one past its last line that is not blank.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end = 0;
};

// The first matching header is taken. Its end stops after the last non-blank line before the next
// header: with the header at 2, keys at 3 and 4, a blank at 5 and a header at 6, the span is 2 to
// 5, and a new key goes in at 5, ahead of the blank.
std::optional<SectionSpan> FindSection(const std::vector<std::string_view>& lines,
                                       std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ParsedLine parsed = Parse(lines[i]);
    if (parsed.kind != ParsedLine::Section || !SameNameIgnoringCase(parsed.name, section)) {
      continue;
    }
    SectionSpan span{i, i + 1};
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      if (Parse(lines[j]).kind == ParsedLine::Section) break;
      if (!TrimBlanks(lines[j]).empty()) span.end = j + 1;
    }
    return span;
  }
  return std::nullopt;
}

// Line breaks become spaces, so nothing written can start a line of its own.
std::string NoLineBreaks(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return result;
}

}  // namespace

// On false, value is left as it was; a repeated key yields its first value.
bool ReadProfileString(std::string_view text, std::string_view section, std::string_view key,
                       std::string& value) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) return false;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    ParsedLine parsed = Parse(lines[i]);
    if (parsed.kind == ParsedLine::Key && SameNameIgnoringCase(parsed.name, key)) {
      value.assign(parsed.value);
      return true;
    }
  }
  return false;
}

std::string WriteProfileString(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value) {
  const std::string cleanSection = NoLineBreaks(section);
  const std::string cleanKey = NoLineBreaks(key);
  const std::string line = cleanKey + "=" + NoLineBreaks(value);
  std::vector<std::string_view> lines = SplitLines(text);
  std::optional<SectionSpan> span = FindSection(lines, cleanSection);
  // lines holds views, so newSection and line must live until result is built.
  std::string newSection;
  if (!span) {
    newSection = "[" + cleanSection + "]";
    lines.push_back(newSection);
    // A new section is appended at the end with an empty span, so its key follows the header.
    span = SectionSpan{lines.size() - 1, lines.size()};
  }
  std::size_t at = span->end;
  bool replace = false;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    ParsedLine parsed = Parse(lines[i]);
    if (parsed.kind == ParsedLine::Key && SameNameIgnoringCase(parsed.name, cleanKey)) {
      at = i;
      replace = true;
      break;
    }
  }
  if (replace) {
    lines[at] = line;
  } else {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  }
  std::string result;
  result.reserve(text.size() + line.size() + newSection.size() + 8);
  // Every line, the last one included, is followed by CRLF.
  for (std::string_view l : lines) {
    result.append(l);
    result.append("\r\n");
  }
  return result;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::Contents() const {
  if (updateDepth_ > 0) return pending_;
  std::string contents;
  ReadWholeFile(fileName_, contents);
  return contents;
}

// Inside an update only the pending copy changes, and it is marked as changed.
void TIniFile::Store(const std::string& contents) {
  if (updateDepth_ > 0) {
    pending_ = contents;
    pendingChanged_ = true;
    return;
  }
  if (!WriteFileAtomically(fileName_, contents, IniFileMode)) {
    throw EIniFileException("Unable to write to " + fileName_);
  }
}

void TIniFile::BeginUpdate() {
  // Only the outermost BeginUpdate reads the file. A missing file gives an empty copy; one that
  // exists but fails to read is marked, so that EndUpdate refuses to write.
  if (updateDepth_++ > 0) return;
  bool missing = false;
  pendingUnreadable_ = !ReadWholeFile(fileName_, pending_, &missing) && !missing;
  pendingChanged_ = false;
}

void TIniFile::EndUpdate() {
  // Without a matching BeginUpdate nothing happens; inner calls only count down.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  // By now updateDepth_ is 0, so Store writes the file, and the pending copy is already gone even
  // if that throws.
  std::string contents = std::move(pending_);
  pending_.clear();
  if (!pendingChanged_) return;
  // A file that exists but could not be read is not replaced by the few keys written here.
  if (pendingUnreadable_) throw EIniFileException("Unable to write to " + fileName_);
  Store(contents);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  std::string value;
  // A key that is present with an empty value reads as empty text, not as the default.
  return ReadProfileString(Contents(), section, key, value) ? value : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
  return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
  // Any non-zero integer is true: "2" reads true, "0" false, and text that is no integer gives the
  // default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key,
                           double defaultValue) const {
  double value = 0;
  return TryStrToFloat(ReadString(section, key, ""), value, true) ? value : defaultValue;
}

TDateTime TIniFile::ReadDateTime(const std::string& section, const std::string& key,
                                 TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToDateTime(ReadString(section, key, ""), value) ? value : defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  // Each write outside an update reads the whole file, changes it and rewrites it atomically.
  if (updateDepth_ == 0) {
    // A file that exists but cannot be read must not be replaced by this one key.
    std::string contents;
    bool missing = false;
    if (!ReadWholeFile(fileName_, contents, &missing) && !missing) {
      throw EIniFileException("Unable to write to " + fileName_);
    }
    Store(WriteProfileString(contents, section, key, value));
  } else {
    Store(WriteProfileString(pending_, section, key, value));
  }
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  // Written as 1 or 0, which ReadBool reads back through ReadInteger.
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteDateTime(const std::string& section, const std::string& key,
                             TDateTime value) {
  WriteString(section, key, DateTimeToStr(value));
}
