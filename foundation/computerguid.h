#pragma once
// The PC's random identifier, made once and kept in the registry as "CsGUID" below the machine
// root's "\SOFTWARE\Microsoft\Windows\CurrentVersion". The partner edition sends it with the
// account download so that the service can count the computers of an account.
#include <string>

// 36 characters in the layout 8-4-4-4-12: eight groups of four upper-case hex digits, each
// group one value from 0 to 32767 (so every group begins with 0 to 7).
std::string MakeGuidString();

// The stored identifier; a missing or empty value is made and stored first. Empty when the key
// cannot be opened or the value cannot be read or written.
std::string GetComputerGuid();
