// The peer's content catalogue: categories, a category's items, the top list and the items'
// files.
#include "tools/peercontentcommands.h"

#include <memory>
#include <mutex>

#include "protocol/cstable.h"
#include "tools/peercommands.h"
#include "tools/peerstore.h"

namespace {

// A function-local static, so the mutex is built on first use, whatever the order of static
// initialisation.
std::mutex& ServicesLock() {
  static std::mutex lock;
  return lock;
}

// Maps each store's address to its catalogue. Nothing here erases an entry, so
// RegisterContentCommands replaces the entry outright rather than reusing it.
std::map<const TPeerStore*, std::unique_ptr<TPeerContentService>>& Services() {
  static std::map<const TPeerStore*, std::unique_ptr<TPeerContentService>> services;
  return services;
}

// A table parameter with the columns; rows are added by the caller.
class TAnswerTable {
public:
  // Sets the column count first, then names each column through the reference that GetColumnName
  // returns.
  TAnswerTable(std::string name, const std::vector<const char*>& columns) : name_(std::move(name)) {
    table_.SetColumnCount(static_cast<int>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) table_.GetColumnName(static_cast<int>(c)) = columns[c];
  }
  // A new row; its cells in column order.
  TAnswerTable& Row() {
    // Resets the cursor so the Cell calls that follow fill the new row from column 0.
    table_.AddRow();
    column_ = 0;
    return *this;
  }
  // Returns the cell under the cursor and then advances it, so callers must write cells in exactly
  // the column order given to the constructor.
  TCSParam& Cell() { return table_.GetCell(column_++); }
  // Call this only after all rows are filled; the parameter takes the name given at construction.
  void AddTo(TCSDataString& answer) {
    TCSParam param(name_);
    param.SetTable(table_);
    answer.AddParam(param);
  }

private:
  std::string name_;
  TCSTable table_;
  int column_ = 0;
};

// Looks up the request's command name in the service's forced results. On a hit, the code goes
// into result and the handler returns it without adding anything to the answer. For example,
// results["LOAD_CONTENT_LIST"] = 101 makes every LOAD_CONTENT_LIST answer 101.
bool Forced(const TPeerContentService& service, const TCSDataString& request, int& result) {
  auto forced = service.results.find(request.Name);
  if (forced == service.results.end()) return false;
  result = forced->second;
  return true;
}

// Shared by the categories answer and the top-ten answer. It writes every entry in list order,
// including the position-1000 items of the day.
void AddTopList(const TPeerContentService& service, TCSDataString& answer) {
  TAnswerTable top("top10", {"id", "modify_date", "content_type", "name", "name2", "pos"});
  for (const TPeerTopEntry& e : service.topList) {
    top.Row().Cell().SetInteger(e.id);
    top.Cell().SetString(e.modifyDate);
    top.Cell().SetString(e.contentType);
    top.Cell().SetString(e.name);
    top.Cell().SetString(e.name2);
    top.Cell().SetInteger(e.pos);
  }
  top.AddTo(answer);
}

// The answer carries the categories table and the top list, then the no-ring-tones head and body
// only when noRingtones is set.
int LoadContentCategories(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerContentService& service = PeerContentService(store);
  int result = 0;
  if (Forced(service, request, result)) return result;
  TAnswerTable categories("categories", {"id", "type", "name", "icon"});
  for (const TPeerContentCategory& c : service.categories) {
    categories.Row().Cell().SetInteger(c.id);
    categories.Cell().SetString(c.type);
    categories.Cell().SetString(c.name);
    categories.Cell().SetStream(std::string_view(c.icon));
  }
  categories.AddTo(answer);
  AddTopList(service, answer);
  if (service.noRingtones) {
    answer.AddParam(TCSParam("no_ringtones_head", std::string_view(service.noRingtonesHead)));
    answer.AddParam(TCSParam("no_ringtones_body", std::string_view(service.noRingtonesBody)));
  }
  return TPeerStore::ResultOk;
}

int LoadContentList(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerContentService& service = PeerContentService(store);
  int result = 0;
  if (Forced(service, request, result)) return result;
  // Items are matched on this number. An unknown category gives an empty items table, not an
  // error.
  const int category = request.GetParam("category").AsInteger();
  TAnswerTable items("items", {"id", "type", "name", "name2", "number", "modify_date"});
  for (const TPeerContentItem& i : service.items) {
    if (i.category != category) continue;
    items.Row().Cell().SetInteger(i.id);
    items.Cell().SetString(i.type);
    items.Cell().SetString(i.name);
    items.Cell().SetString(i.name2);
    items.Cell().SetInteger(i.number);
    items.Cell().SetString(i.modifyDate);
  }
  items.AddTo(answer);
  return TPeerStore::ResultOk;
}

int LoadContentTop10(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerContentService& service = PeerContentService(store);
  int result = 0;
  if (Forced(service, request, result)) return result;
  AddTopList(service, answer);
  return TPeerStore::ResultOk;
}

int LoadContentData(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerContentService& service = PeerContentService(store);
  const std::string ids = request.GetParam("logo_ids").AsString();
  // Logged before the forced-result check, so dataRequests also records requests that are answered
  // only with a forced code.
  service.dataRequests.push_back(ids);
  int result = 0;
  if (Forced(service, request, result)) return result;
  TAnswerTable files("items", {"id", "type", "data"});
  std::size_t start = 0;
  // Splits the list on commas; the <= lets the piece after the last comma be handled. For
  // "101,205" (size 7) the loop gives "101", then start 4, no comma so comma = 7, gives "205",
  // start 8 ends it. A trailing comma yields an empty id, which matches nothing. Ids compare as
  // decimal text, so "0101" matches no item, and an id listed twice gives two rows.
  while (start <= ids.size()) {
    std::size_t comma = ids.find(',', start);
    if (comma == std::string::npos) comma = ids.size();
    const std::string id = ids.substr(start, comma - start);
    for (const TPeerContentItem& i : service.items) {
      if (std::to_string(i.id) != id) continue;
      files.Row().Cell().SetInteger(i.id);
      files.Cell().SetString(i.type);
      files.Cell().SetStream(std::string_view(i.data));
    }
    start = comma + 1;
  }
  files.AddTo(answer);
  return TPeerStore::ResultOk;
}

}  // namespace

// The map lock is held only while finding or creating the entry. The returned reference is used
// after the lock is released, and a store never registered gets an empty catalogue here.
TPeerContentService& PeerContentService(TPeerStore& store) {
  std::lock_guard<std::mutex> lock(ServicesLock());
  auto& service = Services()[&store];
  if (!service) service = std::make_unique<TPeerContentService>();
  return *service;
}

// Gives the store an empty catalogue before installing the four handlers; it stays empty until
// filled, for example by FillDemoCatalogue.
void RegisterContentCommands(TPeerStore& store) {
  {
    // A store made where an earlier one lived starts with a fresh catalogue.
    std::lock_guard<std::mutex> lock(ServicesLock());
    Services()[&store] = std::make_unique<TPeerContentService>();
  }
  store.SetHandler("LOAD_CONTENT_CATEGORIES", LoadContentCategories);
  store.SetHandler("LOAD_CONTENT_LIST", LoadContentList);
  store.SetHandler("LOAD_CONTENT_TOP10", LoadContentTop10);
  store.SetHandler("LOAD_CONTENT_DATA", LoadContentData);
}
