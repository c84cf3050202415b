#pragma once
// Where a dialog stands and what it belongs to. A dialog belongs to the window the user works in:
// the window manager keeps it above that window, and its frame stands centred over it (over the
// screen's available area when no window of the program is shown, or when the dialog is one that
// opens in the screen's centre), wholly inside the available area.
//
// The frame is known only once the window manager has framed the window, and window managers map
// and frame in their own order: a dialog is placed when it is shown (its size final, the frame
// guessed from a framed window of the program) and again as soon as the frame it really got is
// known. Qt alone centres a dialog with a guessed frame and clamps the spot as if it were the
// client area's, so that a dialog may stand a title bar off centre, or with its title bar above
// the screen, where it cannot be grabbed.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The client area's top left for a window of the given client size and frame: the whole frame
// centred over around, then moved inside area (its top left corner wins when it does not fit).
QPoint CentredClientPosition(const QRect& area, const QRect& around, const QSize& client, const QMargins& frame);

// The program's main window (null: none). WorkingWindow falls back on it while it is shown.
void SetMainWindow(QWidget* window);

// The window the user works in: the program's active window (never a menu, a tip or a window that
// takes no focus), else the modal dialog on top, else the main window while it is shown; null when
// none of them is shown. except (the dialog about to open) is never the answer.
QWidget* WorkingWindow(const QWidget* except = nullptr);

// For a dialog in its show event (created, not yet mapped, its size final): it becomes a dialog of
// the working window, stands centred over that window (or over the screen with onScreen, or when
// none is shown), is placed again once the window manager has framed it, and is raised and
// activated.
void ShowOverWorkingWindow(QWidget& dialog, bool onScreen = false);

// True while a dialog shown through ShowOverWorkingWindow may still be moved to its place: until
// its frame is known and it stands where it belongs, or a moment after it was first exposed.
bool PlacementPending(const QWidget& dialog);
