#include "platform/queuedstep.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/application.h"
#include "tests/support/rununtil.h"

namespace {

TEST(QueuedStep, RunsOnceAfterTheArmingCodeReturnedAndDisarmDropsIt) {
  TQueuedStep step;
  int runs = 0;
  bool armerDone = false;
  std::vector<bool> armerDoneAtRun;
  step.OnStep = [&] {
    armerDoneAtRun.push_back(armerDone);
    // Armed again from its own handler: runs in a later turn of the loop, never inside this one.
    if (++runs < 3) {
      armerDone = false;
      step.Arm();
      armerDone = true;
    }
  };
  step.Arm();
  step.Arm();  // one call waits at a time
  armerDone = true;
  EXPECT_TRUE(RunUntil([&] { return runs == 3; }));
  Application->ProcessMessages();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(armerDoneAtRun, (std::vector<bool>{true, true, true}));

  step.Arm();
  step.Disarm();
  EXPECT_FALSE(step.Armed());
  step.Arm();  // armed anew: runs once, the dropped call does not come back
  EXPECT_TRUE(RunUntil([&] { return runs == 4; }));
  Application->ProcessMessages();
  EXPECT_EQ(runs, 4);
}

TEST(QueuedStep, MayBeFreedByItsHandlerAndReportsItsException) {
  auto step = std::make_unique<TQueuedStep>();
  bool ran = false;
  step->OnStep = [&] {
    step.reset();
    ran = true;
  };
  step->Arm();
  EXPECT_TRUE(RunUntil([&] { return ran; }));

  int caught = 0;
  Application->OnException = [&](std::exception_ptr) { ++caught; };
  TQueuedStep failing;
  failing.OnStep = [] { throw std::runtime_error("step failed"); };
  failing.Arm();
  EXPECT_TRUE(RunUntil([&] { return caught == 1; }));

  // A step that goes while its call waits is never run.
  auto gone = std::make_unique<TQueuedStep>();
  bool goneRan = false;
  gone->OnStep = [&] { goneRan = true; };
  gone->Arm();
  gone.reset();
  Application->ProcessMessages();
  EXPECT_FALSE(goneRan);
}

}  // namespace
