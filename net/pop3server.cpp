/*
 * Splits the server text a user typed into host and port, and supplies the message shown when it
 * cannot be split. A bracketed host may carry ":port"; an unbracketed text with exactly one colon
 * needs a host before it and a port after it; any other text is the host as a whole.
 */
#include "net/pop3server.h"

#include "platform/textlines.h"
#include "platform/wirenumber.h"

namespace {

bool IsPort(std::string_view text) {
  int port = 0;
  return ParsePort(text, port);
}

}  // namespace

bool SplitPop3Server(const std::string& text, std::string& host, std::string& port) {
  const std::string server(TrimBlanks(text));
  host.clear();
  port.clear();
  if (!server.empty() && server[0] == '[') {
    const std::size_t close = server.find(']');
    // No closing bracket, or nothing between the brackets as in "[]", leaves no host to take.
    if (close == std::string::npos || close == 1) return false;
    host = server.substr(1, close - 1);
    const std::string rest = server.substr(close + 1);
    if (rest.empty()) return true;
    if (rest[0] != ':' || !IsPort(rest.substr(1))) return false;
    port = rest.substr(1);
    return true;
  }
  const std::size_t colon = server.find(':');
  if (colon == std::string::npos || server.find(':', colon + 1) != std::string::npos) {
    host = server;  // a name, or an IPv6 address without a port
    return true;
  }
  host = server.substr(0, colon);
  port = server.substr(colon + 1);
  return !host.empty() && IsPort(port);
}

std::string Pop3ServerSyntaxText() {
  return "Der POP3-Server ist ung\xFCltig angegeben: Nach einem Doppelpunkt muss die Nummer des Ports "
         "stehen (1 bis 65535), zum Beispiel pop.example.org:995.";
}
