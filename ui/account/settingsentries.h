#pragma once
// The settings dialog's entry checks and its port choice, apart from its controls.
#include <string>

// The proxy port typed: the leading number of the text (blanks before it allowed), 1 to 65535.
// Port 0 cannot be connected to and is refused like a port above the range.
bool ReadProxyPort(const std::string& text, int& port);

// The interval of the automatic sending in minutes: an integer of at least 1 (a timer of zero or
// fewer minutes would fire without pause).
bool ReadSendMinutes(const std::string& text, int& minutes);

// The ports the dialog offers for the direct connection, and the one it shows for a setting:
// the setting's own when offered, else "80".
extern const char* const DirectPorts[4];
std::string DirectPortChoice(int httpPort);
