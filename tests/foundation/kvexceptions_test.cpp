#include "foundation/kvexceptions.h"

#include <gtest/gtest.h>

TEST(KvError, MessageListsCodeDescriptionAndDetails) {
  const EKvError e(19010, "max@example.de");
  EXPECT_STREQ(e.what(),
               "\nKv exception\n- Code: 19010\n- Description: \n- Detail Number: 0\n- Detail String: max@example.de");
  EXPECT_EQ(e.Code, 19010);
  EXPECT_EQ(e.DetailNumber, 0);
  // A code with a text in the message table describes itself.
  const EKvError captioned(1, -3, "");
  EXPECT_STREQ(captioned.what(), "\nKv exception\n- Code: 1\n- Description: Fehler\n- Detail Number: -3\n- Detail String: ");
}
