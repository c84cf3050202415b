#pragma once
// Unsigned multi-precision integers of up to 4096 bits in 16-bit digits, as far as the request
// envelope needs them, and the process-wide 64-bit pseudo-random generator.
#include <array>
#include <cstdint>
#include <string>

// Fault codes of the error hook.
constexpr int LintErrorFile = 16;
constexpr int LintErrorDivisionByZero = 32;
constexpr int LintErrorNew = 64;
constexpr int LintErrorOverflow = 128;
constexpr int LintErrorUnderflow = 256;
constexpr int LintErrorNotInitialised = 512;
constexpr int LintErrorInvalidBase = 1024;
constexpr int LintErrorModulusEven = 2048;

// Called with the fault code, the operation's name, the argument number (1 for the left or only
// operand) and the source line. An installed hook returns and the operation continues; without
// one the fault is written to standard error and the program aborts.
using LintErrorHook = void (*)(int code, const char* function, int argument, int line);
// nullptr restores the default.
void SetLintErrorHook(LintErrorHook hook);
// The fault line the default hook writes below its heading.
std::string LintErrorText(int code, const char* function, int argument, int line);

class LINT {
public:
  static constexpr int MaxDigits = 256;  // 4096 bits

  // Without a value: every operation refuses it until something is assigned.
  LINT();
  // "0x"/"0X" read the rest in base 16, "0b"/"0B" in base 2, anything else in base 10. Blanks
  // are skipped; reading stops at the first character that is not a digit of the base.
  LINT(const char* text);
  explicit LINT(const std::string& text);
  // A negative value is taken by its absolute value.
  LINT(std::int32_t value);
  LINT(std::uint32_t value);
  LINT(const LINT& other);
  LINT& operator=(const LINT& other);
  ~LINT() = default;

  // Reduced modulo 2^4096; Status() tells an overflow.
  LINT& operator+=(const LINT& other);
  LINT& operator<<=(int bits);
  LINT& operator>>=(int bits);
  friend LINT operator&(const LINT& a, const LINT& b);

  // this := this ^ exponent mod modulus. The modulus must be odd.
  LINT& mexpkm(const LINT& exponent, const LINT& modulus);

  // The value modulo 2^32.
  std::uint32_t ToUInt32() const;

  bool IsInitialised() const { return Initialised; }
  // 0, or LintErrorOverflow after an operation whose result was reduced modulo 2^4096.
  std::uint16_t Status() const { return State; }

private:
  bool RefuseUninitialised(const char* function, int argument, int line) const;
  void Normalise();

  // Word 0 holds the number of digits in use, words 1.. the digits, least significant first,
  // without leading zero digits.
  std::array<std::uint16_t, MaxDigits + 1> Digits{};
  bool Initialised = false;
  std::uint16_t State = 0;

  friend struct LintAccess;
};

// The 64-bit generator: state := state * 6364136223846793005 + 1 mod 2^64, one state for the
// whole process.
void SeedRandom64(std::uint32_t seed);
// Steps, then returns the state's bits 32 to 63. Right after seeding with 0 the state is the
// single digit 1, and that digit is returned instead.
std::uint32_t DrawRandom32();
