/*
 * Tests TMessageWindow delivery. Posted messages wait until Application->ProcessMessages runs
 * them, in the order they were posted, whether they came from this or another thread. SendMessage
 * returns the handler's result at once. Messages to a destroyed window are dropped, and an
 * exception in WndProc goes to Application->OnException while the loop carries on.
 */
#include "platform/messagewindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/application.h"

namespace {

// Records every message it gets and answers with twice its WParam; throwOnNext throws once, after
// recording and setting the result.
class RecordingWindow : public TMessageWindow {
public:
  std::vector<std::pair<UINT, WPARAM>> seen;
  bool throwOnNext = false;

protected:
  void WndProc(TMessage& m) override {
    seen.emplace_back(m.Msg, m.WParam);
    m.Result = static_cast<LRESULT>(m.WParam * 2);
    if (throwOnNext) {
      throwOnNext = false;
      throw std::runtime_error("handler failed");
    }
  }
};

}  // namespace

TEST(MessageWindow, PostedMessagesArriveInOrderAcrossWindowsAndThreads) {
  RecordingWindow a, b;
  ASSERT_NE(a.Handle(), b.Handle());
  std::vector<HWND> order;
  PostMessage(a.Handle(), WM_USER + 1, 1, 0);
  PostMessage(b.Handle(), WM_USER + 1, 2, 0);
  PostMessage(a.Handle(), WM_USER + 2, 3, 0);
  std::thread worker([&] {
    for (WPARAM i = 4; i < 8; ++i) PostMessage(a.Handle(), WM_USER + 3, i, 0);
  });
  // The worker's posts are all queued before the loop runs, so they must follow 1 and 3 in a's
  // list.
  worker.join();
  EXPECT_TRUE(a.seen.empty());  // nothing runs before the loop does
  Application->ProcessMessages();
  std::vector<WPARAM> aSeen;
  for (auto& [msg, w] : a.seen) aSeen.push_back(w);
  EXPECT_EQ(aSeen, (std::vector<WPARAM>{1, 3, 4, 5, 6, 7}));
  ASSERT_EQ(b.seen.size(), 1u);
  // SendMessage runs WndProc directly and returns its result: 21 × 2 = 42.
  EXPECT_EQ(SendMessage(a.Handle(), WM_USER, 21, 0), 42);
}

TEST(MessageWindow, MessagesToAGoneWindowAreDropped) {
  HWND handle;
  {
    RecordingWindow w;
    handle = w.Handle();
    EXPECT_TRUE(PostMessage(handle, WM_USER, 1, 0));
  }  // the pending message goes with the window
  Application->ProcessMessages();
  // Once the window is gone, its handle is refused: PostMessage gives false and SendMessage gives
  // 0.
  EXPECT_FALSE(PostMessage(handle, WM_USER, 1, 0));
  EXPECT_EQ(SendMessage(handle, WM_USER, 1, 0), 0);
}

TEST(MessageWindow, AnExceptionInTheWindowProcedureGoesToTheApplicationHook) {
  std::vector<std::string> caught;
  Application->OnException = [&](std::exception_ptr e) { caught.push_back(ExceptionText(e)); };
  RecordingWindow w;
  w.throwOnNext = true;
  PostMessage(w.Handle(), WM_USER, 1, 0);
  PostMessage(w.Handle(), WM_USER, 2, 0);
  Application->ProcessMessages();
  EXPECT_EQ(caught, std::vector<std::string>{"handler failed"});
  // The second message still arrives after the first one threw.
  EXPECT_EQ(w.seen.size(), 2u);  // the loop went on
}
