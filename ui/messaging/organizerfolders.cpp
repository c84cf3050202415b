/*
 * Pure string rules over the organizer's folder paths. Paths are built and split on ";". Names and
 * prefixes compare byte by byte, lower-casing with LowerChar1252 only on a mismatch, so no string
 * is allocated. The first name of a path decides its kind by comparison with the captions that
 * LoadFolderCaptions reads once from the message table and that callers pass back in.
 */
#include "ui/messaging/organizerfolders.h"

#include "foundation/messagetable.h"
#include "platform/fieldvalue.h"

namespace {

constexpr int MsgFirstFolderCaption = 52000;

}  // namespace

TFolderCaptions LoadFolderCaptions() {
  TFolderCaptions captions;
  // Kind k takes message MsgFirstFolderCaption + k, so the captions follow the kind order.
  for (int kind = 0; kind < FolderKindCount; ++kind) captions[kind] = LoadStr(MsgFirstFolderCaption + kind);
  return captions;
}

std::string PathOfNames(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += name + ";";
  return path;
}

std::vector<std::string> NamesOfPath(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    // A trailing ";" ends the loop with start equal to the size, so "A;B;" and "A;B" both give A
    // and B. An empty path gives no names, and "A;;B" reaches end == start and returns empty.
    if (end == start) return {};
    names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// With no ";" find gives npos, and substr then takes the whole path.
std::string FirstNameOfPath(const std::string& path) { return path.substr(0, path.find(';')); }

namespace {

// Case ignored; the lists compare every row's path, so nothing is allocated.
bool SameStart(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  // Bytes are first compared directly, and lower-cased only when they differ.
  for (std::size_t i = 0; i < start.size(); ++i)
    if (text[i] != start[i] && LowerChar1252(text[i]) != LowerChar1252(start[i])) return false;
  return true;
}

}  // namespace

// The size test first turns SameStart's prefix test into a whole-name test.
bool SameName(const std::string& a, const std::string& b) { return a.size() == b.size() && SameStart(a, b); }

bool HasPathPrefix(const std::string& path, const std::string& prefix) { return SameStart(path, prefix); }

std::string ReplacePathPrefix(const std::string& path, const std::string& oldPrefix, const std::string& newPrefix) {
  if (!HasPathPrefix(path, oldPrefix)) return path;
  // The match ignores case only, so the matched part is exactly oldPrefix's length and the tail
  // begins right after it.
  return newPrefix + path.substr(oldPrefix.size());
}

int KindOfPath(const std::string& path, const TFolderCaptions& captions) {
  const std::string first = FirstNameOfPath(path);
  for (int kind = 0; kind < FolderKindCount; ++kind)
    if (SameName(first, captions[kind])) return kind;
  return FolderKindEMail;
}

bool InEMailBranch(const std::string& path, const TFolderCaptions& captions) {
  return SameName(FirstNameOfPath(path), captions[FolderKindEMail]);
}

bool DropAllowedBetweenKinds(int sourceKind, int targetKind) {
  // Example: 0 to 5 is allowed, 3 to 3 passes this first test, and 3 to 0 or 4 to 6 is refused.
  if (sourceKind == targetKind) return true;
  const auto apart = [](int kind) { return kind == FolderKindStored || kind == FolderKindEMail; };
  return !apart(sourceKind) && !apart(targetKind);
}

std::string ProposeFolderName(const std::string& base, const std::function<bool(const std::string&)>& exists) {
  std::string name = base;
  // With base and "base 2" taken, the loop tries "base 3" and returns it; exists is called once
  // per try.
  for (int n = 2; exists(name); ++n) name = base + " " + std::to_string(n);
  return name;
}

int CheckFolderName(const std::string& name, const std::function<bool(const std::string&)>& exists) {
  // The checks run in this order, so an empty name is refused without calling exists, and a name
  // holding ";" is refused before any look-up.
  if (name.empty()) return 11509;
  if (name.find(';') != std::string::npos) return 11507;
  if (exists(name)) return 11501;
  return 0;
}

std::vector<std::string> FoldersOfTreeRow(const std::string& path, const std::vector<std::string>& presentRoots) {
  std::vector<std::string> names = NamesOfPath(path);
  // A path that names only its program folder, such as "X;", gives one name and asks for no user
  // folder.
  if (names.size() < 2) return {};
  for (const std::string& root : presentRoots)
    if (SameName(names[0], root)) return names;
  return {};
}
