/*
 * Tests the LINT big-number class against hand-worked values and against GMP. It covers reading
 * text in hex, binary or decimal, building values from machine integers, and shifts, sums and AND
 * up to 4096 bits, where overflow reduces the value and sets Status. It also checks mexpkm modular
 * exponentiation on random and edge-pattern operands, and the 32-bit draws of the 64-bit random
 * generator. Hex prints any LINT using the class's own AND and shift, so every expected string
 * also depends on those two operators. Each LintTest installs RecordingHook, so faults land in
 * HookCalls; the death test shows what happens without a hook.
 */
#include "protocol/lint.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Hexadecimal digits of a value, taken apart with the class's own AND and shift.
std::string Hex(LINT value) {
  std::string digits;
  const LINT nibble(0xFu);
  // 1024 nibbles span 4096 bits, the largest value the overflow tests produce. Leading zeros are
  // cut afterwards, so 0x1f comes out as "1f".
  for (int i = 0; i < 1024; ++i) {
    digits.insert(digits.begin(), "0123456789abcdef"[(value & nibble).ToUInt32()]);
    value >>= 4;
  }
  const auto first = digits.find_first_not_of('0');
  // A value with no nonzero nibble prints as "0", not as an empty string.
  return first == std::string::npos ? "0" : digits.substr(first);
}

// base ^ exponent mod modulus by GMP, all in hex digits.
std::string GmpPowerModulo(const std::string& base, const std::string& exponent, const std::string& modulus) {
  mpz_t b, e, m, result;
  mpz_init_set_str(b, base.c_str(), 16);
  mpz_init_set_str(e, exponent.c_str(), 16);
  mpz_init_set_str(m, modulus.c_str(), 16);
  mpz_init(result);
  mpz_powm(result, b, e, m);
  // The two extra characters leave room for a sign and the terminating NUL; resize then cuts the
  // string at that NUL.
  std::string text(mpz_sizeinbase(result, 16) + 2, '\0');
  mpz_get_str(text.data(), 16, result);
  text.resize(text.find('\0'));
  mpz_clears(b, e, m, result, nullptr);
  return text;
}

std::string OurPowerModulo(const std::string& base, const std::string& exponent, const std::string& modulus) {
  // The "0x" prefix makes LINT read GMP's hex digits as hex; without it the same digits would be
  // read as decimal.
  LINT value(("0x" + base).c_str());
  // mexpkm overwrites value in place. The callers pass only odd moduli, since an even one is
  // refused as a fault.
  value.mexpkm(LINT(("0x" + exponent).c_str()), LINT(("0x" + modulus).c_str()));
  return Hex(value);
}

struct HookCall {
  int Code;
  std::string Function;
  int Argument;
};
std::vector<HookCall> HookCalls;

void RecordingHook(int code, const char* function, int argument, int) {
  HookCalls.push_back({code, function, argument});
}

class LintTest : public ::testing::Test {
protected:
  void SetUp() override {
    HookCalls.clear();
    // A fresh hook before each test makes faults recordable rather than fatal. TearDown clears it
    // again, so the death test below runs with no hook.
    SetLintErrorHook(RecordingHook);
  }
  void TearDown() override { SetLintErrorHook(nullptr); }
};

TEST_F(LintTest, ReadsTextInTheBaseOfItsPrefix) {
  const struct {
    const char* Text;
    const char* Hex;
  } cases[] = {
      {"0x1F", "1f"},  {"0X1f", "1f"}, {"0x1 F", "1f"}, {"0x1G2", "1"}, {"12", "c"},
      {"0b101", "5"},  {"0B1021", "2"}, {"", "0"},      {"abc", "0"},   {" 4 2", "2a"},
      {"0x", "0"},     {"4294967296", "100000000"},
      {"0x00000000000000000000123456789abcdef0123", "123456789abcdef0123"},
  };
  // Reading stops at the first character that is not a digit of the base, and spaces are skipped.
  // So "0x1G2" gives 1, "0B1021" keeps binary 10 = 2, and "abc" reads no decimal digit and gives
  // 0. "4294967296" is 2^32, the first value needing a second 32-bit word. None of these sets a
  // status or calls the hook.
  for (const auto& c : cases) {
    const LINT value(c.Text);
    EXPECT_EQ(Hex(value), c.Hex) << c.Text;
    EXPECT_EQ(value.Status(), 0) << c.Text;
  }
  EXPECT_TRUE(HookCalls.empty());
}

