#pragma once
// The POP3 server of a mailbox as the user types it: a host name or address, or one followed by
// ":" and a port ("pop.example.org:995"); an IPv6 address with a port stands in brackets
// ("[::1]:110"), one without a port as it is.
#include <string>

// Host and port (empty: the default port). False when what follows the colon is no port from 1
// to 65535 or no host precedes it: the text must then not be looked up as a host name.
bool SplitPop3Server(const std::string& text, std::string& host, std::string& port);
// What the user is told about such a text.
std::string Pop3ServerSyntaxText();
