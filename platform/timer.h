#pragma once
// The framework's timer component on the toolkit's event loop: fires OnTimer every Interval
// milliseconds while Enabled. Enabling a running timer does not restart it; disabling and enabling
// again, or changing the interval, starts the interval anew. Timers fire inside nested modal loops.
#include <functional>
#include <memory>

class TTimer {
public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // An exception from the handler goes to the application's exception hook.
  std::function<void()> OnTimer;

private:
  void Restart();
  int interval_ = 1000;
  bool enabled_ = false;
  std::unique_ptr<class TTimerImpl> impl_;
  friend class TTimerImpl;
};
