// vCards of the three versions as the RFCs and common programs write them, mapped onto Outlook's
// contact properties, and the files the reader refuses.
#include "platform/vcardreader.h"

#include <gtest/gtest.h>

#include "platform/dateformat.h"
#include "platform/outlookfilestore.h"

namespace {

std::string Describe(const TOutlookItem& item) {
  const TOutlookContactItem& c = *item.Contact;
  return item.MessageClass + "|" + c.LastName + "|" + c.FirstName + "|" + c.Email1Address + "|" +
         c.HomeTelephoneNumber + "|" + c.BusinessTelephoneNumber + "|" + c.MobileTelephoneNumber + "|" +
         (c.Birthday == OutlookNoDate() ? std::string("-") : DateToStr(c.Birthday)) + "|" + c.Categories;
}

std::vector<std::string> Contacts(const std::string& file) {
  std::vector<std::string> out;
  const TVCardFile read = ReadVCards(file);
  for (const TVCard& card : read.Cards) out.push_back(Describe(ContactItemFromVCard(card)));
  if (read.Damaged > 0) out.push_back("damaged " + std::to_string(read.Damaged));
  return out;
}

TEST(VCardReaderTest, VersionsMappedOntoContacts) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> contacts;
  };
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
  };
  for (const Case& c : cases) EXPECT_EQ(Contacts(c.file), c.contacts) << c.what;
}

TEST(VCardReaderTest, FilesThatAreNoVCards) {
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
  };
  for (const Case& c : cases) EXPECT_EQ(Contacts(c.file), c.contacts) << c.what;
}

// Each empty line is handled on its own: a file of long runs of them reads at once.
TEST(VCardReaderTest, LongRunsOfEmptyLinesBetweenCards) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gut;Gerda;;;\r\nEND:VCARD\r\n";
  const std::string gerda = "IPM.Contact|Gut|Gerda|||||-|";
  for (const char* blank : {"\r\n", "\r", "\n"}) {
    std::string file = good;
    for (int n = 0; n < 200000; ++n) file += blank;
    file += good;
    EXPECT_EQ(Contacts(file), std::vector<std::string>({gerda, gerda})) << int(blank[0]) << int(blank[1]);
  }
}

TEST(VCardReaderTest, PropertiesKeepWhatTheyDoNotUse) {
  const std::vector<TVCard> cards = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE;LANGUAGE=de:Zeile\\nzwei \\\\ drei\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:AAEC\r\nADR;TYPE=home:;;Weg 1\\;2;Ort;;12345;DE\r\nEND:VCARD\r\n").Cards;
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].Version, "4.0");
  EXPECT_EQ(cards[0].Find("NOTE")->Text(), "Zeile\r\nzwei \\ drei");
  EXPECT_EQ(cards[0].Find("PHOTO")->Value, "AAEC");
  const std::vector<std::string> address = cards[0].Find("ADR")->Components(';');
  ASSERT_EQ(address.size(), 7u);
  EXPECT_EQ(address[2], "Weg 1;2");
  EXPECT_TRUE(cards[0].Find("ADR")->HasType("HOME"));
}

}  // namespace
