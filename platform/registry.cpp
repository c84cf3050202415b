/*
 * Keeps each registry root as a text file of lines, and answers every TRegistry call by rereading
 * that whole file and, for a change, rewriting it, with nothing cached between calls. NormalPath
 * and IsAtOrBelow resolve key paths. Escape and Unescape keep names and texts on one line each.
 * ParseStore and FormatStore turn a file's text into a Store of keys and values and back. The
 * current user's Run key is routed to desktop auto-start files through EntryFile instead. A
 * TRegistry holds only whether a key is open and that key's normalized path, and value calls reach
 * no file until OpenKey has succeeded.
 */
#include "platform/registry.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/desktopentry.h"
#include "platform/productname.h"
#include "platform/programlayout.h"
#include "platform/textlines.h"

namespace {

namespace fs = std::filesystem;

// Empty means the program layout's machine directory; SetRegistryMachineDirectory sets it.
std::string machineDirectory;
// Empty means $XDG_CONFIG_HOME or ~/.config; SetUserConfigDirectory sets it.
std::string userConfigDirectory;

// ---- names and paths ----

// The names of a path joined by single "\", none at either end.
std::string NormalPath(std::string_view path) {
  std::string result;
  std::size_t start = 0;
  // Empty names from doubled, leading or trailing separators are dropped. For example, "\A\\B\"
  // gives "A\B", and an empty path gives "".
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return result;
}

// Whether path is key or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view key) {
  // The separator check stops a mere prefix from counting. "Software\Micro" is not above
  // "Software\Microsoft", but "Software" is.
  if (path.size() == key.size()) return SameNameIgnoringCase(path, key);
  return path.size() > key.size() && path[key.size()] == '\\' &&
         SameNameIgnoringCase(path.substr(0, key.size()), key);
}

// OpenKey tests IsAtOrBelow(WindowsKey, path), so this key and each of its ancestors open without
// being stored.
constexpr std::string_view WindowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr std::string_view RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// ---- the store of one root ----

struct Value {
  std::string name;
  // Selects which of text or number holds the value; the other one is neither written nor read.
  bool isString = true;
  std::string text;
  int number = 0;
};

struct Key {
  std::string path;
  std::vector<Value> values;
};

// Keys are kept in file order, and Find needs an exact path match, ignoring case.
struct Store {
  std::vector<Key> keys;

  Key* Find(std::string_view path) {
    for (Key& key : keys) {
      if (SameNameIgnoringCase(key.path, path)) return &key;
    }
    return nullptr;
  }
  // A key counts as existing when any stored key lies at or below it, so the ancestors of a stored
  // key need no section of their own.
  bool Exists(std::string_view path) const {
    for (const Key& key : keys) {
      if (IsAtOrBelow(key.path, path)) return true;
    }
    return false;
  }
};

// Bytes that would break the line layout of the file are written as %XX.
std::string Escape(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string result;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Escaping '=' and the brackets keeps the first '=' as the separator between name and data,
    // and keeps headers unambiguous. For example, "a=b" is written as "a%3Db", and a newline as
    // "%0A".
    if (byte < 0x20 || byte == 0x7F || c == '%' || c == '=' || c == '[' || c == ']') {
      result += '%';
      result += hex[byte >> 4];
      result += hex[byte & 15];
    } else {
      result += c;
    }
  }
  return result;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' not followed by two hex digits stays as it is. For example, "50%" and "%4" come back
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      result += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

// "[path]" lines, each followed by "name=sz:text" and "name=dword:number" lines. Lines of any
// other form are skipped.
Store ParseStore(std::string_view text) {
  Store store;
  Key* current = nullptr;
  for (std::string_view line : SplitLines(text)) {
    if (!line.empty() && line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      std::string path = NormalPath(Unescape(line.substr(1, line.size() - 2)));
      // A second section with the same path, ignoring case, adds its values to the first one.
      current = store.Find(path);
      if (!current) {
        store.keys.push_back(Key{path, {}});
        current = &store.keys.back();
      }
      continue;
    }
    std::size_t equals = line.find('=');
    if (!current || equals == std::string_view::npos) continue;
    Value value;
    value.name = Unescape(line.substr(0, equals));
    std::string_view data = line.substr(equals + 1);
    if (data.substr(0, 3) == "sz:") {
      value.text = Unescape(data.substr(3));
    } else if (data.substr(0, 6) == "dword:") {
      data.remove_prefix(6);
      // The number must fill the rest of the line, so "dword:12x" is skipped.
      auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), value.number);
      if (error != std::errc() || end != data.data() + data.size()) continue;
      value.isString = false;
    } else {
      continue;
    }
    // When a key holds a name twice, the first value is kept.
    bool known = false;
    for (Value& old : current->values) {
      if (SameNameIgnoringCase(old.name, value.name)) known = true;
    }
    if (!known) current->values.push_back(std::move(value));
  }
  return store;
}

