/*
 * Checks the machine identifier: the 36-character text MakeGuidString builds, that building it
 * leaves the process-wide rand sequence alone, and that GetComputerGuid stores its value as CsGUID
 * in the machine registry and returns it until that value is deleted. Each test points the machine
 * registry at its own folder, so no stored value exists at the start.
 */
#include "foundation/computerguid.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ComputerGuidTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the name keeps runs of this program side by side from sharing or deleting
    // each other's store.
    dir = fs::temp_directory_path() / ("qv_guid_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "machine");
    SetRegistryMachineDirectory((dir / "machine").string());
  }
  void TearDown() override {
    SetRegistryMachineDirectory("");
    fs::remove_all(dir);
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  std::string Stored() {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
    return registry.ReadString("CsGUID");
  }
  fs::path dir;
};

TEST_F(ComputerGuidTest, LayoutIsEightGroupsOfFifteenBitValues) {
  // A first digit of 0 to 7 caps each four-digit group at 0x7FFF, fifteen bits; 32 hex digits plus
  // four dashes give the 36 characters.
  const std::regex layout("[0-7][0-9A-F]{3}[0-7][0-9A-F]{3}-([0-7][0-9A-F]{3}-){3}([0-7][0-9A-F]{3}){3}");
  for (int i = 0; i < 50; ++i) {
    const std::string guid = MakeGuidString();
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_TRUE(std::regex_match(guid, layout)) << guid;
  }
  EXPECT_NE(MakeGuidString(), MakeGuidString());
}

TEST_F(ComputerGuidTest, MakingAnIdentifierLeavesTheSharedGeneratorAlone) {
  std::srand(1234);
  const int first = std::rand();
  // Same seed again: had MakeGuidString drawn from or reseeded rand, the next value would differ
  // from first.
  std::srand(1234);
  MakeGuidString();
  EXPECT_EQ(std::rand(), first);
}

TEST_F(ComputerGuidTest, IsMadeOnceAndKeptUntilTheValueIsDeleted) {
  const std::string first = GetComputerGuid();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(Stored(), first);
  EXPECT_EQ(GetComputerGuid(), first);

  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
  // Deleting the value makes the next call generate a new identifier instead of returning the
  // stored one.
  ASSERT_TRUE(registry.DeleteValue("CsGUID"));
  const std::string second = GetComputerGuid();
  EXPECT_EQ(second.size(), 36u);
  EXPECT_NE(second, first);
}

TEST_F(ComputerGuidTest, AStoreThatCannotBeWrittenGivesTheEmptyText) {
  // The machine root's folder lies below a plain file: nothing can be stored there.
  std::ofstream(dir / "file") << "x";
  SetRegistryMachineDirectory((dir / "file" / "machine").string());
  EXPECT_EQ(GetComputerGuid(), "");
}

}  // namespace
