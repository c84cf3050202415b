#include "foundation/phonenumber.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Home country Germany; the country table knows Austria's trunk prefix.
class TFakePrefixes : public TPhonePrefixSource {
public:
  std::string Home = "49", Idd = "00", Ndd = "0";
  std::map<std::string, std::string> CountryNdd{{"43", "0"}, {"49", "0"}};
  std::string HomeCountryCode() const override { return Home; }
  std::string HomeIddPrefix() const override { return Idd; }
  std::string HomeNddPrefix() const override { return Ndd; }
  std::string CountryNddPrefix(const std::string& code) const override {
    auto it = CountryNdd.find(code);
    return it == CountryNdd.end() ? std::string() : it->second;
  }
};

class PhoneNumber : public ::testing::Test {
protected:
  void SetUp() override { previous_ = SetPhonePrefixSource(&prefixes_); }
  void TearDown() override { SetPhonePrefixSource(previous_); }

  struct Split {
    bool ok;
    std::string code, subscriber;
  };
  static Split Run(const std::string& number) {
    Split s{};
    s.code = "stale";
    s.subscriber = "stale";
    s.ok = SplitPhoneNumberDefault(number, s.code, s.subscriber);
    return s;
  }

  TFakePrefixes prefixes_;
  TPhonePrefixSource* previous_ = nullptr;
};

struct Case {
  const char* number;
  bool ok;
  const char* code;
  const char* subscriber;
};

TEST_F(PhoneNumber, HomeGermany) {
  const Case cases[] = {
      {"+49 (171) 234-56.78", true, "49", "1712345678"},
      {"0171 2345678", true, "49", "1712345678"},
      {"0049 171 2345678", true, "49", "1712345678"},
      {"0043 0664 123", true, "43", "664123"},           // Austria's own trunk prefix goes
      {" + +49 171", true, "49", "171"},                 // leading blanks, repeated "+"
      {"+1 212 5551234", true, "1", "2125551234"},
      {"+7 495 1234567", true, "7", "4951234567"},
      {"+352 12345", true, "352", "12345"},              // 35 is no two-digit code
      {"+49 0", true, "49", ""},
      {"+49/171.234", true, "49", "171234"},
      {"1+49 171", false, "", ""},                      // "+" after a digit
      {"+49 17a1", false, "", ""},
      {"171 2345678", false, "", ""},                   // no prefix matches
      {"+12", false, "", ""},
      {"(+49) 171", false, "", ""},                     // "+" after a bracket
      {"+49\t171", false, "", ""},
      {"", false, "", ""},
      {"+352", false, "35", ""},                        // three digits needed, too short
      {"+999 123", true, "999", "123"},                 // code unknown to the table: nothing stripped
      {"+999 0123", true, "999", "0123"},
  };
  for (const Case& c : cases) {
    Split s = Run(c.number);
    EXPECT_EQ(s.ok, c.ok) << c.number;
    EXPECT_EQ(s.code, c.code) << c.number;
    EXPECT_EQ(s.subscriber, c.subscriber) << c.number;
  }
}

TEST_F(PhoneNumber, NobodyLoggedOn) {
  prefixes_.Home = prefixes_.Idd = prefixes_.Ndd = "";
  EXPECT_FALSE(Run("0171 2345678").ok);
  Split s = Run("+49 171 2345678");
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.code, "49");
  EXPECT_EQ(s.subscriber, "1712345678");

  SetPhonePrefixSource(nullptr);  // no source at all behaves the same
  EXPECT_FALSE(Run("0171 2345678").ok);
  EXPECT_TRUE(Run("+49 171 2345678").ok);
}

TEST_F(PhoneNumber, PrefixListsAreTriedInOrder) {
  // The first listed prefix that matches wins, not the longest; items are trimmed.
  std::string code, subscriber;
  EXPECT_TRUE(SplitPhoneNumber("0049 1712345", "49", " 0 , 00", code, subscriber, "0"));
  EXPECT_EQ(code, "049");
  EXPECT_EQ(subscriber, "1712345");
  EXPECT_TRUE(SplitPhoneNumber("0049 1712345", "49", "00,0", code, subscriber, "0"));
  EXPECT_EQ(code, "49");
  // A home country with two trunk prefixes: only the first that matches is removed, once.
  EXPECT_TRUE(SplitPhoneNumber("+49 88 123", "49", "00", code, subscriber, "8,88"));
  EXPECT_EQ(subscriber, "8123");
}

}  // namespace