// Each key is written as a section even when it has no values, so a key made by OpenKey(..., true)
// survives reloading.
std::string FormatStore(const Store& store) {
  std::string text;
  for (const Key& key : store.keys) {
    text += "[" + Escape(key.path) + "]\n";
    for (const Value& value : key.values) {
      text += Escape(value.name) + "=";
      text += value.isString ? "sz:" + Escape(value.text) : "dword:" + std::to_string(value.number);
      text += "\n";
    }
  }
  return text;
}

std::string MachineDirectory() {
  if (!machineDirectory.empty()) return machineDirectory;
  return ProgramLayoutFor(RunningProgramFile()).MachineDir;
}

struct RootFile {
  std::string path;
  unsigned mode;
};

// Any other root value falls to the user file. Machine files are written readable by all, and the
// user file only by its owner.
RootFile FileOf(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE:
      return {MachineDirectory() + "/" + ProductName + "-machine.reg", 0644};
    case HKEY_CLASSES_ROOT:
      return {MachineDirectory() + "/" + ProductName + "-classes.reg", 0644};
    case HKEY_CURRENT_USER:
    default:
      return {UserConfigDirectory() + "/" + ProductName + "/user.reg", 0600};
  }
}

Store LoadStore(HKEY root) {
  std::string text;
  ReadWholeFile(FileOf(root).path, text);
  return ParseStore(text);
}

bool SaveStore(HKEY root, const Store& store) {
  RootFile file = FileOf(root);
  std::error_code ignored;
  // An error from creating the folder is ignored; only the write's result is reported.
  fs::create_directories(fs::path(file.path).parent_path(), ignored);
  return WriteFileAtomically(file.path, FormatStore(store), file.mode);
}

// ---- the Run key: the desktop's auto-start entries ----

bool IsRunKey(HKEY root, std::string_view path) {
  // The same path under another root is an ordinary stored key.
  return root == HKEY_CURRENT_USER && SameNameIgnoringCase(path, RunKey);
}

std::optional<std::string> EntryFile(const std::string& name) {
  // Rejecting these keeps the result a single file directly inside the autostart folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return std::nullopt;
  return UserConfigDirectory() + "/autostart/" + name + ".desktop";
}

[[noreturn]] void InvalidType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void CannotWrite(const std::string& name) {
  throw ERegistryException("Failed to set data for '" + name + "'");
}

}  // namespace

std::string HomeDirectory() {
  // An empty $HOME counts as unset. With no password entry either, the current directory is used.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

std::string AutostartEntryFile(const std::string& name) { return EntryFile(name).value_or(std::string()); }

void SetRegistryMachineDirectory(const std::string& directory) { machineDirectory = directory; }

void SetUserConfigDirectory(const std::string& directory) { userConfigDirectory = directory; }

std::string UserConfigDirectory() {
  if (!userConfigDirectory.empty()) return userConfigDirectory;
  // Only an absolute path counts, as the desktop's convention says.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return config;
  }
  return HomeDirectory() + "/.config";
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string path = NormalPath(key);
  // A path not starting with "\" is joined to the open key. With "Software\A" open, "B" gives
  // "Software\A\B". An empty key reopens the current key.
  if (key.empty() || key.front() != '\\') {
    path = NormalPath((open_ ? currentPath_ : std::string()) + "\\" + path);
  }
  bool exists = IsAtOrBelow(WindowsKey, path) || IsRunKey(RootKey, path);
  if (!exists) {
    Store store = LoadStore(RootKey);
    exists = store.Exists(path);
    // A new key is only added as an empty section; opening succeeds only when the file is saved.
    if (!exists && canCreate) {
      store.keys.push_back(Key{path, {}});
      exists = SaveStore(RootKey, store);
    }
  }
  // On failure the previously open key stays open.
  if (!exists) return false;
  open_ = true;
  currentPath_ = path;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  currentPath_.clear();
}

