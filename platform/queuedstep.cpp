#include "platform/queuedstep.h"

#include <QMetaObject>
#include <QObject>

#include "platform/application.h"

class TQueuedStepImpl : public QObject {
public:
  explicit TQueuedStepImpl(TQueuedStep* owner) : owner_(owner) {}

  void Queue() {
    const unsigned generation = generation_;
    // Queued on this object: a call still waiting when it goes is dropped with it.
    QMetaObject::invokeMethod(this, [this, generation] { Run(generation); }, Qt::QueuedConnection);
  }

  void Run(unsigned generation) {
    if (!owner_ || generation != generation_ || !owner_->armed_) return;
    owner_->armed_ = false;
    ++generation_;
    // The handler may free its own step; copy it so that it outlives that.
    std::function<void()> handler = owner_->OnStep;
    if (!handler) return;
    running_ = true;
    SafeDispatch(handler);
    running_ = false;
    if (!owner_) deleteLater();
  }

  TQueuedStep* owner_;
  // Counts the calls queued and dropped, so that a call disarmed and armed again runs once.
  unsigned generation_ = 0;
  bool running_ = false;
};

TQueuedStep::TQueuedStep() : impl_(std::make_unique<TQueuedStepImpl>(this)) {}

TQueuedStep::~TQueuedStep() {
  if (impl_->running_) {
    // Freed from inside its own handler: the toolkit object goes once the handler has returned.
    impl_->owner_ = nullptr;
    impl_.release();
  }
}

void TQueuedStep::Arm() {
  if (armed_) return;
  armed_ = true;
  impl_->Queue();
}

void TQueuedStep::Disarm() {
  if (!armed_) return;
  armed_ = false;
  ++impl_->generation_;
}
