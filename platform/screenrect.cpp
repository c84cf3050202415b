#include "platform/screenrect.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// The window's origin is translated into the root window of the first screen, and its size is
// taken from its geometry. Both requests are sent before either reply is awaited. Each reply is
// allocated by xcb and freed with free. A missing reply yields the empty rect.
QRect ScreenRectOf(const QWidget& window) {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window.windowHandle() || !window.isVisible()) return {};
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
  if (!screen) return {};
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto where = xcb_translate_coordinates(connection, id, screen->root, 0, 0);
  const auto size = xcb_get_geometry(connection, id);
  const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
      xcb_translate_coordinates_reply(connection, where, nullptr), &std::free);
  const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> extent(
      xcb_get_geometry_reply(connection, size, nullptr), &std::free);
  if (!at || !extent) return {};
  return QRect(at->dst_x, at->dst_y, extent->width, extent->height);
}

QRect ScreenFrameOf(const QWidget& window) {
  const QRect client = ScreenRectOf(window);
  // A non-empty client rect implies that ScreenRectOf found a window handle, so the frame margins
  // can be read from it.
  if (client.isEmpty()) return window.frameGeometry();
  return client.marginsAdded(window.windowHandle()->frameMargins());
}
