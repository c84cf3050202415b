#include "platform/desktopentry.h"

#include "platform/textlines.h"

namespace {

// Any text as a string value of the file: the characters the format escapes, and a leading blank
// that a reader would trim.
std::string StringValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      case ' ': value += value.empty() ? "\\s" : " "; break;
      default: value += c;
    }
  }
  return value;
}

// One program as the Exec key wants it: quoted when it holds a reserved character, "%" doubled,
// then escaped as every string value of the file.
std::string ExecValue(const std::string& program) {
  const std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string argument;
  if (!program.empty() && program.find_first_of(reserved) == std::string::npos) {
    argument = program;
  } else {
    argument = "\"";
    for (char c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  std::string doubled;
  for (char c : argument) {
    doubled += c;
    if (c == '%') doubled += '%';
  }
  return StringValue(doubled);
}

// The reverse of ExecValue; nothing when the command is not exactly one program.
std::optional<std::string> ProgramOfExec(std::string_view value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      unescaped += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's': unescaped += ' '; break;
      case 'n': unescaped += '\n'; break;
      case 't': unescaped += '\t'; break;
      case 'r': unescaped += '\r'; break;
      case '\\': unescaped += '\\'; break;
      default: return std::nullopt;
    }
  }
  std::string program;
  bool quoted = false;
  bool started = false;
  bool ended = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    char c = unescaped[i];
    if (c == '%') {
      if (i + 1 == unescaped.size() || unescaped[i + 1] != '%') return std::nullopt;
      ++i;
    }
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\') {
        if (++i == unescaped.size()) return std::nullopt;
        program += unescaped[i];
      } else {
        program += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t') {
      ended = started;
      continue;
    }
    if (ended || c == '\\' || c == '\'') return std::nullopt;
    started = true;
    if (c == '"') {
      quoted = true;
    } else {
      program += c;
    }
  }
  if (quoted || program.empty()) return std::nullopt;
  return program;
}

}  // namespace

std::string DesktopEntryText(const std::string& name, const std::string& program) {
  std::string shownName = name;
  for (char& c : shownName) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // TryExec lets the desktop skip the entry once the program is gone (a removed package leaves
  // each user's entry behind).
  return "[Desktop Entry]\nType=Application\nName=" + shownName + "\nExec=" + ExecValue(program) +
         "\nTryExec=" + StringValue(program) + "\n";
}

std::optional<std::string> DesktopEntryProgram(std::string_view text) {
  bool inGroup = false;
  bool sawGroup = false;
  bool application = false;
  bool hidden = false;
  std::optional<std::string> program;
  for (std::string_view line : SplitLines(text)) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (sawGroup && inGroup) inGroup = false;
      if (line == "[Desktop Entry]" && !sawGroup) inGroup = sawGroup = true;
      continue;
    }
    if (!inGroup) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view key = TrimBlanks(line.substr(0, equals));
    std::string_view value = TrimBlanks(line.substr(equals + 1));
    if (key == "Type") application = value == "Application";
    if (key == "Hidden") hidden = value == "true";
    if (key == "Exec") program = ProgramOfExec(value);
  }
  if (!application || !program) return std::nullopt;
  return hidden ? std::string() : *program;
}
