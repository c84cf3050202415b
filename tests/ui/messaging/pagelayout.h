// Checks that a page laid out in the area the main window gives it shows every control whole and
// that no two controls cover each other.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <utility>
#include <vector>

#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"

// The page area of the main window at its designed size (640 x 460).
inline constexpr QSize DesignedPageArea(636, 334);

// The controls a user reads or clicks, with their rectangles in page coordinates. A control
// inside another one (the line edit of a date picker) is left to its owner.
inline std::vector<std::pair<QWidget*, QRect>> VisibleControls(QWidget* page) {
  const auto isControl = [](const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const TGlimButton2*>(w);
  };
  std::vector<std::pair<QWidget*, QRect>> controls;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page) || !isControl(w)) continue;
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != page && !inner; p = p->parentWidget()) inner = isControl(p);
    if (!inner) controls.emplace_back(w, QRect(w->mapTo(page, QPoint(0, 0)), w->size()));
  }
  return controls;
}

inline std::string DescribeControl(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return FromQString(label->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return FromQString(button->text());
  return w->metaObject()->className();
}

// The page, shown at the given size, keeps that size (a page needing more room would be squeezed,
// its rows covering each other), every control lies inside its margins, captions are not cut and
// no two controls overlap. `ignore` names controls that lie over others by design.
inline void ExpectControlsFit(QWidget& page, QSize area, const std::vector<const QWidget*>& ignore = {}) {
  page.resize(area);
  page.show();
  QApplication::processEvents();
  page.layout()->activate();
  EXPECT_EQ(page.size(), area) << "the page needs more room than the window gives it";

  const QRect inside = page.rect().marginsRemoved(page.layout()->contentsMargins());
  std::vector<std::pair<QWidget*, QRect>> controls;
  for (const auto& control : VisibleControls(&page))
    if (std::find(ignore.begin(), ignore.end(), control.first) == ignore.end()) controls.push_back(control);
  for (const auto& [w, rect] : controls) {
    SCOPED_TRACE(DescribeControl(w));
    EXPECT_TRUE(inside.contains(rect));
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
      EXPECT_GE(w->width(), w->sizeHint().width());
      EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
          << DescribeControl(controls[i].first) << " covers " << DescribeControl(controls[j].first);
}
