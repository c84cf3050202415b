// The organizer's folder rules and row texts: paths, kinds, the drop rule, the name proposal and
// checks, prefix rewriting, the folders a tree row asks for, and what a row shows.
#include "ui/messaging/organizerfolders.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/fieldvalue.h"
#include "ui/messaging/organizerrows.h"

namespace {

// Loaded once and shared by every test in the file.
const TFolderCaptions& Captions() {
  static const TFolderCaptions captions = LoadFolderCaptions();
  return captions;
}

TEST(OrganizerFoldersTest, KindOfAPathIsItsProgramFolderIgnoringCase) {
  struct Case {
    const char* path;
    int kind;
  } cases[] = {
      {"Empfangene SMS;", 0},        {"gesendete sms;Freunde;Familie;", 4}, {"GELAGERTE SMS;", 3},
      {"Eingeordnete SMS;Anna;", 5}, {"Empfangene E-Mails;Arbeit;", 6},      {"Unbekannt;x;", 6},
      {"", 6},                       {"Event Reminder", 1},
  };
  // The kind follows the path's first name, compared without case. A path with no separator, like
  // "Event Reminder", is matched whole. The mail branch, unknown names and the empty path all give
  // 6.
  for (const Case& c : cases) EXPECT_EQ(KindOfPath(c.path, Captions()), c.kind) << c.path;
  EXPECT_TRUE(InEMailBranch("empfangene e-mails;Arbeit;", Captions()));
  // Only the first name counts, so the mail folder's name deeper in a path does not put it in the
  // branch.
  EXPECT_FALSE(InEMailBranch("Gesendete SMS;Empfangene E-Mails;", Captions()));
}

TEST(OrganizerFoldersTest, NamesAndPaths) {
  struct Case {
    const char* path;
    std::vector<std::string> names;
  } cases[] = {
      {"Gesendete SMS;Freunde;Familie;", {"Gesendete SMS", "Freunde", "Familie"}},
      {"Gesendete SMS;Freunde", {"Gesendete SMS", "Freunde"}},  // a last name without ";"
      {"Gesendete SMS;;Familie;", {}},                          // no folder has an empty name
      {";Familie;", {}},
      {"", {}},
  };
  // An empty name anywhere voids the whole path. A last name without the separator still counts.
  for (const Case& c : cases) EXPECT_EQ(NamesOfPath(c.path), c.names) << c.path;
  EXPECT_EQ(PathOfNames({"Gesendete SMS", "Freunde"}), "Gesendete SMS;Freunde;");
}

TEST(OrganizerFoldersTest, PrefixRewritingIgnoresCaseAndStopsAtTheSeparator) {
  struct Case {
    const char* path;
    const char* rewritten;
  } cases[] = {
      {"Gesendete SMS;Freunde;", "Eingeordnete SMS;Kumpels;"},
      {"gesendete sms;FREUNDE;Familie;", "Eingeordnete SMS;Kumpels;Familie;"},
      {"Gesendete SMS;Freunde2;", "Gesendete SMS;Freunde2;"},  // a sibling whose name starts alike
      {"Gesendete SMS;", "Gesendete SMS;"},
  };
  // A prefix matches only up to a separator, so Freunde2 stays. Matching ignores case, the new
  // prefix is written as given, and the rest keeps its own case.
  for (const Case& c : cases)
    EXPECT_EQ(ReplacePathPrefix(c.path, "Gesendete SMS;Freunde;", "Eingeordnete SMS;Kumpels;"), c.rewritten) << c.path;
}

TEST(OrganizerFoldersTest, DropsMoveBetweenHistoryKindsOnly) {
  const std::set<int> apart = {FolderKindStored, FolderKindEMail};
  for (int from = 0; from < FolderKindCount; ++from)
    for (int to = 0; to < FolderKindCount; ++to) {
      const bool allowed = from == to || (!apart.count(from) && !apart.count(to));
      // Checked for every pair of kinds. Stored and mail kinds take drops only from their own
      // kind, and all the other kinds mix freely.
      EXPECT_EQ(DropAllowedBetweenKinds(from, to), allowed) << from << " -> " << to;
    }
}

TEST(OrganizerFoldersTest, NameProposalAndChecks) {
  std::set<std::string> siblings = {"neuerordner", "neuerordner 3"};
  // The siblings are kept lower-cased, so the check ignores case.
  const auto exists = [&](const std::string& n) { return siblings.count(LowerCase1252(n)) > 0; };
  // The proposal is the lowest free number from 2. With the name and 3 taken it is 2, and once 2
  // is taken too it is 4. A free name comes back unchanged.
  EXPECT_EQ(ProposeFolderName("NeuerOrdner", exists), "NeuerOrdner 2");
  siblings.insert("neuerordner 2");
  EXPECT_EQ(ProposeFolderName("NeuerOrdner", exists), "NeuerOrdner 4");
  EXPECT_EQ(ProposeFolderName("Privat", exists), "Privat");

  struct Case {
    const char* name;
    int refusal;
  } cases[] = {{"Privat", 0}, {"", 11509}, {"a;b", 11507}, {"NEUERORDNER", 11501}, {"NeuerOrdner 5", 0}};
  for (const Case& c : cases) EXPECT_EQ(CheckFolderName(c.name, exists), c.refusal) << c.name;
}

TEST(OrganizerFoldersTest, ATreeRowBringsItsParentsUnderAPresentProgramFolder) {
  const std::vector<std::string> roots = {"Empfangene SMS", "Gesendete SMS", "Eingeordnete SMS"};
  struct Case {
    const char* path;
    std::vector<std::string> folders;
  } cases[] = {
      {"Gesendete SMS;Freunde;Familie;", {"Gesendete SMS", "Freunde", "Familie"}},
      {"gesendete sms;Freunde;", {"gesendete sms", "Freunde"}},
      {"Gesendete SMS;", {}},               // only a program folder
      {"Empfangene E-Mails;Arbeit;", {}},   // its program folder is not in the tree
      {"Freunde;Familie;", {}},             // no program folder at all
      {"Gesendete SMS;;Familie;", {}},
  };
  // Only a path under one of the given roots, with at least one user folder below it, gives its
  // chain of names. The root is spelled as the path spells it, and an empty name voids the path.
  for (const Case& c : cases) EXPECT_EQ(FoldersOfTreeRow(c.path, roots), c.folders) << c.path;
}

TEST(OrganizerRowsTest, MailStateImageFromThePriorityDigit) {
  struct Case {
    const char* header;
    bool isNew;
    int image;
  } cases[] = {
      {"Subject: a\r\nX-Priority: 1 (Highest)\r\n", true, 10},
      {"X-Priority: 1\r\n", false, 13},
      {"X-Priority: 2\r\n", true, 10},
      {"X-Priority: 3 (Normal)\r\n", true, 9},
      {"X-Priority: 5\r\n", false, 14},
      {"Subject: no priority\r\n", true, 9},
      {"X-Priority:", false, 12},     // the key at the very end: nothing to read
      {"X-Priority:1\r\n", true, 9},  // no blank: the line break sits where the digit belongs
  };
  // The digit is read one blank after the key. Where none stands there, as with "X-Priority:1", a
  // new row gets 9, the same as with no key at all.
  for (const Case& c : cases) EXPECT_EQ(MailStateImage(c.header, c.isNew), c.image) << c.header;
  // A multipart content type counts as an attachment.
  EXPECT_TRUE(MailHasAttachment("Content-Type: multipart/mixed; boundary=x"));
  EXPECT_FALSE(MailHasAttachment("Content-Type: text/plain"));
}

TEST(OrganizerRowsTest, RowTexts) {
  EXPECT_EQ(QueueDateText(0), "sofort");
  // 45422.75 is a day count plus three quarters of a day, which prints as 18:00.
  EXPECT_EQ(QueueDateText(45422.75), "10.05.2024 18:00:00");
  EXPECT_EQ(CountLine(FolderKindReceived, 3), "3 empfangene SMS ");
  // The birthday kind counts its rows as sent SMS.
  EXPECT_EQ(CountLine(FolderKindBirthday, 1), "1 versendete SMS ");
  EXPECT_EQ(CountLine(FolderKindEMail, 0), "0 empfangene E-Mails ");
  EXPECT_EQ(MessageViewText("pictmsg", "Hallo"), "Bildmitteilung versendet.\r\nHallo");
  EXPECT_EQ(MessageViewText("own_logo", "x"), "Logo versendet.");
  EXPECT_EQ(MessageViewText("sms", "Hallo"), "Hallo");
  EXPECT_EQ(HistoryRowImage("ringt"), 18);
  EXPECT_EQ(QueueRowImage("ringt"), 19);
  EXPECT_EQ(QueueRowImage("scrnsvr"), 18);
  // The size is given in bytes and shown in whole kilobytes, so 1001 shows as 2 KB.
  EXPECT_EQ(MailSummary("Sender", "a@b.de", "Betreff", "Hi", "Datum", "10.05.2024", 1001, "H"),
            "Sender: a@b.de;\r\nBetreff: Hi;\r\nDatum: 10.05.2024;\r\nGr\xF6\xDF" "e: 2 KB;\r\nHeader: H;");
}

}  // namespace
