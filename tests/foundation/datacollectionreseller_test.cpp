/*
 * Checks how the reseller id is read from the machine and the user registry and how the partner
 * edition and e-mail features follow from it. Each case writes an integer iResellerId under one or
 * both roots, then ReadResellerId fills ResellerId, PartnerEdition and EMailFeatures.
 */
#include "foundation/datacollectionreseller.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ResellerTest : public ::testing::Test {
protected:
  // The folder is only removed here; each case recreates it, so every case starts with both stores
  // empty.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_reseller_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SetRegistryMachineDirectory((dir / "machine").string());
    SetUserConfigDirectory((dir / "user").string());
  }
  void TearDown() override {
    SetRegistryMachineDirectory("");
    SetUserConfigDirectory("");
    fs::remove_all(dir);
  }
  // Opening with true creates the key when it is missing.
  void Write(HKEY root, int value) {
    TRegistry registry;
    registry.RootKey = root;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", true));
    registry.WriteInteger("iResellerId", value);
  }
  fs::path dir;
};

TEST_F(ResellerTest, ReadsTheIdAndDerivesTheEdition) {
  struct Case {
    const char* what;
    int machine;  // 0: no value
    int user;
    int id;
  } cases[] = {
      {"no registry entries", 0, 0, 0},
      {"partner below the current user only", 0, 341, 341},
      {"the machine's id wins", 393, 341, 393},
      {"the machine's id alone", 341, 0, 341},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A machine value of 0 would read like no value, so 0 marks the case as not written.
    if (c.machine) Write(HKEY_LOCAL_MACHINE, c.machine);
    if (c.user) Write(HKEY_CURRENT_USER, c.user);
    TDataCollectionReseller reseller;
    EXPECT_EQ(reseller.ResellerId, 0) << c.what;
    EXPECT_TRUE(reseller.EMailFeatures) << c.what;
    reseller.ReadResellerId();
    EXPECT_EQ(reseller.ResellerId, c.id) << c.what;
    // Only id 341 selects the partner edition, which then turns e-mail features off; any other id,
    // 0 included, keeps them on.
    EXPECT_EQ(reseller.PartnerEdition, c.id == 341) << c.what;
    EXPECT_EQ(reseller.EMailFeatures, c.id != 341) << c.what;
  }
}

TEST_F(ResellerTest, AValueOfAnotherTypeIsIgnored) {
  {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvel", true));
    // A string under the integer name is not taken as 341.
    registry.WriteString("iResellerId", "341");
  }
  Write(HKEY_CURRENT_USER, 341);
  TDataCollectionReseller reseller;
  reseller.ReadResellerId();
  EXPECT_EQ(reseller.ResellerId, 341) << "the machine's unreadable value leaves 0, so the user's is read";
  EXPECT_NE(reseller.PaymentPageUrl.find("/microsite/index.php?merchantPayboxNo="), std::string::npos);
}

}  // namespace
