#pragma once
// The settings file in the layout of Windows profile files: "[section]" lines, each followed by
// "key=value" lines, Windows-1252 bytes, CR LF line ends. Section and key names are compared
// ignoring case; blanks around names and values are not part of them; the first of two equal
// sections or keys counts. Every read looks into the file itself (nothing is cached); a write
// replaces the value of the key in place, appends a new key after the last line of its section and
// a new section at the end of the file, and leaves every other line as it was.
//
// Unlike a generic settings store, "/" in a name is an ordinary character ("prices/discounts"),
// values are never quoted and keys never reordered.
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/exception.h"

// A write that did not reach the file: "Unable to write to <file name>".
class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

// The profile text itself, for the class below and for checks of files read from elsewhere.
// False when the section or the key is not there.
bool ReadProfileString(std::string_view text, std::string_view section, std::string_view key,
                       std::string& value);
// The text with the key set to value. CR and LF in the section, key or value become blanks:
// a line break there would start a line of its own.
std::string WriteProfileString(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value);

class TIniFile {
public:
  explicit TIniFile(std::string fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  // The stored text, or the default when the file, section or key is missing. A value is read
  // whole, however long: cutting it would lose what Save wrote.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "0x", "0X" or "$"; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // An integer as above, any value but 0 meaning true.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  // The regional decimal separator, a decimal point accepted too (files written under another
  // setting); text that does not convert gives the default.
  double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
  // Regional short date, a blank and the long time (or the date alone).
  TDateTime ReadDateTime(const std::string& section, const std::string& key,
                         TDateTime defaultValue) const;

  // Each raises EIniFileException when the file cannot be written; the file is then unchanged.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteFloat(const std::string& section, const std::string& key, double value);
  void WriteDateTime(const std::string& section, const std::string& key, TDateTime value);

  // Between BeginUpdate and the matching EndUpdate the writes collect in memory (reads see them)
  // and EndUpdate writes the file once, in one atomic step; it raises as a write does. Calls may
  // nest; only the outermost EndUpdate writes.
  void BeginUpdate();
  void EndUpdate();

private:
  std::string Contents() const;
  void Store(const std::string& contents);

  std::string fileName_;
  int updateDepth_ = 0;
  std::string pending_;
  bool pendingChanged_ = false;
  bool pendingUnreadable_ = false;
};

// The mode of the file on every write: it holds passwords.
constexpr unsigned IniFileMode = 0600;
