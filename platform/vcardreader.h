#pragma once
// vCard files (versions 2.1, 3.0 and 4.0) as a list of cards with their properties, the values
// decoded into 1252 text. The reader undoes line folding, 2.1's quoted-printable values with
// their soft line breaks, the CHARSET parameter (UTF-8 where none is given, except 2.1 text that
// is no UTF-8), and gives 2.1's bare type parameters ("TEL;HOME;CELL:") as TYPE values. A file in
// UTF-16 with its byte-order mark is converted as a whole first (MarkedUtf16ToCp1252); its values
// then need no charset, except the bytes of quoted-printable ones. The text escapes ("\,", "\;",
// "\n", "\\") stay in Value until Text or Components reads it, so that the separators of
// structured values (N) and lists (CATEGORIES) can still be told apart. A card that 2.1 embeds
// after an AGENT property (on its line or the next) is that property's value, its lines as they
// stand, and no card of the file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/exception.h"

// A file that is no vCard file: the message says where it went wrong.
class EVCardError : public Exception {
public:
  using Exception::Exception;
};

struct TVCardProperty {
  std::string Group;  // the part before "." of a grouped name ("item1.EMAIL"), else empty
  std::string Name;   // upper case
  // Parameter names upper case, values without their quotes, one pair per value of a list.
  std::vector<std::pair<std::string, std::string>> Params;
  std::string Value;  // 1252 text; line breaks written as CR LF

  // A TYPE value (or 2.1 bare parameter), case ignored.
  bool HasType(const std::string& type) const;
  // Marked as preferred: TYPE=PREF, or 4.0's PREF parameter.
  bool Preferred() const;
  // The whole value without its escapes.
  std::string Text() const;
  // The value cut at each separator that is not escaped, each part without its escapes.
  std::vector<std::string> Components(char separator) const;
};

struct TVCard {
  std::string Version;  // as written, "2.1" where the card names none
  std::vector<TVCardProperty> Properties;
  // The first property of that name (upper case), or nullptr.
  const TVCardProperty* Find(const std::string& name) const;
};

// The cards of a file that could be read, in order, and how many could not: a card with a line
// that is no property, a card that does not end (the next BEGIN or the end of the file comes
// first), and each run of text outside the cards count one each and are left out.
struct TVCardFile {
  std::vector<TVCard> Cards;
  int Damaged = 0;
};

// Lines end with LF, CR LF, a run of CRs before LF (as some phones write them) or a lone CR;
// empty lines inside a card are passed over, also between a line and its folded continuation.
// Raises EVCardError only for text that holds no card at all.
TVCardFile ReadVCards(std::string_view bytes);
