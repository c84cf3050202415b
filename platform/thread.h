#pragma once
// The framework's thread class. Execute runs on a thread of its own; Synchronize runs a call on
// the user-interface thread (the one that runs the message loop) and waits for it, so that windows,
// message boxes, sockets and timers are only ever touched there.
//
// Lifetime: a thread created suspended starts with Resume. After Execute has returned, OnTerminate
// runs on the user-interface thread, and then, with FreeOnTerminate, the object deletes itself
// there. Deleting a thread that still runs waits for Execute to end (the message loop keeps
// running meanwhile, so its Synchronize calls are served).
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TThread {
public:
  explicit TThread(bool createSuspended);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a suspended thread; later calls do nothing.
  void Resume();
  // Asks Execute to end; Execute looks at Terminated() itself.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Execute has returned.
  bool Finished() const { return finished_; }
  // Waits until Execute has returned; on the user-interface thread the message loop runs meanwhile.
  void WaitFor();

  bool FreeOnTerminate = false;
  std::function<void()> OnTerminate;

protected:
  // An exception that leaves Execute goes to the application's exception hook.
  virtual void Execute() = 0;
  // Runs call on the user-interface thread and waits for it (called there, it runs at once). An
  // exception of call is raised again here.
  void Synchronize(const std::function<void()>& call);

private:
  void Run();
  void Ended();

  std::thread thread_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  // Shared with the end notice posted to the user-interface thread: false once the object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the caller runs on the user-interface thread.
bool IsMainThread();
