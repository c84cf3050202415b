/*
 * Small text and date helpers: an e-mail check by plain character rules, a packed colour turned
 * into an HTML hex code, a Ctrl+Backspace word deletion on a string and on a memo control, and a
 * date reduced to one year-month number.
 */
#include "foundation/util.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsWordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Ä ä Ö ö Ü ü ß in code page 1252.
  return u == 0xC4 || u == 0xE4 || u == 0xD6 || u == 0xF6 || u == 0xDC || u == 0xFC || u == 0xDF;
}

}  // namespace

bool IsValidEmailAddress(const std::string& text) {
  const std::size_t at = text.find('@');
  // At least one character before the one at sign (1-based position 2 or later).
  if (at == std::string::npos || at < 1 || text.rfind('@') != at) return false;
  const std::size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot < at + 2) return false;
  if (text.size() - dot - 1 > 3) return false;
  if (text.back() == '.' || (text.size() >= 2 && text[text.size() - 2] == '.')) return false;
  return text.find_first_of("<>()[]\\,;:\"|/*?") == std::string::npos;
}

std::string ColorToHtml(std::uint32_t color) {
  char buf[8];
  // The low byte is red: 0x00FF8000 (blue FF, green 80, red 00) prints "#0080FF".
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return buf;
}

int DeleteWordBeforeCaret(std::string& text, int caret) {
  if (caret < 0) caret = 0;
  if (caret > static_cast<int>(text.size())) caret = static_cast<int>(text.size());
  int q = caret;
  bool seenWord = false;
  // Walks left over non-word characters, then over one run of word characters, and stops before
  // the character ahead of that run. In "ab cd  " with the caret at 7 it stops at 3 and removes
  // "cd  ".
  while (q > 0) {
    const bool word = IsWordChar(text[q - 1]);
    if (word) seenWord = true;
    else if (seenWord) break;
    --q;
  }
  text.erase(static_cast<std::size_t>(q), static_cast<std::size_t>(caret - q));
  return q;
}

void DeleteWordBeforeCaret(TMemoControl& memo, const TNotifyEvent& changeHandler) {
  // The handler is detached so that SetText cannot fire it; it is called once by hand at the end
  // instead.
  memo.SetOnChange(nullptr);
  std::string text = memo.Text();
  const int q = DeleteWordBeforeCaret(text, memo.SelStart());
  memo.SetText(text);
  memo.SetSelStart(q);
  // The backspace that follows the key-down must not reach the text.
  memo.SetReadOnly(true);
  memo.SetOnChange(changeHandler);
  if (changeHandler) changeHandler(nullptr);
}

int YearMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return y * 100 + m;
}
