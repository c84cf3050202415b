#pragma once
// The catalogue of downloadable content (operator logos, picture messages, ring tones,
// screensavers): categories with icons, the items of each category, a top list, and the user's own
// logos. Each item's content file is cached in the temporary directory, one folder per file kind;
// missing data come from the server through the content transactions.
#include <array>
#include <functional>
#include <string>

#include "platform/clientdataset.h"

class TDataModuleCust;
class TMediaPlayer;

// Status ids of the content actions of the communication screen.
constexpr int StatusLoadContentCategories = 50470;
constexpr int StatusLoadContentList = 50471;
constexpr int StatusLoadContentData = 50472;
constexpr int StatusLoadContentTop10 = 50474;

// Result of a content download when there was nothing to fetch.
constexpr int ResultNothingToLoad = 9;
// Result of the category download when the server has no content of the type.
constexpr int ResultNoContent = 101;

// Downloaded categories and the top list count as current this many days, a category's list
// this many.
constexpr double ContentCurrentDays = 7.0;
constexpr double CategoryListCurrentDays = 3.0;

class TDataModuleContent {
public:
  // The given directories and customer module (null: no callbacks). Makes the cache folders and
  // moves ring tones of the old "ringtone" folder in userDir into the cache.
  TDataModuleContent(const std::string& dataDir, const std::string& tempDir, const std::string& userDir,
                     TDataModuleCust* customers);
  TDataModuleContent(const TDataModuleContent&) = delete;
  TDataModuleContent& operator=(const TDataModuleContent&) = delete;

  // ---- Tables ----------------------------------------------------------------------------------
  // Index NAME. Deleting a category deletes its items.
  TClientDataSet CDSLogoCategory{"CDSLogoCategory"};
  // Filtered "CATEGORY = %d" by SelectCategory.
  TClientDataSet CDSLogos{"CDSLogos"};
  // Filtered "CUSTOMER_ID = %d"; CUSTOMER_ID set on insert.
  TClientDataSet CDSOwnLogos{"CDSOwnLogos"};
  // Index POS; TYPE also holds the items of the day ("LOGO_D", "RINGT_D") at POS 1000.
  TClientDataSet CDSContentTop10{"CDSContentTop10"};

  std::string LogoCategoryPath, LogosPath, OwnLogosPath, ContentTopPath;
  std::string TempDir;
  // Work files in the temporary directory.
  std::string CategoryIconFile, LogoSelectedFile, ScreenSaverSelectedFile;

  // ---- State -----------------------------------------------------------------------------------
  std::string ContentType;  // the kind being shown: "LOGO", "PICTMSG", "RINGT", "SCRNSVR"
  int SelectedCategory = -1;
  // What the content download collects: missing files of the items, of the top list, and the
  // SMS module's content id.
  std::array<bool, 3> ContentDataOptions{};
  // Copy the ring tone's file to CopyTarget instead of playing it.
  bool CopyInsteadOfPlay = false;
  std::string CopyTarget;
  bool Playing = false;
  // The last ring tone opened could be handed to the player.
  bool SoundAvailable = false;
  std::string CurrentRingtoneFile;
  int CurrentCustomerId = -1;

  // Runs a server action through the communication screen: false when it did not complete
  // (cancelled, dial-up failed, all servers failed); otherwise resultCode holds the server's
  // result. Unset: nothing completes.
  std::function<bool(int statusId, int& resultCode)> RunServerAction;

  // ---- Files -----------------------------------------------------------------------------------
  // Categories, items, own logos, top list: loaded or taken over from an older version, then
  // saved.
  void LoadContent();
  void SaveContent();

  // ---- Downloads -------------------------------------------------------------------------------
  // True when categories are present and were downloaded less than a week ago; else downloads.
  bool CategoriesAreCurrent();
  bool LoadCategories();
  // The same for the top list (it is downloaded with the categories).
  bool TopListIsCurrent();
  bool LoadTopList();
  // False only when the download ended with a server error (after a message); a cancelled run
  // and "nothing to fetch" are true.
  bool LoadContentData(bool items, bool topList, bool smsContentId);

  void SelectCategory(int id);
  // The selected category has items and its list was downloaded less than three days ago.
  bool SelectedCategoryIsCurrent();
  // Downloads the selected category's list (with the items' files when withFiles) and notes when:
  // false after a message (noContentMessage when the server has none, else 10901). A cancelled
  // download counts as done: the cached list stays.
  bool LoadCategoryList(int noContentMessage, bool withFiles);

  // ---- Ring tones ------------------------------------------------------------------------------
  // Opens the ring tone (downloading its file when missing), then plays it or copies its file.
  bool PlayRingtone(TMediaPlayer& player, int id);
  // Stops the player and opens the ring tone's cached file in it; false when the file stays
  // missing. SoundAvailable tells whether the player took it.
  bool OpenRingtone(TMediaPlayer& player, int id);
  void StopPlayer(TMediaPlayer& player);

  // ---- The content cache -----------------------------------------------------------------------
  // TempDir/<ext>/<id>.<ext>: "mp3" for ring tones, "swf" for screensavers, "bmp" for logos and
  // picture messages. Only these kinds and an id of 0 or more form a path; else "".
  std::string GetContentFileName(int id, const std::string& type) const;
  // The same for an id as the server sends it: only decimal digits form a path.
  std::string GetContentFileName(const std::string& id, const std::string& type) const;
  // False for id -1 and for kinds outside the cache; else path is set and the file's existence
  // is the result.
  bool ContentFileExists(int id, const std::string& type, std::string& path) const;

private:
  void DefineTables();
  void MakeCache(const std::string& userDir);
  void DeleteItemsOfCurrentCategory();
  void CustomerSelected(int customerId);
  void CustomerRemoved(int customerId);
  bool ContentIsCurrent(TClientDataSet& table) const;
};

extern TDataModuleContent* DataModuleContent;
