#pragma once
// Where a window lies on the screen, as the window system says. The toolkit keeps its own idea of
// a top-level window's place, which for a window another program embeds (the tray icon inside a
// notification area) is its place inside that program's window, not on the screen, and which
// for a window just shown can lag behind what the window manager made of it.
#include <QRect>

class QWidget;

// The window's client area in screen coordinates; empty where the window system does not say
// (not shown, or a window system that keeps its windows' places to itself).
QRect ScreenRectOf(const QWidget& window);
// The same with the window manager's frame around it; the toolkit's frame geometry where the
// window system does not say.
QRect ScreenFrameOf(const QWidget& window);
