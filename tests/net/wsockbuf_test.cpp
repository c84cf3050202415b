/*
 * Checks TBuffer as a fixed-size byte store that takes only its free room and hands out unread
 * bytes by Read, Peek and Remove. It becomes writable again only after everything written has been
 * taken.
 */
#include "net/wsockbuf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TBuffer, FillsTakesAndStartsOverWhenEmpty) {
  TBuffer buffer(8);
  EXPECT_EQ(8, buffer.Size());
  EXPECT_EQ(5, buffer.Write("abcde", 5));
  EXPECT_EQ(3, buffer.Write("fghij", 5)) << "only the free room is taken";
  EXPECT_EQ(0, buffer.Write("k", 1));

  char out[8] = {};
  EXPECT_EQ(3, buffer.Read(out, 3));
  EXPECT_EQ("abc", std::string(out, 3));
  int count = 0;
  const std::uint8_t* unread = buffer.Peek(count);
  ASSERT_EQ(5, count);
  EXPECT_EQ('d', unread[0]);
  buffer.Remove(2);
  EXPECT_EQ(5, buffer.ReadCount());
  // Write still takes nothing while 3 bytes remain unread: 8 written, 3 read, 2 removed.
  EXPECT_EQ(0, buffer.Write("x", 1)) << "room comes back only when everything was taken";

  // Removing more than is left empties it and resets both counts, so the full 8 bytes fit again.
  buffer.Remove(100);
  EXPECT_EQ(0, buffer.ReadCount());
  EXPECT_EQ(0, buffer.WriteCount());
  EXPECT_EQ(nullptr, buffer.Peek(count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, buffer.Read(out, 8));
  EXPECT_EQ(8, buffer.Write("12345678", 8));
}

TEST(TBuffer, SizeOfZeroOrLessTakesTheDefault) {
  EXPECT_EQ(1514, TBuffer(0).Size());
  EXPECT_EQ(1514, TBuffer(-3).Size());
  TBuffer buffer(4);
  EXPECT_EQ(0, buffer.Write("ab", -1));
  EXPECT_EQ(0, buffer.Write("ab", 0));
}

}  // namespace
