/*
 * Implements the dial-up backend by running NetworkManager's nmcli as a child process and parsing
 * its terse, colon-separated output. Each operation first lists connections with List, keeps only
 * the dial-up types, and records any failure with Fail. Fail keeps the last code and its first
 * error line for GetErrorString. Dial assigns its own numeric handles and maps them to connection
 * names, and HangUp consumes those handles. Names cross between the program's 1252 bytes and
 * nmcli's UTF-8 at each boundary.
 */
#include "foundation/nmclidialup.h"

#include "foundation/childprocess.h"
#include "platform/cp1252.h"

#include <algorithm>

namespace {

// Each query or hang-up gets up to 15 seconds.
constexpr int QueryTimeoutMs = 15000;

// NetworkManager's connection types that dial: mobile broadband, PPPoE, DSL and Bluetooth.
bool IsDialUpType(const std::string& type) {
  static const char* const kinds[] = {"gsm", "cdma", "pppoe", "adsl", "bluetooth"};
  return std::any_of(std::begin(kinds), std::end(kinds),
                     [&](const char* kind) { return type == kind; });
}

// The setting whose password a connection of that type asks for, or empty.
std::string PasswordSetting(const std::string& type) {
  // Only these types get a password line; for adsl and bluetooth a given password is dropped.
  if (type == "gsm" || type == "cdma" || type == "pppoe") return type + ".password";
  return {};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty lines are skipped, so "a\n\nb\n" gives two lines, and empty text gives none.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string FirstLine(const std::string& text) {
  auto lines = Lines(text);
  return lines.empty() ? std::string() : lines.front();
}

// nmcli's exit codes in the dial-up service's numbering.
uint32_t ResultOfExitCode(int exitCode) {
  switch (exitCode) {
    case 0: return RAS_SUCCESS;
    case 3: return RAS_ERROR_NO_ANSWER;
    case 10: return RAS_ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    default: return RAS_ERROR_UNKNOWN;
  }
}

}  // namespace

std::vector<std::string> SplitNmcliTerseLine(const std::string& line) {
  // Starts with one empty field, so an empty line yields one field and "a:" yields two. For
  // example, "My\:Net:gsm" splits into "My:Net" and "gsm". A trailing lone backslash is kept as a
  // plain character.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size()) fields.back() += line[++i];
    else if (c == ':') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

TNmcliDialUp::TNmcliDialUp(std::string nmcliPath) : nmcli_(std::move(nmcliPath)) {}

bool TNmcliDialUp::Load() {
  if (nmcli_.empty()) nmcli_ = FindProgramInPath("nmcli");
  if (nmcli_.empty()) return false;
  // Runs "nmcli -t -f RUNNING general"; only an exit code of 0 together with the first output line
  // "running" counts as loaded.
  auto run = RunChildProcess(nmcli_, {"-t", "-f", "RUNNING", "general"}, {}, QueryTimeoutMs);
  return run.ExitCode == 0 && FirstLine(run.Output) == "running";
}

bool TNmcliDialUp::List(bool active, std::vector<Connection>& list) {
  // Every operation lists first, so this also forgets the text of an earlier failure.
  Fail(RAS_SUCCESS, {});
  std::vector<std::string> args = {"-t", "-f", "NAME,TYPE", "connection", "show"};
  if (active) args.push_back("--active");
  auto run = RunChildProcess(nmcli_, args, {}, QueryTimeoutMs);
  if (run.ExitCode != 0) {
    Fail(run.Started ? ResultOfExitCode(run.ExitCode) : RAS_ERROR_UNKNOWN, FirstLine(run.Errors));
    return false;
  }
  list.clear();
  for (const auto& line : Lines(run.Output)) {
    auto fields = SplitNmcliTerseLine(line);
    // Every line must split into exactly name and type, since a name with an unescaped colon would
    // shift the fields. One odd line fails the whole listing.
    if (fields.size() != 2) {
      Fail(RAS_ERROR_UNKNOWN, "unexpected answer of nmcli");
      return false;
    }
    if (IsDialUpType(fields[1])) list.push_back({fields[0], fields[1]});
  }
  return true;
}

uint32_t TNmcliDialUp::Fail(uint32_t code, const std::string& text) {
  lastErrorCode_ = code;
  lastErrorText_ = Utf8ToCp1252(text);
  return code;
}

uint32_t TNmcliDialUp::EnumEntries(size_t capacity, std::vector<std::string>& names) {
  std::vector<Connection> list;
  if (!List(false, list)) return lastErrorCode_;
  // The limit is checked on dial-up connections only, after filtering; on overflow, names is left
  // as it was.
  if (list.size() > capacity) return RAS_ERROR_BUFFER_TOO_SMALL;
  names.clear();
  for (const auto& c : list) names.push_back(Utf8ToCp1252(c.Name));
  return RAS_SUCCESS;
}

uint32_t TNmcliDialUp::EnumConnections(size_t capacity, size_t& count) {
  std::vector<Connection> list;
  // Zeroed first so a failed listing reports no connections.
  count = 0;
  if (!List(true, list)) return lastErrorCode_;
  if (list.size() > capacity) return RAS_ERROR_BUFFER_TOO_SMALL;
  count = list.size();
  return RAS_SUCCESS;
}

uint32_t TNmcliDialUp::Dial(const std::string& entry, const std::string& /*user*/,
                            const std::string& password, THRasConn& handle) {
  // The user name is the one stored with the connection, as a phone-book entry's would be.
  std::vector<Connection> list;
  if (!List(false, list)) return lastErrorCode_;
  // The entry arrives in 1252 bytes and is converted so it can match nmcli's UTF-8 names exactly.
  std::string name = Cp1252ToUtf8(entry);
  auto found = std::find_if(list.begin(), list.end(), [&](const Connection& c) { return c.Name == name; });
  if (found == list.end())
    return Fail(RAS_ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, "no dial-up connection \"" + name + "\"");

  std::vector<std::string> args = {"--wait", std::to_string(DialWaitSeconds), "connection", "up",
                                   "id", name};
  // The password goes through a pipe, never onto the command line where others could read it.
  std::string secrets;
  std::string setting = PasswordSetting(found->Type);
  if (!password.empty() && !setting.empty()) {
    args.insert(args.end(), {"passwd-file", "/dev/stdin"});
    secrets = setting + ":" + Cp1252ToUtf8(password) + "\n";
  }
  // The process timeout exceeds nmcli's own wait by 10 s, i.e. 100000 ms, so that nmcli normally
  // reports the timeout itself.
  auto run = RunChildProcess(nmcli_, args, secrets, (DialWaitSeconds + 10) * 1000);
  uint32_t code = run.TimedOut ? RAS_ERROR_NO_ANSWER
                  : run.Started ? ResultOfExitCode(run.ExitCode)
                                : RAS_ERROR_UNKNOWN;
  // A connection that did not come up in time may still be activating: the caller gets a handle
  // with which it can bring it down again.
  if (code == RAS_SUCCESS || code == RAS_ERROR_NO_ANSWER) {
    // Handles count up from 1, so the first one issued is never the reserved 0.
    handle = nextHandle_++;
    handles_[handle] = name;
  }
  // A timed-out dial returns its error code but keeps the handle recorded.
  if (code != RAS_SUCCESS) return Fail(code, FirstLine(run.Errors));
  return RAS_SUCCESS;
}

uint32_t TNmcliDialUp::GetErrorString(uint32_t code, std::string& text) {
  // The stored nmcli text is used only for the code of the latest failure. Other codes get the
  // fixed texts below, and success or unknown codes give RAS_ERROR_CANNOT_LOAD_STRING.
  if (code == lastErrorCode_ && code != RAS_SUCCESS && !lastErrorText_.empty()) {
    text = lastErrorText_;
    return RAS_SUCCESS;
  }
  switch (code) {
    case RAS_ERROR_BUFFER_TOO_SMALL: text = "Der Puffer ist zu klein."; break;
    case RAS_ERROR_CANNOT_FIND_PHONEBOOK_ENTRY: text = "Die DF\xDC-Verbindung wurde nicht gefunden."; break;
    case RAS_ERROR_NO_ANSWER: text = "Die Verbindung wurde nicht rechtzeitig hergestellt."; break;
    case RAS_ERROR_INVALID_HANDLE: text = "Die Verbindung ist nicht bekannt."; break;
    case RAS_ERROR_UNKNOWN: text = "Unbekannter Fehler."; break;
    default: return RAS_ERROR_CANNOT_LOAD_STRING;
  }
  return RAS_SUCCESS;
}

uint32_t TNmcliDialUp::HangUp(THRasConn handle) {
  auto found = handles_.find(handle);
  Fail(RAS_SUCCESS, {});
  if (found == handles_.end()) return Fail(RAS_ERROR_INVALID_HANDLE, {});
  std::string name = found->second;
  // The handle is removed before nmcli runs, so a failed bring-down cannot be retried with the
  // same handle.
  handles_.erase(found);
  auto run = RunChildProcess(nmcli_, {"connection", "down", "id", name}, {}, QueryTimeoutMs);
  if (run.ExitCode != 0)
    return Fail(run.Started ? ResultOfExitCode(run.ExitCode) : RAS_ERROR_UNKNOWN, FirstLine(run.Errors));
  return RAS_SUCCESS;
}

std::unique_ptr<TDialUpBackend> CreateDefaultDialUpBackend() {
  // nmcli is looked up in PATH later, during Load.
  return std::make_unique<TNmcliDialUp>();
}
