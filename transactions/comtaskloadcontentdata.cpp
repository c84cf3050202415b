#include "transactions/comtaskloadcontentdata.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "platform/atomicfile.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "protocol/cstable.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/kvcommands.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kContentFileMode = 0644;

// The file's last-write time in local time; none when it does not exist.
std::optional<TDateTime> LastWriteTime(const std::string& path) {
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  return UnixToDateTime(seconds.count());
}

}  // namespace

TComTaskLoadContentData::TComTaskLoadContentData(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadContentData::CollectMissingIds(TClientDataSet& table, std::set<std::string>& ids) {
  std::optional<TFilterKeeper> keep;
  if (&table == &DataModuleContent->CDSLogos) {
    keep.emplace(table);
    table.SetFiltered(false);
  }
  for (table.First(); !table.Eof(); table.Next()) {
    const int id = table.FieldByName("ID")->AsInteger();
    const std::string type = table.FieldByName("TYPE")->AsString();
    if (type.find("RINGT") != std::string::npos) continue;
    const std::string file = DataModuleContent->GetContentFileName(id, type);
    if (file.empty()) continue;  // a kind the cache does not keep
    const std::optional<TDateTime> written = LastWriteTime(file);
    if (!written || table.FieldByName("MODIFY_DATE")->AsDateTime() > *written) ids.insert(std::to_string(id));
  }
}

void TComTaskLoadContentData::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadContentData.Name, KvCommands::LoadContentData.Version);
  AddLoginParams(request);
  // Sorted as texts, each id once.
  std::set<std::string> ids;
  const auto& options = DataModuleContent->ContentDataOptions;
  if (options[0]) CollectMissingIds(DataModuleContent->CDSLogos, ids);
  if (options[1]) CollectMissingIds(DataModuleContent->CDSContentTop10, ids);
  // -1 stands for "no item": there is nothing to ask for.
  if (options[2] && DataModuleSMS && DataModuleSMS->OptionId >= 0) ids.insert(std::to_string(DataModuleSMS->OptionId));
  std::string list;
  for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
  request.AddParam(TCSParam("logo_ids", std::string_view(list)));
  if (ids.empty()) Refused = true;
}

void TComTaskLoadContentData::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    // Every row is read and named before a file is written. A file name comes from the
    // server's id and kind: an id that is not a number or a kind the cache does not keep makes
    // the answer unreadable rather than a path anywhere else.
    TCSTable table = answer.GetParam("items").AsTable();
    std::vector<std::pair<std::string, std::string>> files;
    files.reserve(table.RowCount());
    table.First();
    for (int i = 0; i < table.RowCount(); ++i, table.Next()) {
      const std::string id = table.GetCellByName("id").AsString();
      const std::string type = table.GetCellByName("type").AsString();
      std::string path = DataModuleContent->GetContentFileName(id, type);
      if (path.empty()) throw Exception("content item without a cache name: id \"" + id + "\", type \"" + type + "\"");
      files.emplace_back(std::move(path), table.GetCellByName("data").AsBytes());
    }
    for (const auto& [path, bytes] : files) {
      // The cache folders are made at start; the temporary directory may have been cleared since.
      std::error_code ignored;
      fs::create_directories(fs::path(path).parent_path(), ignored);
      std::string error;
      if (!WriteFileAtomically(path, bytes, kContentFileMode, &error))
        throw Exception("content file " + path + " not written: " + error);
    }
    CheckLatestVersion(answer);
  }
  Report(result);
}
