#pragma once
// What the content transactions share: the reader of the top list (SEND_SMS uses it too, for the
// items of the day it sends along) and the keeper of a table's filter.
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/datetime.h"
#include "protocol/cstable.h"

// Gives a table its filter back when it leaves scope, also when a reader raised.
class TFilterKeeper {
public:
  explicit TFilterKeeper(TClientDataSet& table) : table_(table), text_(table.Filter()), on_(table.Filtered()) {}
  ~TFilterKeeper() {
    table_.SetFilter(text_);
    table_.SetFiltered(on_);
  }
  TFilterKeeper(const TFilterKeeper&) = delete;
  TFilterKeeper& operator=(const TFilterKeeper&) = delete;

private:
  TClientDataSet& table_;
  std::string text_;
  bool on_;
};

// One row of a "top10" table.
struct TTop10Row {
  int Id;
  TDateTime ModifyDate;
  std::string Type, Name, Name2;
  int Pos;
};

// Every row of a "top10" table; raises for a malformed one.
std::vector<TTop10Row> ReadTop10Rows(TCSTable& table);
// Replaces the content top list (only its items of the day, position 1000, when onlyDailySpecial)
// by the rows, dated today, and takes each row's modify date into the catalogue item of the same
// id.
void ApplyTop10Rows(const std::vector<TTop10Row>& rows, bool onlyDailySpecial);

// Both: the whole table is read before anything is replaced, so a malformed table raises
// ECSError and leaves the top list as it was.
void ReadTop10Table(TCSTable& table, bool onlyDailySpecial);
