#pragma once
// POP3 peers of the tests: a real Dovecot (tests/net/dovecot.h), which shows its log when the
// test failed; and line helpers for a scripted peer (TLoopbackServer) that plays the faults
// Dovecot never shows.
#include <string>

#include "tests/net/dovecot.h"

class TPeer;

// One line from the client, CR LF removed; "" when the client closed (or after timeoutMs).
std::string ReadPop3Line(TPeer& peer, int timeoutMs = 5000);
