/*
 * Checks that a data collection built from a program folder derives its db and temp folders,
 * creates them, and starts offline with zero error code and a fixed base date.
 */
#include "foundation/datacollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The pid and name make each caller's folder distinct; an old folder is wiped first.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("qv_dc_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(DataCollectionTest, DirectoriesBesideTheProgram) {
  fs::path dir = FreshDir("paths");
  // The trailing slash is passed in but ProgramDir comes back without it.
  TDataCollection collection(dir.string() + "/");
  EXPECT_EQ(collection.ProgramDir, dir.string());
  EXPECT_EQ(collection.DataDir, dir.string() + "/db");
  EXPECT_EQ(collection.TempDir, dir.string() + "/temp");
  EXPECT_TRUE(fs::is_directory(collection.DataDir));
  EXPECT_TRUE(fs::is_directory(collection.TempDir));
  EXPECT_FALSE(collection.Online);
  EXPECT_EQ(collection.PayboxErrorCode, 0);
  EXPECT_EQ(collection.BaseDate, EncodeDate(2002, 1, 1));
  fs::remove_all(dir);

  // The running program's own directory: the test program's.
  char exe[4096] = {};
  // readlink writes no terminating null; the zeroed buffer and size minus one keep exe terminated.
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(ProgramDirectory(), fs::path(exe).parent_path().string());
}

}  // namespace
