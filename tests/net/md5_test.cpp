/*
 * Checks StrMD5 against fixed text and digest pairs in upper-case hex, then checks that the string
 * and pointer-plus-length entry points agree. The APOP case pins the digest that the POP3 client
 * later sends in lower case.
 */
#include "net/md5.h"

#include <gtest/gtest.h>

TEST(Md5, DigestsOfTheReferenceSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      // 62 bytes: the length no longer fits the last block.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.digest, StrMD5(c.text)) << '"' << c.text << '"';
  // The length-taking constructor keeps the leading zero byte, so this only passes if hashing goes
  // by size and not up to a terminator.
  const std::string binary("\0\xFF\x80", 3);
  EXPECT_EQ(StrMD5(binary), GetMD5(binary.data(), binary.size()));
}

TEST(Md5, ApopDigestOfTheProtocolsExample) {
  // The client sends this digest in lower case.
  EXPECT_EQ("C4C9334BAC560ECC979E58001B3E22FB", StrMD5("<1896.697170952@dbc.mtview.ca.us>tanstaaf"));
}