TEST_F(LintTest, TextBeyond4096BitsIsReducedAndFlagged) {
  // The value is 16^1025 + 5 = 2^4100 + 5. Reduced modulo 2^4096, only the 5 remains.
  const LINT value(("0x1" + std::string(1024, '0') + "5").c_str());
  EXPECT_EQ(Hex(value), "5");
  EXPECT_EQ(value.Status(), LintErrorOverflow);
}

TEST_F(LintTest, MachineIntegers) {
  EXPECT_EQ(Hex(LINT(0)), "0");
  // A negative int gives its magnitude, and INT32_MIN comes out as 80000000.
  EXPECT_EQ(Hex(LINT(-5)), "5");
  EXPECT_EQ(Hex(LINT(INT32_MIN)), "80000000");
  EXPECT_EQ(Hex(LINT(0xFFFFFFFFu)), "ffffffff");
  // ToUInt32 keeps the low 32 bits: 0x123456789 becomes 0x23456789.
  EXPECT_EQ(LINT("0x123456789").ToUInt32(), 0x23456789u);
  EXPECT_EQ(LINT(0u).ToUInt32(), 0u);
}

TEST_F(LintTest, ShiftsAndAddsBuildWordsMostSignificantFirst) {
  const std::uint32_t words[] = {0xDEADBEEF, 0x00000001, 0x80000000, 0x12345678, 0xFFFFFFFF};
  LINT value(0u);
  for (std::uint32_t w : words) {
    // Shifting by 32 and then adding appends w as the new low word, so the first word ends up
    // highest. After five words there are 160 bits, and >>128 leaves only the top word.
    value <<= 32;
    value += LINT(w);
  }
  EXPECT_EQ(Hex(value), "deadbeef000000018000000012345678ffffffff");
  LINT top = value;
  top >>= 128;
  EXPECT_EQ(top.ToUInt32(), 0xDEADBEEFu);
  // Bytes come off the low end one at a time.
  LINT rest = value;
  EXPECT_EQ((rest & LINT(255u)).ToUInt32(), 0xFFu);
  rest >>= 32;
  EXPECT_EQ((rest & LINT(255u)).ToUInt32(), 0x78u);
  rest >>= 8;
  EXPECT_EQ((rest & LINT(255u)).ToUInt32(), 0x56u);
}

TEST_F(LintTest, ShiftAndSumBeyond4096BitsAreReducedAndFlagged) {
  LINT one(1u);
  // 1 shifted by 4095 is the top bit of the range, printed as "8" and 1023 zeros. One more shift
  // pushes it out.
  one <<= 4095;
  EXPECT_EQ(one.Status(), 0);
  EXPECT_EQ(Hex(one), "8" + std::string(1023, '0'));
  one <<= 1;
  EXPECT_EQ(Hex(one), "0");
  EXPECT_EQ(one.Status(), LintErrorOverflow);

  LINT all(("0x" + std::string(1024, 'f')).c_str());
  // 2^4096 - 1 + 2 = 2^4096 + 1, which reduces to 1. The next sum does not overflow and resets
  // Status to 0, so Status reflects only the latest operation.
  all += LINT(2u);
  EXPECT_EQ(Hex(all), "1");
  EXPECT_EQ(all.Status(), LintErrorOverflow);
  all += LINT(1u);
  EXPECT_EQ(all.Status(), 0);

  LINT mixed("0x123456789abcdef");
  // The 57-bit value shifted by 4060 needs 4117 bits, so its top 21 bits are lost. Shifting back
  // leaves the low 36 bits, nine hex digits.
  mixed <<= 4060;  // partly pushed out
  EXPECT_EQ(mixed.Status(), LintErrorOverflow);
  mixed >>= 4060;
  EXPECT_EQ(Hex(mixed), "789abcdef");

  LINT small("0x1234");
  small >>= 100;
  EXPECT_EQ(Hex(small), "0");
  LINT back("0x1234");
  back <<= -4;  // a negative count shifts the other way
  EXPECT_EQ(Hex(back), "123");
}

