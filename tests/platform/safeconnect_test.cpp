#include "platform/safeconnect.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/support/sourceaudit.h"

namespace {

class SafeConnectTest : public testing::Test {
protected:
  void SetUp() override {
    Application->OnException = [this](std::exception_ptr error) { reported.push_back(ExceptionText(error)); };
  }
  std::vector<std::string> reported;
};

// A handler's exception stops at the handler: the code that emitted goes on, the hook hears it.
TEST_F(SafeConnectTest, AHandlersExceptionGoesToTheHookAndNotToTheEmitter) {
  QPushButton button;
  int after = 0;
  OnSignal(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("Platte voll"); });
  OnSignal(&button, &QPushButton::clicked, &button, [&] { ++after; });
  EXPECT_NO_THROW(button.click());
  EXPECT_EQ(reported, std::vector<std::string>{"Platte voll"});
  EXPECT_EQ(after, 1);
}

TEST_F(SafeConnectTest, TheHandlerTakesTheSignalsArgumentsOrFewer) {
  QCheckBox box;
  std::vector<std::string> calls;
  OnSignal(&box, &QCheckBox::toggled, &box, [&] { calls.push_back("none"); });
  OnSignal(&box, &QCheckBox::toggled, &box, [&](bool on) { calls.push_back(on ? "on" : "off"); });
  box.setChecked(true);
  box.setChecked(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"none", "on", "none", "off"}));
}

// The net under everything else: an exception out of an event handler of the event loop (here a
// timer's) reaches the hook and the loop goes on.
TEST_F(SafeConnectTest, AnEventHandlersExceptionNeverLeavesTheEventLoop) {
  bool later = false;
  QTimer::singleShot(0, [] { throw std::runtime_error("im Ereignis"); });
  QTimer::singleShot(0, [&] { later = true; });
  QElapsedTimer clock;
  clock.start();
  while (!later && clock.elapsed() < 10000) Application->ProcessMessages();
  EXPECT_TRUE(later);
  EXPECT_EQ(reported, std::vector<std::string>{"im Ereignis"});
}

// Every signal our forms, pages and controls connect goes through OnSignal; only the clearing of a
// global when its object goes away is connected directly (it runs during Qt's own destruction).
TEST(SafeConnectAudit, NoFormConnectsASignalPastOnSignal) {
  const std::regex direct(R"((^|[^A-Za-z_])(QObject::)?connect\()");
  const std::string found = AuditSourceLines(QV_SOURCE_DIR "/ui", [&direct](const std::string& line) -> const char* {
    if (!std::regex_search(line, direct) || line.find("&QObject::destroyed") != std::string::npos) return nullptr;
    return "a direct connect";
  });
  EXPECT_EQ(found, "");
}

}  // namespace
