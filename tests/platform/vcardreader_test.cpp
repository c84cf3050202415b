// vCards of the three versions as the RFCs and common programs write them, mapped onto Outlook's
// contact properties, and the files the reader refuses.
#include "platform/vcardreader.h"

#include <gtest/gtest.h>

#include "platform/dateformat.h"
#include "platform/outlookfilestore.h"

namespace {

// The text as a UTF-16 file with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  // The byte-order mark comes first. Then each UTF-16 code unit is split into high and low bytes
  // in the chosen order. Only single-unit characters are built here, which is all the tests use.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// The contact becomes one "|"-joined line: message class, last name, first name, first e-mail
// address, home, business and mobile phones, birthday ("-" when it equals OutlookNoDate()) and
// categories. Each expectation below is one such line.
std::string Describe(const TOutlookItem& item) {
  const TOutlookContactItem& c = *item.Contact;
  return item.MessageClass + "|" + c.LastName + "|" + c.FirstName + "|" + c.Email1Address + "|" +
         c.HomeTelephoneNumber + "|" + c.BusinessTelephoneNumber + "|" + c.MobileTelephoneNumber + "|" +
         (c.Birthday == OutlookNoDate() ? std::string("-") : DateToStr(c.Birthday)) + "|" + c.Categories;
}

// The file's contacts, its count of damaged cards, or the reader's error.
std::vector<std::string> Contacts(const std::string& file) {
  std::vector<std::string> out;
  try {
    // Cards that could not be read are not in Cards. They are counted only in Damaged.
    const TVCardFile read = ReadVCards(file);
    for (const TVCard& card : read.Cards) out.push_back(Describe(ContactItemFromVCard(card)));
    // The damaged count is appended only when it is above zero, after all the contacts.
    if (read.Damaged > 0) out.push_back("damaged " + std::to_string(read.Damaged));
  } catch (const EVCardError& e) {
    // A refused file yields a single "error: " line in place of any contacts.
    out.push_back("error: " + e.Message);
  }
  return out;
}

TEST(VCardReaderTest, VersionsMappedOntoContacts) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> contacts;
  };
  // For example, in the 3.0 case the second, preferred e-mail wins over the first. The category
  // list drops its empty entry, keeps the escaped comma and is joined with "; ". The date-time
  // birthday shows only its date.
  const Case cases[] = {
      {"2.1: quoted-printable with a soft line break and its charset, bare types, folding keeps the blank",
       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
       "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=FCrgen\r\n"
       "TEL;WORK;VOICE:030 1\r\nTEL;HOME:030\r\n 2\r\nTEL;CELL;PREF:0171 3\r\nTEL;FAX;HOME:030 9\r\n"
       "EMAIL;INTERNET:j@example.org\r\nBDAY:19700517\r\nEND:VCARD\r\n",
       {"IPM.Contact|M\xFCller|J\xFCrgen|j@example.org|030 2|030 1|0171 3|17.05.1970|"}},
      {"2.1: quoted-printable UTF-8 and a line break in the value",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:S=C3=B6der;Eva=0D=0AMaria\r\n"
       "END:VCARD\r\n",
       {"IPM.Contact|S\xF6" "der|Eva\r\nMaria|||||-|"}},
      {"3.0: folding, escapes, preferred e-mail, categories, date with time",
       "BEGIN:VCARD\nVERSION:3.0\nFN:x\nN:Meier\\, Jr.;Hans;;;\nEMAIL;TYPE=INTERNET:a@example.org\n"
       "EMAIL;TYPE=INTERNET,PREF:b@exa\n mple.org\nTEL;TYPE=HOME,VOICE:030 4\n"
       "CATEGORIES:Freunde,Familie\\, nah,,Verein\nBDAY:1980-02-29T00:00:00Z\nEND:VCARD\n",
       {"IPM.Contact|Meier, Jr.|Hans|b@example.org|030 4|||29.02.1980|Freunde; Familie, nah; Verein"}},
      {"4.0: groups, quoted type list, tel URI, a birthday without year, a group card",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nitem1.EMAIL;PREF=1:eva@example.org\r\nN:Schulz;Eva;;;\r\n"
       "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+49-171-555\r\nBDAY:--0517\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team\r\nMEMBER:urn:uuid:1\r\nEND:VCARD\r\n",
       {"IPM.Contact|Schulz|Eva|eva@example.org|||+49-171-555|-|", "IPM.DistList|Team||||||-|"}},
      {"no N: the formatted name is the last name; a UTF-8 byte-order mark",
       "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Firma M\xC3\xBCller GmbH\r\nBDAY:2024-02-30\r\nEND:VCARD\r\n",
       {"IPM.Contact|Firma M\xFCller GmbH||||||-|"}},
      {"no name at all: the organisation; nor that: none (the import names it by its e-mail address)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nORG:Praxis Dr. Weber;Empfang\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nEMAIL:info@example.org\r\nEND:VCARD\r\n",
       {"IPM.Contact|Praxis Dr. Weber||||||-|", "IPM.Contact|||info@example.org||||-|"}},
      {"CR CR LF line ends (a phone's export): folding and everything else as with CR LF",
       "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Meier;Hans;;;\r\r\nEMAIL:hans@exa\r\r\n mple.org\r\r\n"
       "BDAY:1970-05-17\r\r\nEND:VCARD\r\r\n",
       {"IPM.Contact|Meier|Hans|hans@example.org||||17.05.1970|"}},
      {"empty lines inside a card, also before a folded line, and lone CRs",
       "BEGIN:VCARD\rVERSION:3.0\r\n\r\nN:Meier;Hans;;;\nEMAIL:hans@exa\r\n\r\n mple.org\r\n\r\nEND:VCARD\r\n\x1A",
       {"IPM.Contact|Meier|Hans|hans@example.org||||-|"}},
      {"UTF-16 little-endian with its mark, folded",
       Utf16(u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\u00FCller;J\u00FCrgen;;;\r\nEMAIL:j@exa\r\n mple.org\r\nEND:VCARD\r\n", false),
       {"IPM.Contact|M\xFCller|J\xFCrgen|j@example.org||||-|"}},
      {"UTF-16 big-endian with its mark: the text as it stands, also where its 1252 bytes read as UTF-8, a "
       "character without a 1252 byte as \"?\"; quoted-printable bytes still follow their charset",
       Utf16(u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:\u0141\u00C3\u00A4;Eva;;;\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
             u"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:S=C3=B6der;Eva\r\nEND:VCARD\r\n", true),
       {"IPM.Contact|?\xC3\xA4|Eva|||||-|", "IPM.Contact|S\xF6" "der|Eva|||||-|"}},
      {"2.1: AGENT holds the card of the person's agent, between the person's properties",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Meier;Hans\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Friday;Fred\r\n"
       "TEL;WORK;VOICE:030 9\r\nEND:VCARD\r\nTEL;CELL:0171 3\r\nEND:VCARD\r\n",
       {"IPM.Contact|Meier|Hans||||0171 3|-|"}},
      {"2.1: the agent's own agent, an empty line before it, and a card that starts on the AGENT line",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Meier;Hans\r\nAGENT:BEGIN:VCARD\r\nN:Friday;Fred\r\nAGENT:\r\n\r\n"
       "BEGIN:VCARD\r\nN:Gannon;Bill\r\nEND:VCARD\r\nEND:VCARD\r\nEMAIL:hans@example.org\r\nEND:VCARD\r\n",
       {"IPM.Contact|Meier|Hans|hans@example.org||||-|"}},
  };
  // Each case compares the whole list, so a missing, extra or misordered contact fails it. The
  // what text labels the failure.
  for (const Case& c : cases) EXPECT_EQ(Contacts(c.file), c.contacts) << c.what;
}

