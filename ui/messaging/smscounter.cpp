/*
 * Counts and cuts SMS text. Editor text becomes CR LF text through MessageFromEditor. CountedText
 * replaces each placeholder and drops CR LF pairs, and CountSMS then either works out the parts by
 * arithmetic or runs SplitPart repeatedly. CutPreviewPart cuts the sent text itself, line breaks
 * included. Every cut goes through SanePartLimit, so a limit of 0 or less never leaves a part that
 * makes no progress.
 */
#include "ui/messaging/smscounter.h"

#include <QString>

#include "platform/qtext.h"

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb" becomes "a\r\nb"; "a\r\nb" stays as it is because its LF already follows a CR.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string MessageFromEditor(const QString& text) { return ToCrLf(FromQString(text)); }

std::string ReplacePlaceholder(const std::string& text, const std::string& name) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == kNamePlaceholder)
      out += name;
    else
      out += c;
  }
  return out;
}

std::string CountedText(const std::string& text, const std::string& longestName) {
  const std::string replaced = ReplacePlaceholder(text, longestName);
  std::string out;
  out.reserve(replaced.size());
  for (std::size_t i = 0; i < replaced.size(); ++i) {
    // Only a whole CR LF pair is dropped; a lone CR or LF stays in the text and is counted as one
    // character.
    if (replaced[i] == '\r' && i + 1 < replaced.size() && replaced[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += replaced[i];
  }
  return out;
}

int SanePartLimit(int partLimit) { return partLimit < 1 ? 1 : partLimit; }

std::string SplitPart(std::string& text, int partLimit) {
  const std::size_t limit = static_cast<std::size_t>(SanePartLimit(partLimit));
  std::string part = text.substr(0, limit);
  const std::size_t n = part.size();
  // A cut is moved only when the part is full and the cut falls between two non-blanks. With limit
  // 5, "ab cdefg" gives part "ab cd" followed by 'e', so the cut moves back to the blank at index
  // 2.
  if (text.size() > n && part[n - 1] != ' ' && text[n] != ' ') {
    const std::size_t blank = part.rfind(' ');
    if (blank != std::string::npos) {
      // The blank at 0-based index `blank` is dropped: the word after it starts the next part.
      text.erase(0, blank + 1);
      part.resize(blank);
      // With a blank at index 0, the part would be empty; one blank is returned instead, so it
      // counts as a part of size 1.
      return part.empty() ? std::string(" ") : part;
    }
  }
  text.erase(0, n);
  return part;
}

TSMSCount CountSMS(const std::string& countedText, int partLimit, bool formatted) {
  const int limit = SanePartLimit(partLimit);
  TSMSCount count{0, limit};
  if (formatted) {
    std::string rest = countedText;
    while (!rest.empty()) {
      const std::string part = SplitPart(rest, limit);
      ++count.Parts;
      // Only the last round's value survives, so Left describes the last part alone.
      count.Left = limit - static_cast<int>(part.size());
    }
    return count;
  }
  const int length = static_cast<int>(countedText.size());
  if (length == 0) return count;
  // Ceiling division: 161 characters with limit 160 give 2 parts and 159 left; exactly 160 give 1
  // part and 0 left.
  count.Parts = (length - 1) / limit + 1;
  count.Left = count.Parts * limit - length;
  return count;
}

namespace {

bool IsCrLfAt(const std::string& s, std::size_t i) {
  return i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n';
}

std::size_t CountCrLf(const std::string& s) {
  std::size_t pairs = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (IsCrLfAt(s, i)) {
      ++pairs;
      ++i;
    }
  return pairs;
}

}  // namespace

std::string CutPreviewPart(std::string& text, bool formatted, int partLimit) {
  const std::size_t limit = static_cast<std::size_t>(SanePartLimit(partLimit));
  if (!formatted) {
    std::string part = text.substr(0, limit);
    text.erase(0, part.size());
    return part;
  }
  // Line breaks take no room: widen the part by two characters per CR LF pair inside it until
  // it holds limit other characters or the text ends (a pair that only the widening completes
  // is counted on the next round).
  std::string part = text.substr(0, limit);
  for (;;) {
    // With limit 4, "ab\r\ncdef" first gives "ab\r\n". Its one pair makes want 6, so the part
    // becomes "ab\r\ncd", which meets want and ends the loop.
    const std::size_t want = limit + 2 * CountCrLf(part);
    if (part.size() >= want || part.size() == text.size()) break;
    part = text.substr(0, want);
  }
  const std::size_t m = part.size();
  // 0-based: part[m - 1] is the last character, text[m] the first of the next part.
  const bool insideWord = text.size() > m && part[m - 1] != ' ' && text[m] != ' ' &&
                          !(m >= 2 && IsCrLfAt(text, m - 2)) && !IsCrLfAt(text, m - 1) &&
                          !IsCrLfAt(text, m);
  if (insideWord) {
    for (std::size_t i = m; i-- > 0;) {
      if (part[i] == ' ') {
        text.erase(0, i + 1);
        part.resize(i);
        // With m = 6 and part "ab cde", the blank is at 2, so the part becomes "ab" plus three
        // blanks and the text resumes at "cde".
        part.append(m - 1 - i, ' ');
        return part;
      }
      if (IsCrLfAt(part, i)) {
        // The text resumes after the pair, and the pair and the word after it become blanks at the
        // end of the part.
        text.erase(0, i + 2);
        part.resize(i);
        part.append(m - 2 - i, ' ');
        return part;
      }
    }
  }
  // No word crosses the end, so the whole widened part is cut off, line breaks included.
  text.erase(0, m);
  return part;
}