TEST_F(LintTest, AndKeepsTheCommonBits) {
  // AND gives the same result whichever operand is longer.
  EXPECT_EQ(Hex(LINT("0xff00ff00ff00ff00ff") & LINT("0x0ff0")), "f0");
  EXPECT_EQ(Hex(LINT("0x0ff0") & LINT("0xff00ff00ff00ff00ff")), "f0");
  EXPECT_EQ(Hex(LINT("0xf0") & LINT("0x0f")), "0");
}

TEST_F(LintTest, MexpkmAgreesWithGmpOnRandomTriples) {
  // A fixed seed draws the same triples on every run, so a failure repeats. The modulus sizes sit
  // around the 32- and 64-bit word boundaries and reach the 4096-bit limit.
  std::mt19937_64 random(20261212);
  auto randomHex = [&](int bits) {
    std::string text;
    for (int i = 0; i < (bits + 3) / 4; ++i) text += "0123456789abcdef"[random() % 16];
    return text;
  };
  const int modulusBits[] = {1, 2, 17, 31, 32, 33, 64, 100, 512, 1024, 1024, 2048, 4096};
  for (int round = 0; round < 200; ++round) {
    const int mBits = modulusBits[round % std::size(modulusBits)];
    std::string m = randomHex(mBits), b = randomHex(1 + random() % 1400), e = randomHex(random() % 400);
    // The last hex digit is made odd, since mexpkm refuses even moduli.
    m.back() = "13579bdf"[random() % 8];  // odd
    // Rounds 0, 17, 34… force a zero exponent, and rounds 0, 19, 38… a zero base; round 0 gets
    // both.
    if (round % 17 == 0) e = "0";
    if (round % 19 == 0) b = "0";
    ASSERT_EQ(OurPowerModulo(b, e, m), GmpPowerModulo(b, e, m)) << "base " << b << " exponent " << e << " modulus " << m;
  }
  EXPECT_TRUE(HookCalls.empty());
}

// Limbs of all ones, a lone top bit and the like drive the reduction through its rare
// correction steps and the squares' doubled cross products through their carries.
TEST_F(LintTest, MexpkmAgreesWithGmpOnEdgePatterns) {
  std::mt19937_64 random(99);
  const char* const patterns[] = {"0000000000000000", "ffffffffffffffff", "8000000000000000", "7fffffffffffffff",
                                  "0000000000000001", "fffffffffffffffe", "8000000000000001"};
  auto limbs = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += patterns[random() % std::size(patterns)];
    return text;
  };
  // Moduli of 3 to 6 limbs, and of the 8 and 16 that have unrolled products of their own.
  const int extraLimbs[] = {2, 3, 4, 5, 7, 15};
  for (int round = 0; round < 3000; ++round) {
    std::string m = "1" + limbs(extraLimbs[random() % std::size(extraLimbs)]);
    m.back() = "13579bdf"[random() % 8];
    std::string b = limbs(1 + static_cast<int>(random() % 8));
    const std::string e = round % 2 ? "1" : "e4d";
    // m - 1: squares of the largest values a product meets.
    if (round % 5 == 0) b = m.substr(0, m.size() - 1) + static_cast<char>(m.back() - 1);
    ASSERT_EQ(OurPowerModulo(b, e, m), GmpPowerModulo(b, e, m)) << "base " << b << " exponent " << e << " modulus " << m;
  }
}

