#pragma once
// The report list of the pages (organizer lists, reminders, address book, statements): a click on
// a header sorts by that column, a second click on the same header reverses the order, text is
// compared ignoring case, one chosen column is read as dates, and the visible columns of a row
// are its info tip. Rows are kept as QTreeWidgetItems; column 0 is the item caption, column
// i + 1 its sub-item i.
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

enum TDateColumnType : unsigned char { dctDate = 0, dctDateTime = 1, dctDateWithoutYear = 2 };

// How two cells of the sort column compare: negative, zero or positive, before any reversal.
// Empty texts come first; two empty texts, or two equal dates, compare equal, so that the
// comparison is a consistent order and equal rows keep their order. A date cell that cannot be
// read falls back to the text comparison.
int CompareSortTexts(const std::string& s1, const std::string& s2, bool isDateColumn,
                     TDateColumnType dateType);

class TSortedListView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TSortedListView(QWidget* parent = nullptr);

  bool SortOnColumnClick() const { return sortOnColumnClick_; }
  void SetSortOnColumnClick(bool value);
  int DateColumn() const { return dateColumn_; }
  void SetDateColumn(int column);
  TDateColumnType DateColumnType() const { return dateColumnType_; }
  void SetDateColumnType(TDateColumnType type);
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int column);
  bool SortDec = false;

  // Column captions; a column whose tag is not 0 stays out of the info tip.
  void SetColumns(const std::vector<std::string>& captions);
  void SetColumnTag(int column, int tag);
  int ColumnTag(int column) const;

  // Appends a row: texts[0] the caption, the rest its sub-items.
  QTreeWidgetItem* AddItem(const std::vector<std::string>& texts);
  static std::string Text(const QTreeWidgetItem* item, int column);

  // Sorts ascending by the column now (pages call it after filling the list).
  void SortByColumn(int column);
  // Sorts again by the current column and direction.
  void AlphaSort();
  // The header click.
  void ColumnClick(int column);
  // The row's visible columns as "caption: text" lines joined by CR LF; empty cells are left out.
  std::string InfoTip(const QTreeWidgetItem* item) const;
  // A page's own hover text for a row, in place of InfoTip.
  std::function<std::string(const QTreeWidgetItem* item)> OnInfoTip;

  // Negative, zero or positive for two rows under the current sort column and direction; 0 when
  // clicking does not sort.
  int Compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;

protected:
  bool viewportEvent(QEvent* event) override;

private:
  void SortNow();

  bool sortOnColumnClick_ = true;
  int dateColumn_ = -1;
  TDateColumnType dateColumnType_ = dctDate;
  int sortColumn_ = 0;
  int lastColumn_ = -1;
  std::vector<int> tags_;
};
