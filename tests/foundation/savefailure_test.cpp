#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/sourceaudit.h"

namespace {

// A form, page or control saves the settings through SaveSettingsOrReport or
// SaveSettingsOrTakeBack, after its whole work: a file that cannot be written is then told in
// German and skips nothing. A bare Save would leave the failure to the exception hook, past the
// rest of the handler; SaveKeepingAnswer would tell nobody.
TEST(SettingsSaveAudit, NoFormSavesTheSettingsPastTheReport) {
  const std::regex bare(R"(\bAppParam\s*->\s*Save(KeepingAnswer)?\s*\()");
  std::string found;
  for (const char* folder : {"/ui", "/app"})
    found += AuditSourceLines(QV_SOURCE_DIR + std::string(folder), [&bare](const std::string& line) -> const char* {
      return std::regex_search(line, bare) ? "a bare settings save: SaveSettingsOrReport after the work" : nullptr;
    });
  EXPECT_EQ(found, "");
}

}  // namespace
