/*
 * Checks the message boxes: each method takes its text from the message table by id, or uses given
 * text, adds a caption and flags of its own kind, shows it through the test dialogs and returns
 * the queued answer. Answers are queued in the order the boxes appear, and History records what
 * was shown.
 */
#include "foundation/msgbox.h"

#include <gtest/gtest.h>

#include "foundation/messagetable.h"
#include "platform/messageboxbackend.h"
#include "tests/support/testdialogs.h"

namespace {

class MsgBoxTest : public testing::Test {
protected:
  // The box is installed as the global MsgBox only for the test's duration, so no later test finds
  // a pointer to this fixture.
  void SetUp() override { MsgBox = &box; }
  void TearDown() override { MsgBox = nullptr; }
  // Message table ids whose texts appear as captions: 1 for errors, 2 for questions, 3 for
  // information, 4 for input.
  TMsgBox box{1, 3, 2, 4};
};

}  // namespace

TEST_F(MsgBoxTest, BoxesTakeTextCaptionAndFlagsFromTheTable) {
  TestDialogs().Expect(IDOK);
  TestDialogs().Expect(IDYES);
  TestDialogs().Expect(IDCANCEL);
  TestDialogs().Expect(IDNO);
  TestDialogs().Expect(IDOK);
  MsgBox->ErrorText("Es ging schief");
  // Each question returns the queued answer; 6, 2 and 7 are the values of IDYES, IDCANCEL and
  // IDNO, queued in that order.
  EXPECT_EQ(MsgBox->Question(3), 6);
  EXPECT_EQ(MsgBox->QuestionCancel(4), 2);
  EXPECT_EQ(MsgBox->QuestionText("Wirklich?"), 7);
  MsgBox->Info(999999);  // no text: an empty box
  const auto& shown = TestDialogs().History();
  ASSERT_EQ(shown.size(), 5u);
  struct Want {
    const char* text;
    const char* caption;
    int flags;
  };
  // Flags 16, 36, 35 and 64 are the standard message box icon and button combinations: stop;
  // question with yes and no; question with yes, no and cancel; information.
  const Want want[] = {{"Es ging schief", "Fehler", 16},
                       {"Information", "Best\xE4tigung", 36},
                       {"Eingabe", "Best\xE4tigung", 35},
                       {"Wirklich?", "Best\xE4tigung", 36},
                       {"", "Information", 64}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(shown[i].text, want[i].text) << i;
    EXPECT_EQ(shown[i].caption, want[i].caption) << i;
    EXPECT_EQ(shown[i].flags, want[i].flags) << i;
  }
}

TEST_F(MsgBoxTest, InputQueryChangesTheValueOnlyOnOk) {
  std::string value = "alt";
  TestDialogs().ExpectInput(false, "neu");
  // Cancel returns false and keeps the value, even though the dialog held other text.
  EXPECT_FALSE(MsgBox->InputQuery(1, value));
  EXPECT_EQ(value, "alt");
  TestDialogs().ExpectInput(true, "neu");
  EXPECT_TRUE(MsgBox->InputQuery(1, value));
  EXPECT_EQ(value, "neu");
  EXPECT_EQ(TestDialogs().History().back().caption, "Eingabe");
}

TEST(MessageTable, CaptionsAndMissingIds) {
  EXPECT_EQ(LoadStr(1), "Fehler");
  EXPECT_EQ(LoadStr(2), "Best\xE4tigung");
  EXPECT_EQ(LoadStr(3), "Information");
  EXPECT_EQ(LoadStr(4), "Eingabe");
  EXPECT_EQ(LoadStr(0), "");
  // Ids without a text give the empty string, not an error.
  EXPECT_EQ(LoadStr(19010), "");
}
