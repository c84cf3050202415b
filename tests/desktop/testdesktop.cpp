/*
 * Brings up a private X display, a window manager and, on request, a panel, each as a child
 * process that dies with the test program. Window frames, stacking, focus and the work area are
 * read by running xprop and xwininfo and parsing their text output, and input is sent with xdotool
 * after the program's pending requests have reached the server. Start must run before the
 * application object exists. Stop ends the children in reverse order of starting. The pids at
 * namespace level are the state shared by Start, Stop and the notification-area calls.
 */
#include "tests/desktop/testdesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "tests/support/rununtil.h"

namespace TestDesktop {
namespace {

// Stays non-empty until Start succeeds, so tests skip when Start was never called.
std::string missing = "the desktop was not started";
// Zero means not running; End resets a pid to zero.
pid_t server = 0, windowManager = 0, notificationArea = 0;

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  // Empty folders, as in "/a::/b" or a trailing ':', are skipped rather than read as the current
  // directory.
  while (from <= folders.size()) {
    const size_t to = folders.find(':', from);
    const std::string folder = folders.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return false;
}

// A child that ends with the test program, whatever way that ends. keepFd stays open in it.
pid_t Spawn(const std::vector<std::string>& arguments, int keepFd = -1) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died between fork and prctl, the death signal would never arrive, so the child
  // gives up.
  if (::getppid() != parent) ::_exit(127);
  // The child keeps none of the program's descriptors, such as the pipe's read end, open past
  // exec.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) ::close(fd);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  // Waits up to 100 × 20 ms = 2 s after SIGTERM, then kills and reaps the child.
  for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(20000);
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  pid = 0;
}

// Reaps the child as a side effect when it has already ended.
bool Alive(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

QString Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // After 15 s the tool is killed and the empty result reads downstream as no data: Numbers gives
  // an empty list and ClientOfId gives zeros.
  if (!process.waitForFinished(15000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString Property(const QString& window, const char* name) {
  // An empty window id queries the root window.
  const QStringList where = window.isEmpty() ? QStringList{"-root"} : QStringList{"-id", window};
  return Tool("xprop", where + QStringList{name});
}

QList<qulonglong> Numbers(const QString& text) {
  QList<qulonglong> numbers;
  // Takes the text after '=' or, failing that, after '#'. For example, "_NET_WORKAREA(CARDINAL) =
  // 0, 0, 1024, 744" gives 0,0,1024,744, and "... window id # 0x400007" gives 4194311. Items that
  // do not parse are dropped.
  const int at = text.indexOf('=') >= 0 ? text.indexOf('=') : text.indexOf('#');
  if (at < 0) return numbers;
  for (const QString& item : text.mid(at + 1).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const QString trimmed = item.trimmed().remove("window id # ");
    const qulonglong value = trimmed.startsWith("0x") ? trimmed.mid(2).toULongLong(&ok, 16) : trimmed.toULongLong(&ok);
    if (ok) numbers << value;
  }
  return numbers;
}

QString Id(const QWidget& window) { return QString::number(window.winId()); }

bool WindowManagerRuns() { return Property({}, "_NET_SUPPORTING_WM_CHECK").contains("window id"); }

bool IsDock(qulonglong window) {
  return Property(QString::number(window), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK");
}

// The window's client area on the screen.
QRect ClientOfId(const QString& id) {
  const QString info = Tool("xwininfo", {"-id", id});
  auto field = [&info](const char* name) {
    // A field absent from the output reads as 0.
    const QRegularExpressionMatch m = QRegularExpression(QString(name) + ":\\s*(-?\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  };
  return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

QRect FrameOfId(const QString& id) {
  const QRect client = ClientOfId(id);
  const QList<qulonglong> extents = Numbers(Property(id, "_NET_FRAME_EXTENTS"));  // left, right, top, bottom
  // Without four extents, as for an unframed window, the frame is the client area itself.
  if (extents.size() != 4) return client;
  // Extents come as left, right, top, bottom. A client at 100,100 of 400x300 with extents 1,1,20,4
  // gives a frame at 99,80 of 402x324.
  return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

}  // namespace

const std::string& Missing() { return missing; }

bool Start() {
  // Every tool is checked first, so a missing one is named before any process starts.
  for (const char* program : {"Xvfb", "openbox", "trayer", "xprop", "xwininfo", "xdotool"})
    if (!OnPath(program)) {
      missing = std::string(program) + " is not installed (./setup.sh installs it)";
      return false;
    }
  int pipe[2];
  if (::pipe(pipe) != 0) return false;
  // -displayfd makes Xvfb pick a free display and write its number to the kept descriptor.
  server = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-noreset"},
                 pipe[1]);
  ::close(pipe[1]);
  // The server writes its display number once it takes connections.
  std::string number;
  pollfd wait{pipe[0], POLLIN, 0};
  // Each byte may take up to 30 s. Reading stops at newline, end of file (Xvfb died, since the
  // parent closed its write end) or error.
  while (::poll(&wait, 1, 30000) > 0) {
    char c;
    if (::read(pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(pipe[0]);
  if (number.empty()) {
    missing = "Xvfb did not start";
    End(server);
    return false;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The notification area is the X one, never a session bus's: the same on every machine.
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("WAYLAND_DISPLAY");
  windowManager = Spawn({"openbox", "--sm-disable"});
  // Waits up to 600 × 50 ms = 30 s for openbox to mark the root window.
  for (int i = 0; i < 600 && !WindowManagerRuns(); ++i) ::usleep(50000);
  if (!WindowManagerRuns()) {
    missing = "openbox did not start";
    // Stop also ends the already running server.
    Stop();
    return false;
  }
  missing.clear();
  return true;
}

void Stop() {
  End(notificationArea);
  End(windowManager);
  End(server);
}

bool StartNotificationArea() {
  // A live panel is reused, so repeated calls start only one trayer.
  if (!Alive(notificationArea))
    notificationArea = Spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
                              "24", "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false",
                              "--tint", "0x808080"});
  // The program sees the area, and the screen's available area leaves out the panel's strip.
  return WaitUntil([] {
    // The toolkit's available area must match the window manager's work area and be shorter than
    // the screen, which shows the panel's strut has taken effect.
    QScreen* screen = QGuiApplication::primaryScreen();
    return QSystemTrayIcon::isSystemTrayAvailable() && screen && screen->availableGeometry() == WorkArea() &&
           WorkArea().height() < screen->geometry().height();
  });
}

bool StopNotificationArea() {
  End(notificationArea);
  return WaitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); });
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  return RunUntil(condition, milliseconds);
}

// The program's requests (a pointer grab let go when a menu closed, a window mapped) reach the X
// server before the next input does, as they do before a person's hand moves.
void Sync() {
  // Flushes the program's queued requests before the round trip below.
  QCoreApplication::processEvents();
  if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* connection = x11->connection();
    // The reply cannot arrive before the server has handled every earlier request on this
    // connection. The reply is freed unread and errors are ignored.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
}

void Click(const QPoint& at, int button) {
  Sync();
  // No --sync: with the pointer already there it would wait for a motion that never comes.
  Tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
}

void PressKey(const char* key) {
  Sync();
  Tool("xdotool", {"key", key});
}

QPoint OnScreen(const QWidget& widget, const QPoint& at) {
  // From where the X server has the window: the toolkit's own idea of a top-level window's place
  // may lag behind the window manager's.
  const QWidget& window = *widget.window();
  // The window's client top-left from xwininfo plus the widget's offset inside its top-level
  // window.
  return ClientOfId(Id(window)).topLeft() + widget.mapTo(&window, at);
}

QPoint CentreOf(const QWidget& widget) { return OnScreen(widget, widget.rect().center()); }

QRect FrameOf(const QWidget& window) { return FrameOfId(Id(window)); }

QRect WorkArea() {
  const QList<qulonglong> area = Numbers(Property({}, "_NET_WORKAREA"));
  // Only the first four values are used. Otherwise an empty rect, which contains no frame.
  return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
}

bool IsActive(const QWidget& window) {
  const QList<qulonglong> active = Numbers(Property({}, "_NET_ACTIVE_WINDOW"));
  return !active.isEmpty() && active[0] == window.winId();
}

bool IsOnTop(const QWidget& window) {
  const QList<qulonglong> stacking = Numbers(Property({}, "_NET_CLIENT_LIST_STACKING"));  // bottom first
  const int at = stacking.indexOf(window.winId());
  // A window the manager does not list counts as not on top.
  if (at < 0) return false;
  const QRect frame = FrameOf(window);
  // Windows later in the list stand higher. Docks are skipped, and only a higher window that
  // overlaps the frame counts as covering it.
  for (int i = at + 1; i < stacking.size(); ++i) {
    if (IsDock(stacking[i])) continue;
    if (FrameOfId(QString::number(stacking[i])).intersects(frame)) return false;
  }
  return true;
}

}  // namespace TestDesktop
