#include "transactions/comtaskloadcontent.h"

#include <vector>

#include "data/datamodulecontent.h"
#include "data/datamoduleutil.h"
#include "platform/datetime.h"

namespace {

// Position of the items of the day in the top list.
constexpr int kDailySpecialPos = 1000;

}  // namespace

std::vector<TTop10Row> ReadTop10Rows(TCSTable& table) {
  std::vector<TTop10Row> rows;
  rows.reserve(table.RowCount());
  table.First();
  for (int i = 0; i < table.RowCount(); ++i, table.Next())
    rows.push_back({table.GetCellByName("id").AsInteger(), table.GetCellByName("modify_date").AsDateTime(),
                    table.GetCellByName("content_type").AsString(), table.GetCellByName("name").AsString(),
                    table.GetCellByName("name2").AsString(), table.GetCellByName("pos").AsInteger()});
  return rows;
}

void ReadTop10Table(TCSTable& table, bool onlyDailySpecial) { ApplyTop10Rows(ReadTop10Rows(table), onlyDailySpecial); }

void ApplyTop10Rows(const std::vector<TTop10Row>& rows, bool onlyDailySpecial) {
  TClientDataSet& top = DataModuleContent->CDSContentTop10;
  TClientDataSet& logos = DataModuleContent->CDSLogos;
  TFilterKeeper logoFilter(logos);
  logos.SetFiltered(false);
  // The top list's own filter comes back too: the pages that show it must not find it narrowed
  // to the items of the day after a send.
  TFilterKeeper topFilter(top);
  top.SetFilter(onlyDailySpecial ? "POS = " + std::to_string(kDailySpecialPos) : std::string());
  top.SetFiltered(onlyDailySpecial);
  EmptyDataSet(top);

  const TDateTime today = DateOf(Now());
  for (const TTop10Row& row : rows) {
    top.Append();
    top.FieldByName("DATE")->SetAsDateTime(today);
    top.FieldByName("TYPE")->SetAsString(row.Type);
    top.FieldByName("POS")->SetAsInteger(row.Pos);
    top.FieldByName("ID")->SetAsInteger(row.Id);
    top.FieldByName("NAME")->SetAsString(row.Name);
    top.FieldByName("NAME2")->SetAsString(row.Name2);
    top.FieldByName("MODIFY_DATE")->SetAsDateTime(row.ModifyDate);
    top.Post();
    if (logos.Locate("ID", Variant(row.Id))) {
      logos.Edit();
      logos.FieldByName("MODIFY_DATE")->SetAsDateTime(row.ModifyDate);
      logos.Post();
    }
  }
}
