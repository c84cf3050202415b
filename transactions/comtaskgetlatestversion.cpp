/*
 * Asks for the latest version with the log-on data. On result 0 it compares the reported version
 * with the running one (message 50001). When the reported version is newer, it rebuilds the update
 * dataset from the answer's "update" table of command and params pairs, saves it to the update
 * file, and records which version those instructions belong to.
 */
#include "transactions/comtaskgetlatestversion.h"

#include <utility>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {
constexpr int kUnreadable = 7003;
}

// Compares as byte strings, and an equal string is not newer. For example, "1.10.00" against
// "1.06.03" differs first at index 2, where '1' > '0', so it counts as newer.
bool IsNewerVersion(const std::string& reported, const std::string& running) {
  // char_traits<char> compares as unsigned bytes; a prefix is the smaller.
  return reported.compare(running) > 0;
}

TComTaskGetLatestVersion::TComTaskGetLatestVersion(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetLatestVersion::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetLatestVersion.Name, KvCommands::GetLatestVersion.Version);
  AddLoginParams(request);
}

void TComTaskGetLatestVersion::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    CheckLatestVersion(answer);
    // CheckLatestVersion runs first, so the settings' latest version is compared after this
    // answer's "latest_version" has been handed over.
    if (IsNewerVersion(AppParam->sLatestVersion, LoadStr(50001))) {
      // The envelope check comes before anything is read or written, so a plain answer raises and
      // leaves the update file unchanged.
      if (!AnswerEnveloped) throw ECSError(kUnreadable, "update instructions without envelope");
      TCSTable table = answer.GetParam("update").AsTable();
      // All rows are collected first, so a malformed row raises before the update dataset is
      // closed and recreated.
      std::vector<std::pair<std::string, std::string>> rows;
      table.First();
      for (int r = 0; r < table.RowCount(); ++r, table.Next())
        rows.emplace_back(table.GetCellByName("command").AsString(), table.GetCellByName("params").AsString());

      TClientDataSet& update = DataModuleCust->CDSUpdate;
      // CreateDataSet makes a fresh empty dataset. An empty "update" table therefore saves an
      // empty instruction file.
      if (update.Active()) update.Close();
      update.CreateDataSet();
      for (const auto& [command, params] : rows) {
        update.Append();
        update.FieldByName("COMMAND")->SetAsString(command);
        update.FieldByName("PARAMS")->SetAsString(params);
        update.Post();
      }
      SaveTableFile(update, DataModuleCust->UpdateFileName);
      update.Close();
      // This is set only after the file is saved.
      AppParam->sInstructionsLoadedFor = AppParam->sLatestVersion;
      AppParam->SaveKeepingAnswer();
    }
  }
  Report(result);
}
