/*
 * Parses the settings dialog's proxy port and sending interval from typed text, and picks which
 * offered direct-connection port to show for a stored setting.
 */
#include "ui/account/settingsentries.h"

#include "platform/numberformat.h"

const char* const DirectPorts[4] = {"80", "1080", "8000", "8080"};

bool ReadProxyPort(const std::string& text, int& port) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  int value = 0;
  std::size_t digits = 0;
  // Reading stops at the first non-digit, so "8080 x" reads as 8080. The range check inside the
  // loop stops before the value could overflow.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    value = value * 10 + (text[at] - '0');
    if (value > 65535) return false;
  }
  if (digits == 0 || value < 1) return false;
  port = value;
  return true;
}

bool ReadSendMinutes(const std::string& text, int& minutes) {
  int value = 0;
  if (!TryStrToInt(text, value) || value < 1) return false;
  minutes = value;
  return true;
}

std::string DirectPortChoice(int httpPort) {
  const std::string text = std::to_string(httpPort);
  for (const char* port : DirectPorts)
    if (text == port) return text;
  // A port that is not offered, such as 3128, is shown as the first entry, "80".
  return DirectPorts[0];
}