bool TRegistry::ValueExists(const std::string& name) const {
  if (!open_) return false;
  // Any file system entry under the name counts, a folder included.
  if (IsRunKey(RootKey, currentPath_)) {
    std::optional<std::string> file = EntryFile(name);
    std::error_code ignored;
    return file && fs::exists(*file, ignored);
  }
  Store store = LoadStore(RootKey);
  if (Key* key = store.Find(currentPath_)) {
    for (const Value& value : key->values) {
      if (SameNameIgnoringCase(value.name, name)) return true;
    }
  }
  return false;
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!open_) return {};
  if (IsRunKey(RootKey, currentPath_)) {
    std::optional<std::string> file = EntryFile(name);
    std::string text;
    bool missing = false;
    // Only a missing file reads as empty. A file that DesktopEntryProgram cannot read a program
    // from raises the type error.
    if (!file || (!ReadWholeFile(*file, text, &missing) && missing)) return {};
    std::optional<std::string> program = DesktopEntryProgram(text);
    if (!program) InvalidType(name);
    return *program;
  }
  Store store = LoadStore(RootKey);
  if (Key* key = store.Find(currentPath_)) {
    for (const Value& value : key->values) {
      if (!SameNameIgnoringCase(value.name, name)) continue;
      if (!value.isString) InvalidType(name);
      return value.text;
    }
  }
  return {};
}

int TRegistry::ReadInteger(const std::string& name) const {
  // The Run key, no open key, a missing value and a string value all end in InvalidType.
  if (open_ && !IsRunKey(RootKey, currentPath_)) {
    Store store = LoadStore(RootKey);
    if (Key* key = store.Find(currentPath_)) {
      for (const Value& value : key->values) {
        if (SameNameIgnoringCase(value.name, name) && !value.isString) return value.number;
      }
    }
  }
  InvalidType(name);
}

namespace {

// Adds the key when it is missing, replaces a value with the same name (ignoring case) or appends
// a new one, then saves the whole root.
void StoreValue(HKEY root, const std::string& path, Value value) {
  Store store = LoadStore(root);
  Key* key = store.Find(path);
  if (!key) {
    store.keys.push_back(Key{path, {}});
    key = &store.keys.back();
  }
  bool replaced = false;
  for (Value& old : key->values) {
    if (SameNameIgnoringCase(old.name, value.name)) {
      // The stored spelling is kept. Writing "WIDTH" over "Width" leaves the name "Width".
      value.name = old.name;
      old = value;
      replaced = true;
      break;
    }
  }
  // The name is copied before the value is moved away, so the error message can still name it.
  const std::string name = value.name;
  if (!replaced) key->values.push_back(std::move(value));
  if (!SaveStore(root, store)) CannotWrite(name);
}

}  // namespace

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!open_) CannotWrite(name);
  if (IsRunKey(RootKey, currentPath_)) {
    std::optional<std::string> file = EntryFile(name);
    if (!file) CannotWrite(name);
    std::error_code ignored;
    fs::create_directories(fs::path(*file).parent_path(), ignored);
    // The autostart folder is made first, and the entry is written readable by all.
    if (!WriteFileAtomically(*file, DesktopEntryText(name, value), 0644)) CannotWrite(name);
    return;
  }
  Value stored;
  stored.name = name;
  stored.text = value;
  StoreValue(RootKey, currentPath_, std::move(stored));
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  // An auto-start entry names a program; a number has no place there.
  if (!open_ || IsRunKey(RootKey, currentPath_)) CannotWrite(name);
  Value stored;
  stored.name = name;
  stored.isString = false;
  stored.number = value;
  StoreValue(RootKey, currentPath_, std::move(stored));
}

bool TRegistry::DeleteValue(const std::string& name) {
  if (!open_) return false;
  if (IsRunKey(RootKey, currentPath_)) {
    std::optional<std::string> file = EntryFile(name);
    std::error_code error;
    // symlink_status does not follow links, so a link is removed as a file while a real folder is
    // refused.
    if (!file || fs::is_directory(fs::symlink_status(*file, error))) return false;
    return fs::remove(*file, error);
  }
  Store store = LoadStore(RootKey);
  Key* key = store.Find(currentPath_);
  if (!key) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (SameNameIgnoringCase(it->name, name)) {
      key->values.erase(it);
      // Reports whether the rewritten store was saved.
      return SaveStore(RootKey, store);
    }
  }
  return false;
}
