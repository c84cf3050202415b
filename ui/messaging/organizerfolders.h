#pragma once
// The organizer's folder rules as plain functions: a folder is addressed by its path, the names
// from its program folder down to it, each followed by ";"; paths and names compare ignoring
// case. The seven program folders are the kinds 0 to 6; kind 3 is the queue of stored messages,
// kind 6 the received mail, the others views of the history.
#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr int FolderKindCount = 7;
constexpr int FolderKindReceived = 0;
constexpr int FolderKindEvent = 1;
constexpr int FolderKindBirthday = 2;
constexpr int FolderKindStored = 3;
constexpr int FolderKindSentSms = 4;
constexpr int FolderKindFiled = 5;
constexpr int FolderKindEMail = 6;

// The program folders' captions, index = kind.
using TFolderCaptions = std::array<std::string, FolderKindCount>;
// Messages 52000 to 52006.
TFolderCaptions LoadFolderCaptions();

// The path of the names, each followed by ";".
std::string PathOfNames(const std::vector<std::string>& names);
// The names of a path: each piece ended by ";", and a last piece without one. Empty when any name
// is empty (";;" or a leading ";"), since no folder has an empty name.
std::vector<std::string> NamesOfPath(const std::string& path);
// The first name of the path (text before the first ";").
std::string FirstNameOfPath(const std::string& path);

bool SameName(const std::string& a, const std::string& b);
// True when path begins with prefix, ignoring case.
bool HasPathPrefix(const std::string& path, const std::string& prefix);
// The path with its prefix oldPrefix (ignoring case) replaced by newPrefix; unchanged when it
// does not begin with oldPrefix.
std::string ReplacePathPrefix(const std::string& path, const std::string& oldPrefix, const std::string& newPrefix);

// The kind whose caption is the first name of the path; 6 when none is.
int KindOfPath(const std::string& path, const TFolderCaptions& captions);
// True when the path lies in the e-mail branch.
bool InEMailBranch(const std::string& path, const TFolderCaptions& captions);

// Messages and folders move between the history kinds only: never into or out of the queue or
// the received mail.
bool DropAllowedBetweenKinds(int sourceKind, int targetKind);

// The first free name: base, then "base 2", "base 3", ... (exists ignores case).
std::string ProposeFolderName(const std::string& base, const std::function<bool(const std::string&)>& exists);
// 0 when the name may be a new folder's beside siblings for which exists is true; else the
// message id of the refusal: 11509 empty, 11507 holds ";", 11501 exists.
int CheckFolderName(const std::string& name, const std::function<bool(const std::string&)>& exists);

// The user folders a tree-table row asks for, from its program folder down: the names of the
// row's path when its first name is one of the present program folders (ignoring case) and it
// names at least one folder below it; empty otherwise. Every name's parents come with it, so a
// row whose parent rows are missing still shows.
std::vector<std::string> FoldersOfTreeRow(const std::string& path, const std::vector<std::string>& presentRoots);
