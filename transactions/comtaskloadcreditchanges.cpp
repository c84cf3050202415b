/*
 * Asks for the credit changes of the month held in CreditChangesYearMonth and, on result 0, either
 * records the registration date or rebuilds CDSCreditChanges. For the rebuild, the answer is first
 * copied into TCreditChange values and summed. Only then is the table emptied. A total row with
 * count 0 is appended, and each change follows with counts from 1, written through AppendChange.
 */
#include "transactions/comtaskloadcreditchanges.h"

#include <string>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "platform/datetime.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {

struct TCreditChange {
  TDateTime date;
  int change;
  std::string reason;
};

// Packs a date in the same year * 100 + month form as CreditChangesYearMonth: year 1234 and month
// 5 give 123405.
int YearMonthOf(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return year * 100 + month;
}

// REASON is left unset when count is 0, which is how the month's total row differs from the change
// rows.
void AppendChange(TClientDataSet& t, int customerId, int change, const std::string& reason, TDateTime date,
                  int yearMonth, int count) {
  t.Append();
  t.FieldByName("CUSTOMER_ID")->SetAsInteger(customerId);
  t.FieldByName("CHANGE")->SetAsInteger(change);
  if (count > 0) t.FieldByName("REASON")->SetAsString(reason);
  t.FieldByName("CHANGE_DATE")->SetAsDateTime(date);
  t.FieldByName("YEAR_MONTH")->SetAsInteger(yearMonth);
  t.FieldByName("CHANGE_COUNT")->SetAsInteger(count);
  t.Post();
}

}  // namespace

TComTaskLoadCreditChanges::TComTaskLoadCreditChanges(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskLoadCreditChanges::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::LoadCreditChanges.Name, KvCommands::LoadCreditChanges.Version);
  AddLoginParams(request);
  request.AddParam(TCSParam("year_month", static_cast<int>(DataModuleSMS->CreditChangesYearMonth)));
}

void TComTaskLoadCreditChanges::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == 0) {
    TCSTable table = answer.GetParam("changes").AsTable();
    table.First();
    const int yearMonth = DataModuleSMS->CreditChangesYearMonth;
    // -1 asks for the registration date only: CDSCustomer takes the first row's date, and the
    // statement table is not touched.
    if (yearMonth == -1) {
      // The first change is the registration; an empty table has no current row and raises.
      const TDateTime registered = table.GetCellByName("date").AsDateTime();
      TClientDataSet& customer = DataModuleCust->CDSCustomer;
      customer.Edit();
      customer.FieldByName("REGISTER_DATE")->SetAsDateTime(registered);
      customer.Post();
      DataModuleCust->SaveCustomer();
    } else {
      std::vector<TCreditChange> changes;
      int sum = 0;
      // Rows are read and summed before CDSCreditChanges is emptied, so a missing column raises
      // while the old statement is still in place.
      for (int r = 0; r < table.RowCount(); ++r, table.Next()) {
        changes.push_back({table.GetCellByName("date").AsDateTime(), table.GetCellByName("change").AsInteger(),
                           table.GetCellByName("reason").AsString()});
        sum += changes.back().change;
      }
      // / 100 and % 100 split 123405 into year 1234 and month 5, and the total row is dated the
      // first day of that month.
      const TDateTime firstOfMonth = EncodeDate(yearMonth / 100, yearMonth % 100, 1);

      TClientDataSet& t = DataModuleSMS->CDSCreditChanges;
      const int customerId = DataModuleCust->CurrentCustomerId;
      EmptyDataSet(t);
      AppendChange(t, customerId, sum, {}, firstOfMonth, yearMonth, 0);
      // The total row is count 0, so the changes count from 1 in the answer's order; changes of
      // +10, -3 and -2 give a total row of 5 followed by counts 1, 2 and 3.
      int count = 1;
      for (const TCreditChange& c : changes)
        AppendChange(t, customerId, c.change, c.reason, c.date, YearMonthOf(c.date), count++);
      DataModuleSMS->SaveCreditChanges();
    }
    CheckLatestVersion(answer);
  }
  Report(result);
}
