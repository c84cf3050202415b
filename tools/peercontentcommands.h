#pragma once
// The local service peer's content catalogue: categories with icons, the items of each
// category with their files, and the top list. Tests reach it through PeerContentService(store)
// under the store's lock (TPeerStore::WithLock).
#include <map>
#include <string>
#include <vector>

class TPeerStore;

struct TPeerContentCategory {
  int id = 0;
  std::string type;  // "LOGO", "PICTMSG", "RINGT", "SCRNSVR"
  std::string name;
  std::string icon;  // bitmap bytes
};

struct TPeerContentItem {
  int id = 0;
  std::string type;
  std::string name;
  std::string name2;
  int category = 0;
  int number = 0;
  std::string modifyDate;  // "yyyy-mm-dd hh:nn:ss"
  std::string data;        // the content file's bytes
};

struct TPeerTopEntry {
  int id = 0;
  std::string contentType;  // an item's type, or an item of the day's ("LOGO_D", "RINGT_D")
  std::string name;
  std::string name2;
  int pos = 0;  // 1000: the item of the day
  std::string modifyDate;
};

struct TPeerContentService {
  std::vector<TPeerContentCategory> categories;
  std::vector<TPeerContentItem> items;
  std::vector<TPeerTopEntry> topList;
  // Sent with the categories when the service offers no ring tones.
  bool noRingtones = false;
  std::string noRingtonesHead, noRingtonesBody;
  // A command named here answers only with this result (e.g. 101: no content of the kind).
  std::map<std::string, int> results;
  // The ids LOAD_CONTENT_DATA was asked for, request by request, as sent.
  std::vector<std::string> dataRequests;
};

// The store's catalogue (made by RegisterContentCommands).
TPeerContentService& PeerContentService(TPeerStore& store);
