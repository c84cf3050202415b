#pragma once
// A table of named columns and rows of cells, carried as one parameter of a message.
// Writing: SetColumnCount, name each column, then per record AddRow and set each GetCell;
// wrap it with TCSParam::SetTable. Reading: AsTable, First, then per row GetCellByName and Next.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/csparam.h"
#include "protocol/cstagcoderdecoder.h"

class TCSTable : public TCSTagCoderDecoder {
public:
  TCSTable();

  void DecodeFrom(const std::string& text) override;
  // "ROWS" and "COLS" in decimal.
  void SetAttributes() override;
  // Column names, then the cells row by row, each followed by "\;".
  void EncodeContent() override;

  // Called once, before any row is added.
  void SetColumnCount(int count);
  // Appends a row of empty cells and makes it the current row.
  void AddRow();

  // ECSError 3003 for an index outside the columns (or rows).
  std::string& GetColumnName(int column);
  TCSParam& GetCell(int column);
  TCSParam& GetCellAt(int row, int column);
  // The current row's cell of the first column of that name, ignoring case; ECSError 3004 with
  // the name when there is no such column or no current row.
  TCSParam& GetCellByName(std::string_view name);

  int RowCount() const { return static_cast<int>(Rows.size()); }
  int ColumnCount() const { return ColumnCountValue; }
  int CurrentRow() const { return CurrentRowIndex; }
  void First() { CurrentRowIndex = 0; }
  // Stays on the last row.
  void Next();
  void Prior();
  bool IsLast() const { return CurrentRowIndex + 1 >= RowCount(); }

  void Clear();

private:
  int CurrentRowIndex = 0;
  std::vector<std::string> ColumnNames;
  std::vector<std::vector<TCSParam>> Rows;
  int ColumnCountValue = -1;
};
