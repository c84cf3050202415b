#pragma once
// Hidden message windows on the toolkit's event loop, in place of the Windows ones: a window has a
// handle, messages are posted to the handle and handed to the window procedure on the UI thread,
// first in first out. A message posted to a handle whose window is gone is dropped.
#include <cstdint>
#include <memory>

using HWND = std::uintptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

class TMessageWindow {
public:
  TMessageWindow();
  virtual ~TMessageWindow();
  TMessageWindow(const TMessageWindow&) = delete;
  TMessageWindow& operator=(const TMessageWindow&) = delete;

  HWND Handle() const { return handle_; }

protected:
  // Runs on the UI thread. An exception thrown here goes to the application's exception hook,
  // never into the event loop.
  virtual void WndProc(TMessage& message) = 0;

private:
  friend class TMessageWindowDispatch;
  HWND handle_ = 0;
  std::unique_ptr<class TMessageWindowDispatch> dispatch_;
};

// Thread-safe. False when no window has the handle (the message is then dropped).
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window procedure at once on the calling (UI) thread and returns its result; 0 when
// no window has the handle.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
