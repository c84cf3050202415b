#include "protocol/cstable.h"

#include <cstdint>

#include "platform/wirenumber.h"
#include "protocol/csexceptions.h"

TCSTable::TCSTable() { TagName = "TBL"; }

void TCSTable::SetColumnCount(int count) {
  ColumnCountValue = count;
  ColumnNames.assign(count > 0 ? static_cast<std::size_t>(count) : 0, std::string());
}

void TCSTable::AddRow() {
  Rows.emplace_back(ColumnCountValue > 0 ? static_cast<std::size_t>(ColumnCountValue) : 0);
  CurrentRowIndex = RowCount() - 1;
}

std::string& TCSTable::GetColumnName(int column) {
  if (column < 0 || column >= ColumnCountValue) throw ECSError(3003);
  return ColumnNames[static_cast<std::size_t>(column)];
}

TCSParam& TCSTable::GetCell(int column) { return GetCellAt(CurrentRowIndex, column); }

TCSParam& TCSTable::GetCellAt(int row, int column) {
  if (column < 0 || column >= ColumnCountValue || row < 0 || row >= RowCount()) throw ECSError(3003);
  return Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

TCSParam& TCSTable::GetCellByName(std::string_view name) {
  if (CurrentRowIndex >= 0 && CurrentRowIndex < RowCount()) {
    for (std::size_t i = 0; i < ColumnNames.size(); ++i)
      if (SameNameIgnoringCase(ColumnNames[i], name)) return Rows[static_cast<std::size_t>(CurrentRowIndex)][i];
  }
  throw ECSError(3004, std::string(name));
}

void TCSTable::Next() {
  if (CurrentRowIndex < RowCount() - 1) ++CurrentRowIndex;
}

void TCSTable::Prior() {
  if (CurrentRowIndex > 0) --CurrentRowIndex;
}

void TCSTable::Clear() {
  ColumnNames.clear();
  Rows.clear();
  ColumnCountValue = -1;
  CurrentRowIndex = 0;
}

void TCSTable::SetAttributes() {
  AddAttribute("ROWS", WireFormatInt(RowCount()));
  AddAttribute("COLS", WireFormatInt(ColumnCountValue));
}

void TCSTable::EncodeContent() {
  for (const std::string& name : ColumnNames) {
    CodedText += name;  // column names are fixed words, never escaped
    CodedText += "\\;";
  }
  for (const auto& row : Rows) {
    for (const TCSParam& cell : row) {
      CodedText += cell.Value;
      CodedText += "\\;";
    }
  }
}

void TCSTable::DecodeFrom(const std::string& text) {
  Clear();
  CodedText = text;
  Decode();
  const int rows = WireParseLong(GetAttribute("ROWS"));
  const int cols = WireParseLong(GetAttribute("COLS"));
  // The counts come from the network: every name and cell takes at least its two-character
  // separator, so counts the content cannot hold are refused before anything is allocated.
  if (rows < 0 || cols < 0) throw ECSError(3002);
  const auto cells = (static_cast<std::int64_t>(rows) + 1) * cols;
  if (cells > static_cast<std::int64_t>(Content.size() / 2)) throw ECSError(3002);
  SetColumnCount(cols);
  // Without columns no row can ever be complete (the decode ends in 3002 or 3003 below), so
  // such rows are not built at all.
  if (cols > 0)
    for (int i = 0; i < rows; ++i) AddRow();

  int row = -1;  // the row of column names
  int column = 0;
  const bool endsInEscape = SplitContent(Content, ';', [&](std::string& cell) {
    if (row == -1) {
      GetColumnName(column) = std::move(cell);
    } else {
      GetCellAt(row, column).Value = std::move(cell);
    }
    if (++column == cols) {
      ++row;
      column = 0;
    }
  });
  if (endsInEscape || row != rows || column != 0) throw ECSError(3002);
}
