#pragma once
// What the user reads when a POP3 request failed: a German headline that names what happened
// ("Server nicht gefunden", "Verbindung abgelehnt", "Zeitüberschreitung", "Anmeldung
// abgelehnt", ...), a sentence that explains it, and the server's own answer where it gave one.
// The client's ErrorMessage stays for the trace.
#include <string>

#include "net/pop3prot.h"

struct TPop3FailureText {
  std::string Headline;
  std::string Explanation;
  std::string ServerAnswer;  // empty when the server gave none
};

// The client's first error of its last request; where it recorded none, error (the code its
// request ended with) decides. The explanation names the server by the client's Host.
TPop3FailureText DescribePop3Failure(const TCustomPop3Cli& client, int error);
// One line (the mail notifier's): the headline, and the server's answer in brackets.
std::string Pop3FailureLine(const TPop3FailureText& failure);
// The mailbox test's report: headline and explanation, and the server's answer on a line of its own.
std::string Pop3FailureReport(const TPop3FailureText& failure);
