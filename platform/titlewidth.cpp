#include "platform/titlewidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

namespace {
// The window's icon on the left and its close, maximise and minimise buttons on the right.
constexpr int kTitleBarDecoration = 120;
}  // namespace

int TitleWidth(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarDecoration;
}

void KeepTitleWhole(QWidget& window) {
  const int needed = TitleWidth(window.windowTitle());
  // A message box sizes itself to its text when shown: it is held open by a spacer in its grid.
  if (auto* box = qobject_cast<QMessageBox*>(&window)) {
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
      grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                    grid->columnCount());
    return;
  }
  window.setMinimumWidth(std::max(window.minimumWidth(), needed));
  if (window.width() < needed) window.resize(needed, window.height());
}
