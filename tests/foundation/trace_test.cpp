/*
 * Checks that one trace line reaches the debug sink, stamped from the replaced clock with a
 * four-digit millisecond field.
 */
#include "foundation/trace.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "platform/debugoutput.h"

TEST(Trace, StampsTheLineWithFourDigitMilliseconds) {
  std::vector<std::string> lines;
  SetDebugOutputSink([&](const std::string& line) { lines.push_back(line); });
  SetNowFunction([] { return EncodeDateTime(2002, 2, 3, 9, 4, 5, 7); });
  Trace("Hallo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[03.02.2002 - 09:04:05.0007] Hallo");
}
