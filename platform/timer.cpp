#include "platform/timer.h"

#include <QObject>
#include <QTimer>

#include "platform/application.h"

class TTimerImpl : public QObject {
public:
  explicit TTimerImpl(TTimer* owner) : owner_(owner) {
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
  }

  void Fire() {
    if (!owner_) return;
    // The handler may free its own timer; copy it so that it outlives that.
    std::function<void()> handler = owner_->OnTimer;
    if (!handler) return;
    firing_ = true;
    SafeDispatch(handler);
    firing_ = false;
    if (!owner_) deleteLater();
  }

  QTimer timer_;
  TTimer* owner_;
  bool firing_ = false;
};

TTimer::TTimer() : impl_(std::make_unique<TTimerImpl>(this)) {}

TTimer::~TTimer() {
  impl_->timer_.stop();
  if (impl_->firing_) {
    // Freed from inside its own handler: the toolkit object goes once the handler has returned.
    impl_->owner_ = nullptr;
    impl_.release();
  }
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  impl_->timer_.stop();
  if (enabled_ && interval_ > 0) impl_->timer_.start(interval_);
}
