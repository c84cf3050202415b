/*
 * Sends the city check fields kept in the customer module as four string parameters. On result 51
 * it replaces CDSCities with the candidate rows the service sent; every result is reported
 * afterwards.
 */
#include "transactions/comtaskvalidatecity.h"

#include <array>
#include <vector>

#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "protocol/cstable.h"
#include "transactions/kvcommands.h"

namespace {
// This is the result code with which the service answers with a "cities" table.
constexpr int kCandidates = 51;
}

TComTaskValidateCity::TComTaskValidateCity(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskValidateCity::FillRequest(TCSDataString& request) {
  SetCommand(request, KvCommands::ValidateCity.Name, KvCommands::ValidateCity.Version);
  const TDataModuleCust& cust = *DataModuleCust;
  request.AddParam(TCSParam("country_code", std::string_view(cust.CityCountryCode)));
  request.AddParam(TCSParam("postal_code", std::string_view(cust.CityPostalCode)));
  request.AddParam(TCSParam("city_name", std::string_view(cust.CityName)));
  request.AddParam(TCSParam("state", std::string_view(cust.CityState)));
}

void TComTaskValidateCity::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  if (result == kCandidates) {
    TCSTable table = answer.GetParam("cities").AsTable();
    // The candidates are copied out of the answer first and written only after CDSCities is
    // emptied, each as postal code, city name, state.
    std::vector<std::array<std::string, 3>> rows;
    table.First();
    // The row count and the cursor advance together from the first row; an answer with no rows
    // leaves CDSCities empty.
    for (int r = 0; r < table.RowCount(); ++r, table.Next())
      rows.push_back({table.GetCellByName("postal_code").AsString(), table.GetCellByName("city_name").AsString(),
                      table.GetCellByName("state").AsString()});
    TClientDataSet& cities = DataModuleCust->CDSCities;
    EmptyDataSet(cities);
    for (const auto& row : rows) {
      cities.Append();
      cities.FieldByName("POSTAL_CODE")->SetAsString(row[0]);
      cities.FieldByName("CITY_NAME")->SetAsString(row[1]);
      cities.FieldByName("STATE")->SetAsString(row[2]);
      cities.Post();
    }
    CheckLatestVersion(answer);
  }
  Report(result);
}
