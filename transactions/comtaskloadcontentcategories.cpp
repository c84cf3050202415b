/*
 * Sends the log-on data. On result 0 it reads the "categories" table with its icon streams, the
 * "top10" table and the optional no-ringtones notice completely. It then replaces the category
 * table, applies the whole top list and saves the content. Finally it stores the notice in the
 * settings and saves them.
 */
#include "transactions/comtaskloadcontentcategories.h"

#include <vector>

#include "data/datamodulecontent.h"
#include "foundation/appparam.h"
#include "platform/stream.h"
#include "protocol/cstable.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/kvcommands.h"

namespace {

// One category, with its icon held as a stream until it is loaded into the table.
struct TCategoryRow {
  int Id;
  std::string Type, Name;
  TMemoryStream Icon;
};

}  // namespace

TComTaskLoadContentCategories::TComTaskLoadContentCategories(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadContentCategories::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadContentCategories.Name, KvCommands::LoadContentCategories.Version);
  AddLoginParams(request);
}

void TComTaskLoadContentCategories::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    // The whole answer first: a malformed part leaves categories, top list and settings as
    // they were.
    TCSTable table = answer.GetParam("categories").AsTable();
    std::vector<TCategoryRow> categories;
    categories.reserve(table.RowCount());
    table.First();
    for (int i = 0; i < table.RowCount(); ++i, table.Next())
      categories.push_back({table.GetCellByName("id").AsInteger(), table.GetCellByName("type").AsString(),
                            table.GetCellByName("name").AsString(), table.GetCellByName("icon").AsStream()});
    TCSTable top10 = answer.GetParam("top10").AsTable();
    const std::vector<TTop10Row> top = ReadTop10Rows(top10);
    // The presence of the head alone sets the flag. The body is read only alongside a head, so a
    // head without a body stores an empty body.
    const bool noRingtones = answer.HasParam("no_ringtones_head");
    std::string head, body;
    if (noRingtones) {
      head = answer.GetParam("no_ringtones_head").AsString();
      if (answer.HasParam("no_ringtones_body")) body = answer.GetParam("no_ringtones_body").AsString();
    }

    // The engine's own emptying: the categories' items stay (deleting a category one by one
    // would take its items along), and a category's list is loaded again when it is shown.
    TClientDataSet& cat = DataModuleContent->CDSLogoCategory;
    cat.EmptyDataSet();
    for (TCategoryRow& row : categories) {
      cat.Append();
      cat.FieldByName("ID")->SetAsInteger(row.Id);
      cat.FieldByName("TYPE")->SetAsString(row.Type);
      cat.FieldByName("NAME")->SetAsString(row.Name);
      cat.FieldByName("ICON")->LoadFromStream(row.Icon);
      cat.Post();
    }
    // Passing false replaces the whole top list, not just the items of the day.
    ApplyTop10Rows(top, false);
    DataModuleContent->SaveContent();

    // When the answer has no head, the flag is cleared and empty head and body strings replace any
    // earlier notice.
    AppParam->bNoRingtones = noRingtones;
    AppParam->sNoRingtonesHead = head;
    AppParam->sNoRingtonesBody = body;
    AppParam->SaveKeepingAnswer();

    // This runs only after content and settings are saved, so a failure above also skips the
    // version note.
    CheckLatestVersion(answer);
  }
  Report(result);
}