TEST_F(LintTest, FaultsReachTheHook) {
  LINT value(3u);
  // The modulus 10 is even. The next call's zero modulus is reported as division by zero.
  value.mexpkm(LINT(5u), LINT(10u));
  value.mexpkm(LINT(5u), LINT(0u));
  LINT unset;
  // The last three calls all meet the uninitialised operand, and each fault reports it as argument
  // 2.
  value.mexpkm(unset, LINT(7u));
  value += unset;
  LINT copy = value & unset;
  ASSERT_EQ(HookCalls.size(), 5u);
  EXPECT_EQ(HookCalls[0].Code, LintErrorModulusEven);
  EXPECT_EQ(HookCalls[0].Function, "mexpkm");
  EXPECT_EQ(HookCalls[1].Code, LintErrorDivisionByZero);
  EXPECT_EQ(HookCalls[2].Code, LintErrorNotInitialised);
  EXPECT_EQ(HookCalls[2].Argument, 2);
  EXPECT_EQ(HookCalls[3].Argument, 2);
  EXPECT_EQ(HookCalls[4].Argument, 2);
  // Every call was refused, so the value is still 3.
  EXPECT_EQ(Hex(value), "3");  // refused operations leave the number alone
  EXPECT_FALSE(unset.IsInitialised());
}

TEST_F(LintTest, FaultTexts) {
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {16, "Fehler bei Datei-IO, Operator/Funktion mexpkm, Zeile 7"},
      {32, "Division durch Null, Operator/Funktion mexpkm, Zeile 7"},
      {64, "Fehler bei new, Function/Operator mexpkm, Zeile 7"},
      {128, "Ueberlauf, Operator/Funktion mexpkm, Zeile 7"},
      {256, "Unterlauf, Operator/Funktion mexpkm, Zeile 7"},
      {512, "Argument 2 in Operator/Funktion mexpkm nicht initialisiert, Zeile 7"},
      {1024, "Ungueltige Basis, Operator/Funktion mexpkm, Zeile 7"},
      {2048, "Modulus nicht ungerade, Operator/Funktion mexpkm, Zeile 7"},
      {5, "Unbekannter Fehler, Operator/Funktion mexpkm, Zeile 7"},
  };
  // The message combines the code's text with the function name and line. Only code 512 also names
  // the argument number, and the unknown code 5 falls to a default text.
  for (const auto& c : cases) EXPECT_EQ(LintErrorText(c.Code, "mexpkm", 2, 7), c.Text);
}

TEST(LintDeathTest, WithoutAHookAFaultEndsTheProgram) {
  SetLintErrorHook(nullptr);
  // With no hook, a fault prints the critical-error header and the message, then ends the process.
  // EXPECT_DEATH runs the call in a child process and matches that output, with any line number.
  EXPECT_DEATH(LINT(3u).mexpkm(LINT(5u), LINT(4u)),
               "Kritischer Laufzeitfehler durch Klasse LINT entdeckt:\nModulus nicht ungerade, "
               "Operator/Funktion mexpkm, Zeile [0-9]+");
}

TEST(Random64Test, DrawsTheHighHalfOfTheState) {
  SeedRandom64(1);
  EXPECT_EQ(DrawRandom32(), 1481765933u);  // state 6364136223846793006
  SeedRandom64(0);
  EXPECT_EQ(DrawRandom32(), 1u);  // the state is the single digit 1
  EXPECT_EQ(DrawRandom32(), 1481765933u);

  std::uint64_t state = 0xCAFEBABE;
  SeedRandom64(0xCAFEBABE);
  for (int i = 0; i < 1000; ++i) {
    // This mirrors the generator: the state is multiplied and incremented with 64-bit unsigned
    // wraparound, and each draw is the state's high 32 bits.
    state = state * 6364136223846793005u + 1;
    ASSERT_EQ(DrawRandom32(), static_cast<std::uint32_t>(state >> 32)) << i;
  }
}

}  // namespace
