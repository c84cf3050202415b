#include "platform/vcardreader.h"

#include <cctype>
#include <optional>

#include "platform/cp1252.h"
#include "platform/textlines.h"

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool SameAscii(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "=XX" becomes its byte; an "=" that starts no such pair stays as it is.
std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The bytes of a value in the 1252 code page. Without a charset, 3.0 and 4.0 text is UTF-8 and
// 2.1 text is UTF-8 only when it reads as such; bytes that are no UTF-8 are taken as they are.
std::string ToCp1252(const std::string& bytes, const std::string& charset, bool utf8ByDefault) {
  const std::string cs = Upper(charset);
  if (cs == "ISO-8859-1" || cs == "LATIN1" || cs == "WINDOWS-1252" || cs == "CP1252" || cs == "US-ASCII")
    return bytes;
  if (!IsValidUtf8(bytes)) return bytes;
  if (cs.empty() && !utf8ByDefault) {
    bool ascii = true;
    for (unsigned char c : bytes) ascii = ascii && c < 0x80;
    if (ascii) return bytes;
  }
  return Utf8ToCp1252(bytes);
}

// A line break inside a value (from quoted-printable) becomes CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Where the property's name and parameters end: the first ':' outside a quoted parameter value.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// Cuts the head at ';' outside quotes.
std::vector<std::string_view> SplitHead(std::string_view head) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

void AddParam(TVCardProperty& p, std::string_view param) {
  const std::size_t eq = param.find('=');
  if (eq == std::string_view::npos) {
    // 2.1 writes a type, an encoding or a value type alone.
    const std::string bare = Upper(TrimBlanks(param));
    if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT")
      p.Params.emplace_back("ENCODING", bare);
    else if (!bare.empty())
      p.Params.emplace_back("TYPE", bare);
    return;
  }
  const std::string name = Upper(TrimBlanks(param.substr(0, eq)));
  std::string_view values = param.substr(eq + 1);
  // A list of values, each perhaps quoted ("TYPE=home,voice", TYPE="cell,voice").
  std::string current;
  bool quoted = false;
  for (std::size_t i = 0; i <= values.size(); ++i) {
    if (i < values.size() && values[i] == '"') {
      quoted = !quoted;
      continue;
    }
    if (i == values.size() || (values[i] == ',' && (name == "TYPE" || !quoted))) {
      p.Params.emplace_back(name, current);
      current.clear();
      continue;
    }
    current += values[i];
  }
}

const std::string* Param(const TVCardProperty& p, const std::string& name) {
  for (const auto& [n, v] : p.Params)
    if (n == name) return &v;
  return nullptr;
}

bool IsQuotedPrintable(std::string_view head) {
  return Upper(head).find("QUOTED-PRINTABLE") != std::string::npos;
}

// textIs1252: the file's text was converted as a whole (UTF-16), so a value's own bytes are 1252
// already; only quoted-printable bytes still follow the charset.
TVCardProperty ParseProperty(std::string_view line, const std::string& version, bool textIs1252) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) throw EVCardError("Zeile ohne Doppelpunkt: " + std::string(line.substr(0, 40)));
  const std::vector<std::string_view> head = SplitHead(line.substr(0, colon));
  TVCardProperty p;
  std::string_view name = TrimBlanks(head[0]);
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    p.Group = std::string(name.substr(0, dot));
    name = name.substr(dot + 1);
  }
  if (name.empty()) throw EVCardError("Eigenschaft ohne Namen");
  for (char c : name)
    if (!IsNameChar(c)) throw EVCardError("Ung\xFCltiger Name: " + std::string(name.substr(0, 40)));
  p.Name = Upper(name);
  for (std::size_t i = 1; i < head.size(); ++i) AddParam(p, head[i]);

  std::string value(line.substr(colon + 1));
  const std::string* encoding = Param(p, "ENCODING");
  const bool qp = encoding && SameAscii(*encoding, "QUOTED-PRINTABLE");
  if (qp) value = DecodeQuotedPrintable(value);
  if (encoding && (SameAscii(*encoding, "BASE64") || SameAscii(*encoding, "B"))) {
    p.Value = value;  // binary (a photo): nothing the program reads
    return p;
  }
  const std::string* charset = Param(p, "CHARSET");
  if (textIs1252 && !qp) p.Value = WithCrLf(value);
  else p.Value = WithCrLf(ToCp1252(value, charset ? *charset : std::string(), version != "2.1"));
  return p;
}

// A property that holds an embedded card (2.1's AGENT), from its head (upper case).
bool IsAgent(std::string_view head) {
  std::string_view name = head.substr(0, head.find(';'));
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
  return TrimBlanks(name) == "AGENT";
}

// The lines without their ends: LF, CR LF, a run of CRs before LF, or a lone CR each end one.
std::vector<std::string_view> VCardLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    std::size_t after = end;
    while (after < text.size() && text[after] == '\r') ++after;
    if (after < text.size() && text[after] == '\n') {
      start = after + 1;
    } else {
      // Lone CRs: each ends a line (the empty ones are passed over later). The run is walked once.
      for (std::size_t cr = end + 1; cr < after; ++cr) lines.push_back(text.substr(cr, 0));
      start = after;
    }
  }
  return lines;
}

// Nothing readable: blanks, tabs, control characters (a DOS end-of-file mark).
bool OnlyBlanksAndControls(std::string_view line) {
  for (unsigned char c : line)
    if (c > ' ' && c != 0x7F) return false;
  return true;
}

}  // namespace

bool TVCardProperty::HasType(const std::string& type) const {
  for (const auto& [n, v] : Params)
    if (n == "TYPE" && SameAscii(v, type)) return true;
  return false;
}

