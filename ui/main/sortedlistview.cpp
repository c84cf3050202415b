/*
 * Sorting and hover texts for the report list. Single pairs are compared through CompareSortTexts
 * (Compare). SortNow uses precomputed keys that follow the same order: empty first, then dates
 * when both cells read as dates, otherwise German collation. SortNow takes every row out of the
 * tree, sorts the rows stably and puts them back, restoring the current item and the selection.
 * Header clicks arrive through ColumnClick, which flips the direction when the same column is
 * clicked again. Tool-tip events are answered in viewportEvent.
 */
#include "ui/main/sortedlistview.h"

#include <QCollator>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "platform/dateformat.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"

namespace {

// dctDateTime needs a full date and time. A yearless text that does not read alone is tried again
// with "2000" appended. Any date read under dctDateWithoutYear is moved to 2000, so only month and
// day decide the order.
bool ReadDate(const std::string& text, TDateColumnType type, TDateTime& value) {
  if (type == dctDateTime) return TryStrToDateTime(text, value);
  // A day without its year ("29.02.") is read in a leap year, where every such day exists.
  if (!TryStrToDate(text, value) && (type != dctDateWithoutYear || !TryStrToDate(text + "2000", value))) return false;
  if (type == dctDateWithoutYear) {
    int year, month, day;
    DecodeDate(value, year, month, day);
    // 2000 is a leap year: 29.02. stays a valid day.
    value = EncodeDate(2000, month, day);
  }
  return true;
}

const QCollator& TextCollator() {
  // Built on first use and shared by every comparison and sort key.
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::German, QLocale::Germany)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

int CompareText(const std::string& s1, const std::string& s2) {
  int result = TextCollator().compare(ToQString(s1), ToQString(s2));
  // Collator results are narrowed to -1, 0 or 1.
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

}  // namespace

int CompareSortTexts(const std::string& s1, const std::string& s2, bool isDateColumn,
                     TDateColumnType dateType) {
  // Example: "" against "abc" gives -1, "abc" against "" gives 1, and two empty strings give 0.
  if (s1.empty() || s2.empty()) return s1.empty() == s2.empty() ? 0 : s1.empty() ? -1 : 1;
  if (isDateColumn) {
    TDateTime d1, d2;
    // Dates decide only when both cells read; one unreadable cell sends the pair to the text
    // comparison.
    if (ReadDate(s1, dateType, d1) && ReadDate(s2, dateType, d2)) return d1 < d2 ? -1 : d1 > d2 ? 1 : 0;
  }
  return CompareText(s1, s2);
}

TSortedListView::TSortedListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  // Once items have a style sheet rule, a selected row needs its own: without it the row is drawn
  // pale with the selection's white text, so what it holds cannot be read.
  setStyleSheet("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
                "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
  header()->setSectionsClickable(true);
  OnSignal(header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
}

void TSortedListView::SetSortOnColumnClick(bool value) {
  // The setters repaint only on a change, and none of them sorts again.
  if (value == sortOnColumnClick_) return;
  sortOnColumnClick_ = value;
  viewport()->update();
}

void TSortedListView::SetDateColumn(int column) {
  if (column == dateColumn_) return;
  dateColumn_ = column;
  viewport()->update();
}

void TSortedListView::SetDateColumnType(TDateColumnType type) {
  if (type == dateColumnType_) return;
  dateColumnType_ = type;
  viewport()->update();
}

void TSortedListView::SetSortColumn(int column) {
  if (column == sortColumn_) return;
  sortColumn_ = column;
  viewport()->update();
}

void TSortedListView::SetColumns(const std::vector<std::string>& captions) {
  QStringList labels;
  for (const auto& caption : captions) labels << ToQString(caption);
  setColumnCount(static_cast<int>(captions.size()));
  setHeaderLabels(labels);
  // Resets every column tag to 0, so tags must be set after the captions.
  tags_.assign(captions.size(), 0);
}

void TSortedListView::SetColumnTag(int column, int tag) {
  if (column < 0) return;
  // A tag for a column past the captions grows the list with zeros; negative columns are ignored.
  if (static_cast<size_t>(column) >= tags_.size()) tags_.resize(column + 1, 0);
  tags_[column] = tag;
}

int TSortedListView::ColumnTag(int column) const {
  return column >= 0 && static_cast<size_t>(column) < tags_.size() ? tags_[column] : 0;
}

QTreeWidgetItem* TSortedListView::AddItem(const std::vector<std::string>& texts) {
  auto* item = new QTreeWidgetItem(this);
  for (size_t i = 0; i < texts.size(); ++i) item->setText(static_cast<int>(i), ToQString(texts[i]));
  return item;
}

std::string TSortedListView::Text(const QTreeWidgetItem* item, int column) {
  // A missing item, or a column beyond the row's texts, reads as empty.
  return item && column < item->columnCount() ? FromQString(item->text(column)) : std::string();
}

int TSortedListView::Compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const {
  // With sorting off, all rows compare equal.
  if (!sortOnColumnClick_) return 0;
  int result = CompareSortTexts(Text(a, sortColumn_), Text(b, sortColumn_), sortColumn_ == dateColumn_,
                                dateColumnType_);
  return SortDec ? -result : result;
}

namespace {

// A cell's sort key, computed once per row and sort: the collation key of its text and, in the
// date column, its date when it reads as one.
struct TSortKey {
  bool empty = true;
  bool isDate = false;
  TDateTime date = 0;
  std::optional<QCollatorSortKey> text;
};

}  // namespace

void TSortedListView::SortNow() {
  if (!sortOnColumnClick_) return;
  // The current item and the selection are saved first, because the rows leave the tree next.
  QTreeWidgetItem* current = currentItem();
  QList<QTreeWidgetItem*> selected = selectedItems();
  QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
  const bool dates = sortColumn_ == dateColumn_;
  const QCollator& collator = TextCollator();
  struct TKeyed {
    QTreeWidgetItem* row;
    TSortKey key;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(rows.size());
  // cells keeps each text alive beside keyed, in the same order, for the collation pass.
  std::vector<QString> cells;
  cells.reserve(rows.size());
  // Collation keys are dear: a date column whose cells all read as dates never needs them.
  bool allDates = dates;
  for (QTreeWidgetItem* row : rows) {
    // A row with fewer columns than the sort column counts as empty.
    const QString& cell = cells.emplace_back(sortColumn_ < row->columnCount() ? row->text(sortColumn_) : QString());
    TSortKey key{cell.isEmpty(), false, 0, {}};
    if (!key.empty && dates) key.isDate = ReadDate(FromQString(cell), dateColumnType_, key.date);
    if (!key.empty && !key.isDate) allDates = false;
    keyed.push_back({row, std::move(key)});
  }
  // Either every text key is built or none is. With allDates true, every non-empty cell is a date,
  // so the comparator never reaches a missing text key.
  if (!allDates)
    for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i].key.text = collator.sortKey(cells[i]);
  const int sign = SortDec ? -1 : 1;
  // stable_sort keeps equal rows in their previous order. Because sign reverses the whole result,
  // empty cells come first ascending and last descending.
  std::stable_sort(keyed.begin(), keyed.end(), [sign](const TKeyed& a, const TKeyed& b) {
    int result;
    if (a.key.empty || b.key.empty)
      result = a.key.empty == b.key.empty ? 0 : a.key.empty ? -1 : 1;
    else if (a.key.isDate && b.key.isDate)
      result = a.key.date < b.key.date ? -1 : a.key.date > b.key.date ? 1 : 0;
    else
      result = a.key.text->compare(*b.key.text);
    return sign * result < 0;
  });
  rows.clear();
  for (const TKeyed& k : keyed) rows.append(k.row);
  addTopLevelItems(rows);
  // NoUpdate restores the current item without disturbing the selection that is set again next.
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (auto* row : selected) row->setSelected(true);
}

void TSortedListView::AlphaSort() { SortNow(); }

void TSortedListView::SortByColumn(int column) {
  // Resets to ascending and records the column, so a later click on the same header reverses the
  // order.
  sortColumn_ = column;
  SortDec = false;
  SortNow();
  lastColumn_ = column;
}

void TSortedListView::ColumnClick(int column) {
  if (!sortOnColumnClick_) return;
  // Example: with lastColumn_ 1, clicking column 2 sorts ascending, clicking 2 again sorts
  // descending, and a third click sorts ascending again.
  SortDec = column == lastColumn_ ? !SortDec : false;
  sortColumn_ = column;
  SortNow();
  lastColumn_ = sortColumn_;
}

std::string TSortedListView::InfoTip(const QTreeWidgetItem* item) const {
  if (!item) return {};
  std::string tip;
  for (int column = 0; column < columnCount(); ++column) {
    std::string text = Text(item, column);
    // Empty cells and columns with a non-zero tag stay out.
    if (text.empty() || ColumnTag(column) != 0) continue;
    tip += FromQString(headerItem()->text(column)) + ": " + text + "\r\n";
  }
  // Drops the trailing CR LF.
  if (tip.size() >= 2) tip.resize(tip.size() - 2);
  return tip;
}

bool TSortedListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = itemAt(help->pos());
    // When OnInfoTip is set it replaces InfoTip, and it is not called over empty space, where the
    // tip is hidden. The event is consumed either way, so the view's own item tips never show.
    std::string tip = OnInfoTip ? (item ? OnInfoTip(item) : std::string()) : InfoTip(item);
    if (tip.empty()) {
      QToolTip::hideText();
    } else {
      QString text = ToQString(tip);
      text.replace("\r\n", "\n");
      QToolTip::showText(help->globalPos(), PlainToolTip(text), viewport());
    }
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}
