/*
 * Checks that ECSError keeps its code and details and formats them into a fixed multi-line
 * message, with an empty description and zero or empty details by default.
 */
#include "protocol/csexceptions.h"

#include <gtest/gtest.h>

TEST(ECSError, MessageListsCodeAndDetailsWithAnEmptyDescription) {
  const ECSError e(2002, "rslt", 7);
  EXPECT_EQ(e.Code, 2002);
  EXPECT_EQ(e.DetailNumber, 7);
  EXPECT_EQ(e.DetailString, "rslt");
  EXPECT_STREQ(e.what(),
               "\nClient/Server exception\n- Code: 2002\n- Description: \n- Detail Number: 7\n- Detail String: rslt");
  EXPECT_EQ(ECSError(4001).Message,
            "\nClient/Server exception\n- Code: 4001\n- Description: \n- Detail Number: 0\n- Detail String: ");
}
