/*
 * Builds the SAVE_REMINDER_LIST request: the log-on pair, one boolean parameter per reminder
 * option taken from the customer record, and a "reminder_list" table holding every reminder of
 * CDSReminder.
 */
#include "transactions/comtasksetreminder.h"

#include "data/datamodulecust.h"
#include "data/datamodulereminder.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

TComTaskSetReminder::TComTaskSetReminder(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSetReminder::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::SetReminder.Name, KvCommands::SetReminder.Version);
  AddLoginParams(request);
  TCSTable table;
  table.SetColumnCount(3);
  table.GetColumnName(0) = "datetime";
  table.GetColumnName(1) = "description";
  table.GetColumnName(2) = "remind_when";
  TClientDataSet& reminders = DataModuleReminder->CDSReminder;
  // This leaves the reminder cursor past its last record. With no reminders, the table goes out
  // with its three column names and no rows.
  for (reminders.First(); !reminders.Eof(); reminders.Next()) {
    table.AddRow();
    table.GetCell(0).SetDateTime(reminders.FieldByName("REMIND_DATE")->AsDateTime());
    table.GetCell(1).SetString(reminders.FieldByName("DESCRIPTION")->AsString());
    table.GetCell(2).SetDouble(reminders.FieldByName("REMIND_WHEN")->AsFloat());
  }
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  // The parameters follow the order of ReminderOptions, and each reads the customer record's
  // current row.
  for (const auto& option : ReminderOptions)
    request.AddParam(TCSParam(option[0], customer.FieldByName(option[1])->AsBoolean()));
  TCSParam param("reminder_list");
  param.SetTable(table);
  request.AddParam(param);
}
