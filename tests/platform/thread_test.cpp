/*
 * Tests TThread through TBodyThread, which runs a stored function as its Execute body. The thread
 * is created suspended and must be resumed. Its destructor waits for the body to end, so deleting
 * a running thread blocks until it has finished. Synchronize and the end handling depend on the
 * user-interface thread serving queued calls, which happens inside WaitFor or while the tests pump
 * events with RunUntil or ProcessMessages.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "tests/support/rununtil.h"

namespace {

// How long a test waits for the thread's end (generous: the machine may be busy).
constexpr int kWaitMs = 10000;

// Runs its body on its own thread; the body may synchronise.
class TBodyThread : public TThread {
public:
  // The optional flag is set on destruction so a test can see a FreeOnTerminate thread being
  // deleted after it gave up its pointer.
  explicit TBodyThread(std::function<void(TBodyThread&)> body, bool* deleted = nullptr)
      : TThread(true), body_(std::move(body)), deleted_(deleted) {}
  ~TBodyThread() override {
    // The wait happens here, before body_ is destroyed, so the stored function is never destroyed
    // while it is still running.
    WaitFor();
    if (deleted_) *deleted_ = true;
  }
  using TThread::Synchronize;

protected:
  void Execute() override { body_(*this); }

private:
  std::function<void(TBodyThread&)> body_;
  bool* deleted_;
};

}  // namespace

TEST(Thread, SynchronizeRunsOnTheUserInterfaceThreadAndPassesExceptionsBack) {
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<bool> onUiThread;
  std::string caught;
  std::atomic<bool> executeOnOwnThread{false};
  TBodyThread thread([&](TBodyThread& self) {
    // The flag is atomic because the worker writes it and the main thread reads it after WaitFor.
    executeOnOwnThread = std::this_thread::get_id() != ui && !IsMainThread();
    self.Synchronize([&] { onUiThread.push_back(std::this_thread::get_id() == ui && IsMainThread()); });
    try {
      self.Synchronize([] { throw std::runtime_error("kaputt"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  });
  EXPECT_FALSE(thread.Finished());  // created suspended
  thread.Resume();
  thread.WaitFor();  // serves the synchronised calls meanwhile
  EXPECT_TRUE(thread.Finished());
  EXPECT_TRUE(executeOnOwnThread);
  EXPECT_EQ(onUiThread, std::vector<bool>{true});
  EXPECT_EQ(caught, "kaputt");
}

TEST(Thread, FreeOnTerminateDeletesOnTheUserInterfaceThreadAfterOnTerminate) {
  bool deleted = false;
  std::vector<std::string> order;
  auto* thread = new TBodyThread([](TBodyThread&) {}, &deleted);
  thread->FreeOnTerminate = true;
  // The handler records whether deletion had already happened when it ran. The expected
  // "terminate" shows that OnTerminate came first.
  thread->OnTerminate = [&] { order.push_back(deleted ? "deleted" : "terminate"); };
  thread->Resume();
  // RunUntil pumps events, and the deletion needs that because it runs on the user-interface
  // thread.
  ASSERT_TRUE(RunUntil([&] { return deleted; }, kWaitMs));
  EXPECT_EQ(order, std::vector<std::string>{"terminate"});
}

TEST(Thread, AnExceptionLeavingExecuteReachesTheApplicationHook) {
  std::string reported;
  Application->OnException = [&](std::exception_ptr error) { reported = ExceptionText(error); };
  bool deleted = false;
  auto* thread = new TBodyThread([](TBodyThread&) { throw std::runtime_error("im Thread"); }, &deleted);
  thread->FreeOnTerminate = true;
  thread->Resume();
  // The hook receives the exception thrown from Execute, and the thread is still freed afterwards.
  ASSERT_TRUE(RunUntil([&] { return deleted; }, kWaitMs));
  EXPECT_NE(reported.find("im Thread"), std::string::npos) << reported;
}

TEST(Thread, DeletingARunningThreadWaitsForItsEnd) {
  std::atomic<bool> release{false};
  bool deleted = false;
  auto* thread = new TBodyThread(
      [&](TBodyThread& self) {
        while (!self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This call reaches the user-interface thread only while delete is waiting in the
        // destructor, so release being true proves that the wait served it.
        self.Synchronize([&] { release = true; });
      },
      &deleted);
  thread->Resume();
  thread->Terminate();
  delete thread;
  EXPECT_TRUE(release);
  EXPECT_TRUE(deleted);
  // The end notice of the deleted thread finds nothing to do.
  Application->ProcessMessages();
}
