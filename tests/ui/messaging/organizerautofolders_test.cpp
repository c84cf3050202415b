/*
 * Checks where AutoFolderPath files an SMS history row. It is given the row's tree, its direction,
 * sender and receiver, the choice of removing and of one folder, and a phone-book lookup. It
 * returns the new path, or nothing when the row stays.
 */
#include "ui/messaging/organizerautofolders.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/messagetable.h"

namespace {

TEST(OrganizerAutoFoldersTest, WhereEachHistoryRowGoes) {
  const TFolderCaptions captions = LoadFolderCaptions();
  const std::map<std::string, std::string> book = {{"+491712222222", "Anna"}, {"+491713333333", "Max;Moritz"}};
  // An unknown number gives no name. Such a row stays where it is, or goes to its own program
  // folder if it was filed nowhere.
  const TNameOfNumber nameOf = [&](const std::string& number) -> std::optional<std::string> {
    const auto found = book.find(number);
    if (found == book.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    const char* tree;
    bool received;
    const char* partner;  // the sender of a received SMS, the receiver of a sent one
    bool remove, oneFolder;
    const char* moves;  // "" stays
  };
  // With oneFolder a row goes under the filed folder, otherwise under its direction's folder,
  // written in proper case. A row in a user folder moves only when remove is set. "Max;Moritz"
  // holds the separator and so can name no folder.
  const Case cases[] = {
      {"Empfangene SMS;", true, "491712222222", false, true, "Eingeordnete SMS;Anna;"},
      {"empfangene sms;", true, "491712222222", false, false, "Empfangene SMS;Anna;"},
      {"Gesendete SMS;", false, "491712222222", false, false, "Gesendete SMS;Anna;"},
      {"Empfangene SMS;", true, "491719999999", false, true, ""},  // nobody: stays
      {"", true, "491719999999", false, true, "Empfangene SMS;"},  // filed nowhere: its folder
      {"Gesendete SMS;Privat;", false, "491712222222", false, true, ""},
      {"Gesendete SMS;Privat;", false, "491712222222", true, true, "Eingeordnete SMS;Anna;"},
      {"Gesendete SMS;Privat;", false, "491719999999", true, true, "Gesendete SMS;"},
      {"Eingeordnete SMS;Anna;", true, "491712222222", true, true, ""},
      {"Empfangene SMS;", true, "491713333333", false, true, ""},  // a name no folder can carry
  };
  for (const Case& c : cases) {
    const TAutoFolderChoice choice{c.remove, c.oneFolder};
    // The partner fills the side the direction names, and the other side gets a fixed number.
    const std::string sender = c.received ? c.partner : "491711111111";
    const std::string receiver = c.received ? "491711111111" : c.partner;
    const std::optional<std::string> path = AutoFolderPath(c.tree, c.received, sender, receiver, choice, captions, nameOf);
    EXPECT_EQ(path.value_or(""), c.moves) << c.tree << " " << c.partner << " " << c.remove << c.oneFolder;
  }
}

}  // namespace
