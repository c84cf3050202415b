/*
 * Builds LOAD_CONTENT_LIST for the content module's selected category and, on result 0, merges the
 * answer's items into CDSLogos by mark and sweep. First every record of the filtered category is
 * marked DELETE. Then each answered item is updated or appended with the mark cleared, and the
 * records that still carry the mark are deleted. The content is then saved and the version
 * checked. Report gets the result code whatever it is.
 */
#include "transactions/comtaskloadcontentlist.h"

#include <vector>

#include "data/datamodulecontent.h"
#include "protocol/cstable.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/kvcommands.h"

namespace {

// Holds one answer row's cells for the merge; CATEGORY is not read from the row but taken from the
// selected category when the record is written.
struct TItemRow {
  int Id;
  std::string Type, Name, Name2;
  int Number;
  TDateTime ModifyDate;
};

}  // namespace

TComTaskLoadContentList::TComTaskLoadContentList(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadContentList::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadContentList.Name, KvCommands::LoadContentList.Version);
  AddLoginParams(request);
  request.AddParam(TCSParam("category", DataModuleContent->SelectedCategory));
}

void TComTaskLoadContentList::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    // The whole answer first: a malformed row leaves the category's items as they were.
    TCSTable table = answer.GetParam("items").AsTable();
    std::vector<TItemRow> items;
    items.reserve(table.RowCount());
    table.First();
    for (int i = 0; i < table.RowCount(); ++i, table.Next())
      items.push_back({table.GetCellByName("id").AsInteger(), table.GetCellByName("type").AsString(),
                       table.GetCellByName("name").AsString(), table.GetCellByName("name2").AsString(),
                       table.GetCellByName("number").AsInteger(), table.GetCellByName("modify_date").AsDateTime()});

    // The mark and the sweep below see only the selected category. The module's selection sets
    // this filter; set here too, an unfiltered table cannot lose other categories' items.
    const int category = DataModuleContent->SelectedCategory;
    TClientDataSet& logos = DataModuleContent->CDSLogos;
    TFilterKeeper keep(logos);
    logos.SetFilter("CATEGORY = " + std::to_string(category));
    logos.SetFiltered(true);

    // Mark phase: every record the filter shows becomes a deletion candidate, and only ids named
    // by the answer get the mark cleared below.
    for (logos.First(); !logos.Eof(); logos.Next()) {
      logos.Edit();
      logos.FieldByName("DELETE")->SetAsBoolean(true);
      logos.Post();
    }
    for (const TItemRow& item : items) {
      // Locate makes a known id's record current for Edit, and an unknown id gets a new record; an
      // id listed twice in the answer is appended once and then updated again by its second row.
      if (logos.Locate("ID", Variant(item.Id)))
        logos.Edit();
      else
        logos.Append();
      logos.FieldByName("ID")->SetAsInteger(item.Id);
      logos.FieldByName("TYPE")->SetAsString(item.Type);
      logos.FieldByName("NAME")->SetAsString(item.Name);
      logos.FieldByName("NAME2")->SetAsString(item.Name2);
      logos.FieldByName("CATEGORY")->SetAsInteger(category);
      logos.FieldByName("NUMBER")->SetAsInteger(item.Number);
      logos.FieldByName("MODIFY_DATE")->SetAsDateTime(item.ModifyDate);
      logos.FieldByName("DELETE")->SetAsBoolean(false);
      logos.Post();
    }
    // Sweep: Delete makes the following record current, so Next runs only when a record is kept;
    // with marks false, true, true on records A, B, C, the loop deletes B and then C and leaves A.
    logos.First();
    while (!logos.Eof()) {
      if (logos.FieldByName("DELETE")->AsBoolean())
        logos.Delete();  // the next record becomes current
      else
        logos.Next();
    }
    DataModuleContent->SaveContent();

    CheckLatestVersion(answer);
  }
  Report(result);
}
