#include "platform/timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"
#include "tests/support/rununtil.h"

namespace {

// How long a test waits for its timer's ticks.
constexpr int kWaitMs = 2000;

}  // namespace

TEST(Timer, RepeatsUntilDisabled) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(5);
  timer.OnTimer = [&] {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }, kWaitMs));
  RunUntil([] { return false; }, 50);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.Enabled());
}

TEST(Timer, EnablingARunningTimerDoesNotRestartIt) {
  TTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(150);
  timer.SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  // Re-enabling every few milliseconds must not hold the first tick back: a timer that restarted
  // would never tick. How soon the tick comes after its interval depends on the machine's load.
  while (ticks == 0 && clock.elapsed() < 2000) {
    timer.SetEnabled(true);
    Application->ProcessMessages();
  }
  EXPECT_EQ(ticks, 1);
}

TEST(Timer, DisablingAndEnablingOrANewIntervalStartsTheIntervalAnew) {
  // Each restart comes 200 ms into a 300 ms interval: a timer that kept its old start would fire
  // 100 ms after it. The first tick can only come late under load, never early.
  const std::function<void(TTimer&)> restarts[] = {
      [](TTimer& t) {
        t.SetEnabled(false);
        t.SetEnabled(true);
      },
      [](TTimer& t) { t.SetInterval(301); },
  };
  for (const auto& restart : restarts) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(300);
    timer.SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    RunUntil([&] { return clock.elapsed() >= 200; }, kWaitMs);
    if (ticks != 0) GTEST_SKIP() << "the machine is too busy to time this";
    restart(timer);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    ASSERT_TRUE(RunUntil([&] { return ticks > 0; }, kWaitMs));
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(sinceRestart.elapsed(), 280);
  }
}

TEST(Timer, FiresInsideAModalLoopAndMayFreeItself) {
  TModalHooks::SetStrict(false);  // this form runs its real loop
  TForm form("TFormWaiting");
  auto timer = std::make_unique<TTimer>();
  int ticks = 0;
  timer->SetInterval(10);
  timer->OnTimer = [&] {
    if (++ticks == 2) {
      timer.reset();  // a handler freeing its own timer
      form.SetModalResult(mrOk);
    }
  };
  timer->SetEnabled(true);
  QTimer::singleShot(3000, &form, [&] { form.SetModalResult(mrAbort); });  // a guard, never a wait
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(ticks, 2);
}

TEST(Timer, AnExceptionInTheHandlerGoesToTheApplicationHook) {
  int caught = 0;
  Application->OnException = [&](std::exception_ptr) { ++caught; };
  TTimer timer;
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(RunUntil([&] { return caught == 1; }, kWaitMs));
}
