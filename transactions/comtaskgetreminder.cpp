/*
 * Sends the log-on data. On result 0 it reads the five reminder option flags and the
 * "reminder_list" table into memory, then writes the flags into the customer record and replaces
 * the reminder table, saving both files. On any other result nothing changes before the report.
 */
#include "transactions/comtaskgetreminder.h"

#include <array>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamodulereminder.h"
#include "data/datamoduleutil.h"
#include "protocol/cstable.h"
#include "transactions/comtasksetreminder.h"
#include "transactions/kvcommands.h"

namespace {

// One reminder held in memory until the whole answer has been read.
struct TReminder {
  TDateTime date;
  std::string description;
  double remindWhen;
};

}  // namespace

TComTaskGetReminder::TComTaskGetReminder(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskGetReminder::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::GetReminder.Name, KvCommands::GetReminder.Version);
  AddLoginParams(request);
}

void TComTaskGetReminder::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    std::array<bool, 5> options{};
    // Each ReminderOptions entry pairs the answer's parameter name [0] with the customer field
    // [1]. Five entries are read, matching the array size.
    for (std::size_t i = 0; i < options.size(); ++i) options[i] = answer.GetParam(ReminderOptions[i][0]).AsBool();
    TCSTable table = answer.GetParam("reminder_list").AsTable();
    std::vector<TReminder> list;
    table.First();
    for (int r = 0; r < table.RowCount(); ++r, table.Next())
      list.push_back({table.GetCellByName("datetime").AsDateTime(), table.GetCellByName("description").AsString(),
                      table.GetCellByName("remind_when").AsDouble()});

    TClientDataSet& reminders = DataModuleReminder->CDSReminder;
    // The table is emptied before the new rows are appended, so the list replaces the old one
    // rather than merging with it. An empty "reminder_list" leaves no reminders.
    EmptyDataSet(reminders);
    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    customer.Edit();
    for (std::size_t i = 0; i < options.size(); ++i)
      customer.FieldByName(ReminderOptions[i][1])->SetAsBoolean(options[i]);
    customer.Post();
    DataModuleCust->SaveCustomer();
    for (const TReminder& r : list) {
      reminders.Append();
      reminders.FieldByName("REMIND_DATE")->SetAsDateTime(r.date);
      reminders.FieldByName("DESCRIPTION")->SetAsString(r.description);
      reminders.FieldByName("REMIND_WHEN")->SetAsFloat(r.remindWhen);
      reminders.Post();
    }
    DataModuleReminder->SaveReminders();
    CheckLatestVersion(answer);
  }
  Report(result);
}
