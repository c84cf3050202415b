#include "tests/support/testrunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/debugoutput.h"
#include "platform/filedialog.h"
#include "platform/form.h"
#include "platform/formatsettings.h"
#include "platform/printer.h"
#include "platform/qtapplication.h"
#include "tests/support/testdialogs.h"

namespace {

bool gUnusedAnswers = false;

// Before each test: fresh dialog scripts, the system clock, the German setting, print, save and
// file dialogs and an exception hook that fail the test. After it: answers a test scripted but
// never used fail the run.
class StrictDialogs : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    TestDialogs().Reset();
    TestDialogs().OnUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    SetMessageBoxBackend(&TestDialogs());
    TModalHooks::Reset();
    TModalHooks::SetStrict(true);
    TModalHooks::OnUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    SetNowFunction(nullptr);
    SetDebugOutputSink(nullptr);
    ResetFormatSettings();
    // Qt's print dialog would wait for a person: a test that prints names its PDF file.
    SetPrintChooser([](QPrinter&) {
      ADD_FAILURE() << "a print dialog nobody expected";
      return false;
    });
    SetFileChooser([](TFileDialog& dialog) {
      ADD_FAILURE() << "a file dialog nobody expected: " << dialog.Title;
      return false;
    });
    Application->OnException = [](std::exception_ptr error) {
      ADD_FAILURE() << "exception reached the application hook: " << ExceptionText(error);
    };
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    const bool boxes = TestDialogs().Pending() > 0;
    const bool forms = !TModalHooks::Pending().empty();
    if (boxes || forms) {
      std::fprintf(stderr, "%s.%s left scripted answers unused (%zu boxes, %zu forms)\n", info.test_suite_name(),
                   info.name(), TestDialogs().Pending(), TModalHooks::Pending().size());
      gUnusedAnswers = true;
    }
  }
};

}  // namespace

int RunTestsWithStrictDialogs(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TQtApplication qtApp(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new StrictDialogs);
  const int rc = RUN_ALL_TESTS();
  SetMessageBoxBackend(nullptr);
  return rc != 0 || gUnusedAnswers ? 1 : 0;
}
