#pragma once
// The name that the program's own files, folders and entries carry: the settings file
// "Quorvel.ini", the configuration folder, the auto-start entry. The product name that a reseller's
// branding shows to users is another matter.
inline constexpr const char* ProductName = "Quorvel";
