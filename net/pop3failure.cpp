/*
 * Turns a failed POP3 request into the text the user reads: a German headline, an explaining
 * sentence and, where there was one, the server's own reply. DescribePopp3Failure takes its code
 * from the client's first recorded error and falls back to the request's end code. It maps that
 * code onto groups of Winsock errors or onto the client's Pop3Refused. Pop3FailureLine and
 * Pop3FailureReport then lay the result out as one line or as a longer report.
 */
#include "net/pop3failure.h"

#include "platform/winsock.h"

namespace {

// Wraps the host in straight double quotes for the sentences; an empty Host gives just the two
// quote marks.
std::string Quoted(const std::string& host) { return "\"" + host + "\""; }

}  // namespace

TPop3FailureText DescribePop3Failure(const TCustomPop3Cli& client, int error) {
  const TPop3Error& first = client.FirstError();
  // The first error wins over the end code, because FirstError keeps its first Code; a later QUIT
  // or close cannot hide the refusal or network error that came before it.
  const int code = first.Code != 0 ? first.Code : error;
  const std::string server = "Der POP3-Server " + Quoted(client.Host);
  switch (code) {
    // Name-lookup failures are all told as a server that does not exist or whose name is not known
    // now.
    case WSAHOST_NOT_FOUND:
    case WSATRY_AGAIN:
    case WSANO_RECOVERY:
    case WSANO_DATA:
      return {"Server nicht gefunden",
              "Einen POP3-Server " + Quoted(client.Host) + " gibt es nicht, oder sein Name ist zur Zeit nicht "
              "bekannt. Bitte pr\xFC" "fen Sie den Namen des Servers.",
              {}};
    case WSAECONNREFUSED:
      return {"Verbindung abgelehnt",
              server + " nimmt keine Verbindung an. Bitte pr\xFC" "fen Sie den Namen des Servers und den Port.", {}};
    case WSAETIMEDOUT:
      return {"Zeit\xFC" "berschreitung", server + " hat nicht rechtzeitig geantwortet.", {}};
    case WSAENETDOWN:
    case WSAENETUNREACH:
    case WSAEHOSTDOWN:
    case WSAEHOSTUNREACH:
      return {"Server nicht erreichbar",
              server + " ist \xFC" "ber das Netz nicht zu erreichen. Bitte pr\xFC" "fen Sie Ihre Internetverbindung.",
              {}};
    case WSAEINTR:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAENOTCONN:
    case WSAESHUTDOWN:
      return {"Verbindung unterbrochen", "Die Verbindung zum POP3-Server wurde beendet, bevor er geantwortet hat.", {}};
    case WSAEINVAL:
      return {"Ung\xFCltiger Server", "Der Name des POP3-Servers oder sein Port ist ung\xFCltig.", {}};
    // Pop3Refused is a server line that did not start with '+'. The line kept with the first error
    // is handed on, and the command it answered picks the headline.
    case Pop3Refused:
      if (first.Command == pop3Connect)
        return {"Verbindung abgelehnt", server + " hat die Verbindung abgelehnt.", first.ServerLine};
      if (first.Command == pop3User || first.Command == pop3Pass || first.Command == pop3APop ||
          first.Command == pop3RPop)
        return {"Anmeldung abgelehnt", server + " hat den Benutzernamen oder das Passwort nicht angenommen.",
                first.ServerLine};
      return {"Fehler des Servers", server + " hat einen Befehl abgelehnt.", first.ServerLine};
    // Any other code is shown by its number, for example a plain request result such as 500 when
    // no first error was recorded.
    default:
      return {"Verbindungsfehler",
              "Die Verbindung zum POP3-Server ist fehlgeschlagen (Fehler " + std::to_string(code) + ").", {}};
  }
}

std::string Pop3FailureLine(const TPop3FailureText& failure) {
  // An empty ServerAnswer leaves only the headline, with no empty brackets.
  if (failure.ServerAnswer.empty()) return failure.Headline;
  return failure.Headline + " (" + failure.ServerAnswer + ")";
}

std::string Pop3FailureReport(const TPop3FailureText& failure) {
  std::string report = failure.Headline + ": " + failure.Explanation;
  // The server's answer goes below the explanation, after a blank line.
  if (!failure.ServerAnswer.empty()) report += "\n\nAntwort des Servers: " + failure.ServerAnswer;
  return report;
}
