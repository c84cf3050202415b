#pragma once
// Firefox's profile on this desktop, in place of the browser install directory the connection
// detection reads from the registry: profiles.ini in Firefox's folder names the profile folders,
// and the profile's prefs.js holds its proxy preferences.
#include <string>

// "~/.mozilla/firefox" of the user's home; empty without a home.
std::string FirefoxDirectory();

// The profile folder that profiles.ini's text names: the default of the first install section,
// else the profile marked "Default=1", else the first profile. A relative path lies in
// firefoxDirectory. Empty when the text names none.
std::string FirefoxProfileFolder(const std::string& profilesIni, const std::string& firefoxDirectory);

// The prefs.js of that profile by firefoxDirectory's profiles.ini; empty when there is no
// readable profiles.ini or it names no profile.
std::string FirefoxPrefsFile(const std::string& firefoxDirectory);

// The bytes of that prefs.js; empty when there is none or it cannot be read.
std::string FirefoxPrefsText(const std::string& firefoxDirectory);
