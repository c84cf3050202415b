#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/sourceaudit.h"

namespace {

// A form, page or control saves the settings through SaveSettingsOrReport or
// SaveSettingsOrTakeBack, after its whole work: a file that cannot be written is then told in
// German and skips nothing. A bare Save would leave the failure to the exception hook, past the
// rest of the handler; SaveKeepingAnswer would tell nobody.
// The same holds for the auto-start entry, the one registry value a handler writes: through
// SetAutostartOrReport, never a bare SetAutostart, whose failure would end the program.
TEST(SettingsSaveAudit, NoFormSavesTheSettingsPastTheReport) {
  const std::regex bare(R"(\bAppParam\s*->\s*Save(KeepingAnswer)?\s*\()");
  const std::regex autostart(R"(\bSetAutostart\s*\()");
  std::string found;
  for (const char* folder : {"/ui", "/app"})
    found += AuditSourceLines(QV_SOURCE_DIR + std::string(folder), [&](const std::string& line) -> const char* {
      if (std::regex_search(line, bare)) return "a bare settings save: SaveSettingsOrReport after the work";
      if (std::regex_search(line, autostart)) return "a bare auto-start write: SetAutostartOrReport after the work";
      return nullptr;
    });
  EXPECT_EQ(found, "");
}

}  // namespace