bool TVCardProperty::Preferred() const { return HasType("PREF") || Param(*this, "PREF") != nullptr; }

std::string TVCardProperty::Text() const {
  std::vector<std::string> whole = Components('\0');
  return whole.empty() ? std::string() : whole[0];
}

std::vector<std::string> TVCardProperty::Components(char separator) const {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    if (c == '\\' && i + 1 < Value.size()) {
      const char next = Value[++i];
      parts.back() += (next == 'n' || next == 'N') ? std::string("\r\n") : std::string(1, next);
    } else if (separator != '\0' && c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

const TVCardProperty* TVCard::Find(const std::string& name) const {
  for (const TVCardProperty& p : Properties)
    if (p.Name == name) return &p;
  return nullptr;
}

TVCardFile ReadVCards(std::string_view bytes) {
  // UTF-16 text is read as the text import reads it: converted as a whole, at half its size.
  const std::optional<std::string> utf16 = MarkedUtf16ToCp1252(bytes);
  if (utf16) bytes = *utf16;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::vector<std::string_view> lines = VCardLines(bytes);
  TVCardFile file;
  bool begun = false, inCard = false, damaged = false, strayText = false;
  // An AGENT property's embedded card: its lines as they stand, and how deep its cards (an agent's
  // own agent) are open. agentNext: the line before was an AGENT whose card follows.
  std::string agentCard;
  int agentDepth = 0;
  bool agentNext = false;
  // A card that went wrong is read on to its end and then left out.
  const auto endCard = [&](bool ok) {
    if (!ok || damaged) {
      file.Cards.pop_back();
      ++file.Damaged;
    }
    inCard = damaged = agentNext = false;
    agentDepth = 0;
    agentCard.clear();
  };
  const auto addAgentLine = [&](std::string_view line) {
    if (!agentCard.empty()) agentCard += "\r\n";
    agentCard += line;
  };
  // The embedded card ended: it is the value of the AGENT property it follows.
  const auto endAgent = [&] {
    std::vector<TVCardProperty>& properties = file.Cards.back().Properties;
    if (!damaged && !properties.empty() && properties.back().Name == "AGENT")
      properties.back().Value = utf16 ? agentCard : ToCp1252(agentCard, std::string(), file.Cards.back().Version != "2.1");
    agentCard.clear();
  };
  for (std::size_t i = 0; i < lines.size();) {
    // One property: its line, the folded lines after it and, for quoted-printable, the lines
    // that a soft line break ("=" at the end) joins on.
    std::string line(lines[i++]);
    const bool v21 = !inCard || file.Cards.back().Version == "2.1";
    const std::size_t colon = ValueColon(line);
    const bool qp = colon != std::string::npos && IsQuotedPrintable(std::string_view(line).substr(0, colon));
    for (;;) {
      if (qp && !line.empty() && line.back() == '=' && i < lines.size()) {
        line.pop_back();
        line += lines[i++];
        continue;
      }
      // An empty line folds nothing on; it is not to look ahead over the empty lines after it
      // (a long run of them would cost each of them the whole run).
      if (line.empty()) break;
      std::size_t next = i;
      while (next < lines.size() && lines[next].empty()) ++next;
      if (next < lines.size() && (lines[next][0] == ' ' || lines[next][0] == '\t')) {
        // 2.1 folds before a blank that belongs to the value; the later versions add one.
        line += v21 && !qp ? lines[next] : lines[next].substr(1);
        i = next + 1;
        continue;
      }
      break;
    }
    if (OnlyBlanksAndControls(line)) continue;

    const std::size_t at = ValueColon(line);
    const std::string head = at == std::string::npos ? std::string() : Upper(TrimBlanks(std::string_view(line).substr(0, at)));
    const std::string value = at == std::string::npos ? std::string() : Upper(TrimBlanks(std::string_view(line).substr(at + 1)));
    const bool beginsCard = head == "BEGIN" && value == "VCARD", endsCard = head == "END" && value == "VCARD";
    if (beginsCard && agentNext) {
      agentNext = false;
      ++agentDepth;
      addAgentLine(line);
      continue;
    }
    if (beginsCard) {
      if (inCard) endCard(false);  // the card before never ended
      file.Cards.emplace_back();
      file.Cards.back().Version = "2.1";
      begun = inCard = true;
      strayText = false;
      continue;
    }
    if (!inCard) {
      if (!strayText) ++file.Damaged;
      strayText = true;
      continue;
    }
    agentNext = IsAgent(head) && value.empty();
    // An embedded card may also start on the AGENT line itself.
    const bool agentOnItsLine = IsAgent(head) && value == "BEGIN:VCARD";
    if (agentDepth > 0) {
      addAgentLine(line);
      if (agentOnItsLine) ++agentDepth;
      if (endsCard && --agentDepth == 0) endAgent();
      continue;
    }
    if (endsCard) {
      endCard(true);
      continue;
    }
    if (agentOnItsLine) {
      agentDepth = 1;
      addAgentLine(TrimBlanks(std::string_view(line).substr(at + 1)));
    }
    if (damaged) continue;
    try {
      if (head == "END") throw EVCardError("Unerwartetes Ende: " + line.substr(0, 40));
      TVCardProperty property = ParseProperty(line, file.Cards.back().Version, utf16.has_value());
      if (property.Name == "VERSION") file.Cards.back().Version = std::string(TrimBlanks(property.Value));
      else file.Cards.back().Properties.push_back(std::move(property));
    } catch (const EVCardError&) {
      damaged = true;
    }
  }
  if (inCard) endCard(false);
  if (!begun) throw EVCardError("Keine vCard gefunden");
  return file;
}
