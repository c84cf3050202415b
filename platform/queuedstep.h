#pragma once
// A step that runs as soon as the event loop is free: Arm queues one call of OnStep behind the
// events already waiting (at most one call waits at a time), Disarm drops the waiting one. It
// never waits a time of its own, and a step armed inside an event handler runs after that handler
// has returned, so the loop keeps serving input, painting and timers between two steps.
#include <functional>
#include <memory>

class TQueuedStep {
public:
  TQueuedStep();
  ~TQueuedStep();
  TQueuedStep(const TQueuedStep&) = delete;
  TQueuedStep& operator=(const TQueuedStep&) = delete;

  void Arm();
  void Disarm();
  bool Armed() const { return armed_; }

  // An exception from the handler goes to the application's exception hook. The handler may free
  // the step that runs it.
  std::function<void()> OnStep;

private:
  bool armed_ = false;
  std::unique_ptr<class TQueuedStepImpl> impl_;
  friend class TQueuedStepImpl;
};
