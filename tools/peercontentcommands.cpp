// The peer's content catalogue: categories, a category's items, the top list and the items'
// files.
#include "tools/peercontentcommands.h"

#include <memory>
#include <mutex>

#include "protocol/csparam.h"
#include "tools/peercommands.h"
#include "tools/peerstore.h"

namespace {

std::mutex& ServicesLock() {
  static std::mutex lock;
  return lock;
}

std::map<const TPeerStore*, std::unique_ptr<TPeerContentService>>& Services() {
  static std::map<const TPeerStore*, std::unique_ptr<TPeerContentService>> services;
  return services;
}

// Cells in their coded form.
std::string Int(int value) { return TCSParam("", value).Value; }
std::string Text(const std::string& value) { return TCSParam("", std::string_view(value)).Value; }
std::string Bytes(const std::string& value) {
  TCSParam cell;
  cell.SetStream(value);
  return cell.Value;
}

bool Forced(const TPeerContentService& service, const TCSDataString& request, int& result) {
  auto forced = service.results.find(request.Name);
  if (forced == service.results.end()) return false;
  result = forced->second;
  return true;
}

TCSParam TopTable(const TPeerContentService& service) {
  std::vector<TPeerRow> rows;
  for (const TPeerTopEntry& e : service.topList)
    rows.push_back({{"id", Int(e.id)},
                    {"modify_date", Text(e.modifyDate)},
                    {"content_type", Text(e.contentType)},
                    {"name", Text(e.name)},
                    {"name2", Text(e.name2)},
                    {"pos", Int(e.pos)}});
  return PeerTable("top10", {"id", "modify_date", "content_type", "name", "name2", "pos"}, rows);
}

int LoadContentCategories(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerContentService& service = PeerContentService(store);
  int result = 0;
  if (Forced(service, request, result)) return result;
  std::vector<TPeerRow> rows;
  for (const TPeerContentCategory& c : service.categories)
    rows.push_back({{"id", Int(c.id)}, {"type", Text(c.type)}, {"name", Text(c.name)}, {"icon", Bytes(c.icon)}});
  answer.AddParam(PeerTable("categories", {"id", "type", "name", "icon"}, rows));
  answer.AddParam(TopTable(service));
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
  const int category = request.GetParam("category").AsInteger();
  std::vector<TPeerRow> rows;
  for (const TPeerContentItem& i : service.items)
    if (i.category == category)
      rows.push_back({{"id", Int(i.id)},
                      {"type", Text(i.type)},
                      {"name", Text(i.name)},
                      {"name2", Text(i.name2)},
                      {"number", Int(i.number)},
                      {"modify_date", Text(i.modifyDate)}});
  answer.AddParam(PeerTable("items", {"id", "type", "name", "name2", "number", "modify_date"}, rows));
  return TPeerStore::ResultOk;
}

int LoadContentTop10(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerContentService& service = PeerContentService(store);
  int result = 0;
  if (Forced(service, request, result)) return result;
  answer.AddParam(TopTable(service));
  return TPeerStore::ResultOk;
}

int LoadContentData(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerContentService& service = PeerContentService(store);
  const std::string ids = request.GetParam("logo_ids").AsString();
  service.dataRequests.push_back(ids);
  int result = 0;
  if (Forced(service, request, result)) return result;
  std::vector<TPeerRow> rows;
  std::size_t start = 0;
  while (start <= ids.size()) {
    std::size_t comma = ids.find(',', start);
    if (comma == std::string::npos) comma = ids.size();
    const std::string id = ids.substr(start, comma - start);
    for (const TPeerContentItem& i : service.items)
      if (Int(i.id) == id) rows.push_back({{"id", Int(i.id)}, {"type", Text(i.type)}, {"data", Bytes(i.data)}});
    start = comma + 1;
  }
  answer.AddParam(PeerTable("items", {"id", "type", "data"}, rows));
  return TPeerStore::ResultOk;
}

}  // namespace

TPeerContentService& PeerContentService(TPeerStore& store) {
  std::lock_guard<std::mutex> lock(ServicesLock());
  auto& service = Services()[&store];
  if (!service) service = std::make_unique<TPeerContentService>();
  return *service;
}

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
