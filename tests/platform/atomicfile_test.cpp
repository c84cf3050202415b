// Stamps of files: whether a stamp can vouch for the file on its own, and the stamp of the file
// an atomic write made.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "atomicfile_test.XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    path_ = (fs::path(dir_) / "f").string();
  }
  void TearDown() override {
    SetFileClockForTests(nullptr);
    fs::remove_all(dir_);
  }
  std::string dir_, path_;
};

TEST_F(AtomicFileTest, AStampTakenBeforeTheClockLeftItsTickMayMissChanges) {
  TFileStamp written;
  ASSERT_TRUE(WriteFileAtomically(path_, "abc", 0600, nullptr, &written));
  TFileStamp now;
  ASSERT_TRUE(StampOfFile(path_, now));
  EXPECT_EQ(written, now);  // the file the write made, as the path names it
  EXPECT_EQ(written.Mode, 0600u);
  if (written.StatusChanged % 1000000000LL == 0) GTEST_SKIP() << "a file time on a whole second";

  constexpr long long Millisecond = 1000000;
  const struct {
    long long ClockAfterChange;
    bool MayMiss;
  } cases[] = {{-5 * Millisecond, true}, {0, true}, {1 * Millisecond, true}, {1000 * Millisecond, false}};
  for (const auto& c : cases) {
    const long long clock = now.StatusChanged + c.ClockAfterChange;
    SetFileClockForTests([clock] { return clock; });
    TFileStamp stamp;
    ASSERT_TRUE(StampOfFile(path_, stamp));
    EXPECT_EQ(stamp.MayMissChanges, c.MayMiss) << c.ClockAfterChange;
    EXPECT_EQ(stamp, now);  // whatever it may miss, it is the same stamp
  }
}

}  // namespace
