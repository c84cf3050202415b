/*
 * Runs Execute on its own std::thread; when Execute returns, Run posts a queued call to the main
 * thread that hands any escaped exception to SafeDispatch and then runs Ended. The shared alive_
 * flag, cleared first thing in the destructor, lets that call skip Ended once the object is gone.
 */
#include "platform/thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <exception>

#include "platform/application.h"

bool IsMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object every thread counts as the main one, so Synchronize then runs
  // its call directly.
  return !app || QThread::currentThread() == app->thread();
}

TThread::TThread(bool createSuspended) {
  if (!createSuspended) Resume();
}

TThread::~TThread() {
  *alive_ = false;
  if (thread_.joinable()) {
    WaitFor();
    thread_.join();
  }
}

void TThread::Resume() {
  // Because of exchange, a second Resume, even from another thread, sees true and returns, so only
  // one std::thread is ever started.
  if (started_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

void TThread::WaitFor() {
  if (!started_) return;
  while (!finished_) {
    if (IsMainThread() && Application)
      Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TThread::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  std::exception_ptr error;
  // The lambda can capture error by reference because the blocking connection returns only after
  // the main thread has run it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        try {
          call();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void TThread::Run() {
  std::exception_ptr error;
  try {
    Execute();
  } catch (...) {
    error = std::current_exception();
  }
  std::shared_ptr<bool> alive = alive_;
  // From here on the object may be deleted by its owner at any moment: only the copies are used.
  finished_ = true;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        app,
        [this, alive, error] {
          if (error) SafeDispatch([&] { std::rethrow_exception(error); });
          if (*alive) Ended();
        },
        Qt::QueuedConnection);
  }
}

void TThread::Ended() {
  std::shared_ptr<bool> alive = alive_;
  if (OnTerminate) SafeDispatch(OnTerminate);
  // OnTerminate may have deleted the object itself.
  if (*alive && FreeOnTerminate) delete this;
}
