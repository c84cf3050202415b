#pragma once
// The SMS page's character and part counter and the cutting of a text into parts, apart from any
// control: the page and the preview only wire them. Texts are cp1252 bytes with CR LF line breaks.
#include <string>

class QString;

// Stands for each receiver's name in an SMS text.
constexpr char kNamePlaceholder = '\xD8';
// Characters of one part of an ordinary SMS.
constexpr int kSMSPartLength = 160;

// The text as the editor holds it, as it is counted and sent: Qt's bare line feeds become CR LF
// and characters that code page 1252 cannot hold become "?".
std::string MessageFromEditor(const QString& text);
// Every line feed not already preceded by a carriage return gets one.
std::string ToCrLf(const std::string& text);

// Every placeholder replaced by name.
std::string ReplacePlaceholder(const std::string& text, const std::string& name);
// What the counter counts: placeholders as the longest receiver name, CR LF pairs removed.
std::string CountedText(const std::string& text, const std::string& longestName);

// A part limit below 1 (a free maximum of 0) would never shorten the text: it is taken as 1.
int SanePartLimit(int partLimit);

// The counter's word wrap: cuts the next part off text. A word crossing the limit moves whole to
// the next part (the blank before it is dropped); a word longer than a part is cut hard.
std::string SplitPart(std::string& text, int partLimit);

struct TSMSCount {
  int Parts = 0;
  int Left = 0;  // characters still free in the last part
};
// Counts the counted text; formatted wraps words with SplitPart, else parts are cut hard.
TSMSCount CountSMS(const std::string& countedText, int partLimit, bool formatted);

// The preview's cut, on the text as sent (line breaks included). Unformatted the part is the next
// partLimit characters. Formatted, line breaks do not take room in a part, and a word crossing
// the end moves whole to the next part: the part ends in blanks up to where the word stood.
std::string CutPreviewPart(std::string& text, bool formatted, int partLimit = kSMSPartLength);
