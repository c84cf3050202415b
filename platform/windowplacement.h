#pragma once
// Where a dialog first stands. Qt centres a dialog over its owner, or over the screen when it has
// none, but it clamps the spot as if it were the client area's: a dialog whose centred place would
// reach above the screen's top (an owner that is hidden, small or at the top) gets its client area
// at the top edge and the window manager's title bar above the screen, where it cannot be grabbed.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The client area's top left for a window of the given client size and frame: the whole frame
// centred over around, then moved inside area (its top left corner wins when it does not fit).
QPoint CentredClientPosition(const QRect& area, const QRect& around, const QSize& client, const QMargins& frame);

// Places a window that is about to be shown for the first time: centred over its owner's window
// when that is shown, else over the available area of the owner's (or the primary) screen, and
// whole inside that area with the frame the window manager puts around the program's windows.
void PlaceCentred(QWidget& window);