TEST(VCardReaderTest, FilesThatAreNoVCards) {
  // None of these files holds a card that starts with BEGIN. Each of them, including the empty
  // file, raises EVCardError instead of returning zero cards.
  for (const char* file : {"", "hello\r\n", "N:Meier;Hans\r\nEND:VCARD\r\n", "\r\n\x1A"})
    EXPECT_THROW(ReadVCards(file), EVCardError) << file;
}

TEST(VCardReaderTest, ADamagedCardIsLeftOutAndCounted) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gut;Gerda;;;\r\nEND:VCARD\r\n";
  const std::string gerda = "IPM.Contact|Gut|Gerda|||||-|";
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> contacts;
  };
  // In the second case each of the three faulty cards counts once. In the fourth, each run of
  // stray text between cards counts as one damaged card, not one per line.
  const Case cases[] = {
      {"a line without a colon", good + "BEGIN:VCARD\r\nN Meier\r\nTEL:1\r\nEND:VCARD\r\n" + good,
       {gerda, gerda, "damaged 1"}},
      {"no name, not a name, another end", "BEGIN:VCARD\r\n:x\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN\x01:x\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nEND:VCALENDAR\r\nEND:VCARD\r\n" + good,
       {gerda, "damaged 3"}},
      {"a card that never ends, before another and at the end",
       "BEGIN:VCARD\r\nN:Offen;Otto\r\n" + good + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Meier;Hans\r\n",
       {gerda, "damaged 2"}},
      {"text outside the cards, one run each", good + "N:after\r\nTEL:2\r\n" + good + "x\r\n",
       {gerda, gerda, "damaged 2"}},
      {"only damaged cards", "BEGIN:VCARD\r\nN Meier\r\nEND:VCARD\r\n", {"damaged 1"}},
      {"an agent's card that never ends takes its person's card with it",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Meier;Hans\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Friday;Fred\r\n" + good,
       {gerda, "damaged 1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Contacts(c.file), c.contacts) << c.what;
}

// Each empty line is handled on its own: a file of long runs of them reads at once.
TEST(VCardReaderTest, LongRunsOfEmptyLinesBetweenCards) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gut;Gerda;;;\r\nEND:VCARD\r\n";
  const std::string gerda = "IPM.Contact|Gut|Gerda|||||-|";
  for (const char* blank : {"\r\n", "\r", "\n"}) {
    std::string file = good;
    // A reader that went back over the run for each new line would take quadratic time here. The
    // check itself only asserts that both cards come through.
    for (int n = 0; n < 200000; ++n) file += blank;
    file += good;
    // For the one-character blanks, blank[1] is the string's terminating zero.
    EXPECT_EQ(Contacts(file), std::vector<std::string>({gerda, gerda})) << int(blank[0]) << int(blank[1]);
  }
}

TEST(VCardReaderTest, PropertiesKeepWhatTheyDoNotUse) {
  const std::vector<TVCard> cards = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE;LANGUAGE=de:Zeile\\nzwei \\\\ drei\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:AAEC\r\nADR;TYPE=home:;;Weg 1\\;2;Ort;;12345;DE\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Friday;Fred\r\nEND:VCARD\r\nEND:VCARD\r\n").Cards;
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].Version, "4.0");
  EXPECT_EQ(cards[0].Find("NOTE")->Text(), "Zeile\r\nzwei \\ drei");
  // Value keeps the raw encoded data. It is not decoded.
  EXPECT_EQ(cards[0].Find("PHOTO")->Value, "AAEC");
  const std::vector<std::string> address = cards[0].Find("ADR")->Components(';');
  // Components splits only at unescaped semicolons and removes the escape, giving seven parts with
  // "Weg 1;2" third.
  ASSERT_EQ(address.size(), 7u);
  EXPECT_EQ(address[2], "Weg 1;2");
  // The type was written in lower case and still matches "HOME".
  EXPECT_TRUE(cards[0].Find("ADR")->HasType("HOME"));
  ASSERT_NE(cards[1].Find("AGENT"), nullptr);
  // The agent's nested card is kept as its lines joined with CR LF, without a final line end.
  EXPECT_EQ(cards[1].Find("AGENT")->Value, "BEGIN:VCARD\r\nN:Friday;Fred\r\nEND:VCARD");
}

}  // namespace
