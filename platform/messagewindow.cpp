/*
 * Emulates window handles with a process-wide registry that maps each handle to a QObject, which
 * hands messages to its owner's WndProc through SafeDispatch. PostMessage queues a custom event on
 * that object while holding the registry lock, and Qt delivers it later on the object's thread.
 * SendMessage looks the object up and calls the window procedure directly. A window removes its
 * handle from the registry before deleting the object, so once the destructor has run no new
 * message can reach it.
 */
#include "platform/messagewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <mutex>
#include <unordered_map>

#include "platform/application.h"

namespace {

// Registered once, so that event() can tell these messages from Qt's own events.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
  MessageEvent(UINT msg, WPARAM w, LPARAM l) : QEvent(kMessageEvent), message{msg, w, l, 0} {}
  TMessage message;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<HWND, class TMessageWindowDispatch*> windows;
  // Handles start at 0x10000 and grow by 4, so no window ever gets the handle 0.
  HWND next = 0x10000;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

}  // namespace

class TMessageWindowDispatch : public QObject {
public:
  explicit TMessageWindowDispatch(TMessageWindow* owner) : owner_(owner) {}

  void Deliver(TMessage& message) {
    SafeDispatch([&] { owner_->WndProc(message); });
  }

protected:
  bool event(QEvent* e) override {
    if (e->type() != kMessageEvent) return QObject::event(e);
    Deliver(static_cast<MessageEvent*>(e)->message);
    return true;
  }

private:
  TMessageWindow* owner_;
};

TMessageWindow::TMessageWindow() : dispatch_(std::make_unique<TMessageWindowDispatch>(this)) {
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  handle_ = r.next;
  r.next += 4;  // handles are never used twice in one run
  r.windows[handle_] = dispatch_.get();
}

TMessageWindow::~TMessageWindow() {
  {
    Registry& r = Windows();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.windows.erase(handle_);
  }
  // Deleting the dispatch object drops the messages still waiting for it.
  dispatch_.reset();
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(window);
  if (it == r.windows.end()) return false;
  QCoreApplication::postEvent(it->second, new MessageEvent(msg, wParam, lParam));
  return true;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessageWindowDispatch* target = nullptr;
  {
    Registry& r = Windows();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(window);
    // The lock is released before delivery, so a WndProc that posts or sends another message does
    // not block on the registry mutex.
    if (it == r.windows.end()) return 0;
    target = it->second;
  }
  TMessage message{msg, wParam, lParam, 0};
  target->Deliver(message);
  return message.Result;
}
