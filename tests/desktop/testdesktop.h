#pragma once
// A real desktop for the tests that need a window manager: an X server of its own (Xvfb on a free
// display), openbox managing it and, on request, a notification area (trayer, a panel at the
// bottom edge that reserves its strip of the screen). Placement, stacking and focus are read back
// from the X server and the window manager, not from the toolkit's own idea of them; input goes
// through the X server as a person's would (xdotool).
#include <QPoint>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace TestDesktop {

// Starts the X server and the window manager and points the toolkit at them (DISPLAY,
// QT_QPA_PLATFORM=xcb); before the application object exists. False, with Missing() saying why,
// when they cannot be started.
bool Start();
void Stop();
// Why there is no desktop ("" when there is one).
const std::string& Missing();

// The notification area; each waits until the toolkit sees it come or go (false: it did not).
bool StartNotificationArea();
bool StopNotificationArea();

// Runs the event loop until the condition holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000);

// Input through the X server.
void Click(const QPoint& at, int button = 1);
void PressKey(const char* key);
// A point of a widget (its own coordinates) on the screen, and the widget's centre.
QPoint OnScreen(const QWidget& widget, const QPoint& at);
QPoint CentreOf(const QWidget& widget);

// What the X server and the window manager say of a top-level window.
QRect FrameOf(const QWidget& window);  // the window manager's frame around it
QRect WorkArea();                      // the screen without the panels' strips
bool IsActive(const QWidget& window);  // the window manager's active window
// Nothing but docks (the panel) stands above it.
bool IsOnTop(const QWidget& window);

}  // namespace TestDesktop
