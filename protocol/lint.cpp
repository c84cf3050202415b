/*
 * Unsigned big integers as 16-bit digits with the count in word 0, plus a 64-bit pseudo-random
 * generator. Each operation first checks that its operands were given a value; faults go to an
 * installed hook, after which the operation returns unchanged, or are printed and abort the
 * process. Modular powers move the digits into 64-bit limbs, run a sliding-window exponentiation
 * on Montgomery products with kernels chosen by the modulus size, and move the result back.
 */
#include "protocol/lint.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

LintErrorHook InstalledHook = nullptr;

// With a hook the caller goes on and returns with its operand unchanged; without one the message
// is printed and the process aborts.
void Fault(int code, const char* function, int argument, int line) {
  if (InstalledHook) {
    InstalledHook(code, function, argument, line);
    return;
  }
  std::fprintf(stderr, "Kritischer Laufzeitfehler durch Klasse LINT entdeckt:\n%s\n",
               LintErrorText(code, function, argument, line).c_str());
  std::abort();
}

// The exponentiation works on 64-bit limbs; the digits are only the storage format.
using Limb = std::uint64_t;
__extension__ using Wide = unsigned __int128;
using Limbs = std::vector<Limb>;
constexpr int LimbBits = 64;

// Digit array (word 0 = count) to limbs, least significant first.
Limbs ToLimbs(const std::uint16_t* digits) {
  // Digit i lands in limb i/4 at bit 16*(i%4): five digits give two limbs, the fifth in the low 16
  // bits of limb 1; no digits give an empty vector.
  const std::size_t count = digits[0];
  Limbs limbs((count + 3) / 4, 0);
  for (std::size_t i = 0; i < count; ++i) limbs[i / 4] |= static_cast<Limb>(digits[i + 1]) << (16 * (i % 4));
  return limbs;
}

std::size_t SignificantLimbs(const Limbs& limbs, std::size_t length) {
  while (length > 0 && limbs[length - 1] == 0) --length;
  return length;
}

// Remainder of u (uLength limbs) by v (vLength limbs, top limb not 0, vLength <= uLength):
// long division with a normalised divisor, one quotient limb per step.
Limbs Remainder(const Limbs& u, std::size_t uLength, const Limbs& v, std::size_t vLength) {
  // A one-limb divisor needs no normalising: the rest stays below v[0], so the rest shifted up one
  // limb plus the next limb fits in 128 bits.
  if (vLength == 1) {
    Wide rest = 0;
    for (std::size_t i = uLength; i-- > 0;) rest = ((rest << LimbBits) | u[i]) % v[0];
    return Limbs{static_cast<Limb>(rest)};
  }
  // Shifting both operands left until the divisor's top bit is set keeps each quotient-limb
  // estimate from the top two limbs close to the true limb; the remainder is shifted back at the
  // end.
  const int shift = std::countl_zero(v[vLength - 1]);
  auto shifted = [shift](Limb high, Limb low) { return shift ? (high << shift) | (low >> (LimbBits - shift)) : high; };
  Limbs vn(vLength), un(uLength + 1);
  for (std::size_t i = vLength; i-- > 1;) vn[i] = shifted(v[i], v[i - 1]);
  vn[0] = v[0] << shift;
  // Bits shifted out of u's top limb go to an extra limb, so un has uLength + 1 limbs.
  un[uLength] = shifted(0, u[uLength - 1]);
  for (std::size_t i = uLength; i-- > 1;) un[i] = shifted(u[i], u[i - 1]);
  un[0] = u[0] << shift;

  const Wide base = Wide{1} << LimbBits;
  for (std::size_t j = uLength - vLength + 1; j-- > 0;) {
    const Wide top = (static_cast<Wide>(un[j + vLength]) << LimbBits) | un[j + vLength - 1];
    Wide qhat = top / vn[vLength - 1];
    Wide rhat = top % vn[vLength - 1];
    // The estimate is lowered while the divisor's second limb shows it too large; once rhat
    // reaches the base the shift in the test would overflow, and the add-back below catches any
    // remaining excess.
    while (qhat >= base || qhat * vn[vLength - 2] > ((rhat << LimbBits) | un[j + vLength - 2])) {
      --qhat;
      rhat += vn[vLength - 1];
      if (rhat >= base) break;
    }
    // un[j..j+vLength] -= qhat * vn
    Limb borrow = 0, carry = 0;
    // The product's high limb and the subtraction's borrow are carried separately, each at most
    // one limb.
    for (std::size_t i = 0; i < vLength; ++i) {
      const Wide product = qhat * vn[i] + carry;
      carry = static_cast<Limb>(product >> LimbBits);
      const Limb low = static_cast<Limb>(product);
      const Limb before = un[i + j];
      un[i + j] = before - low - borrow;
      borrow = (before < low || before - low < borrow) ? 1 : 0;
    }
    const Limb before = un[j + vLength];
    un[j + vLength] = before - carry - borrow;
    // A final borrow means the window went negative; adding the divisor once restores it, the
    // carry out of the top limb cancelling that borrow.
    if (before < carry || before - carry < borrow) {  // qhat was one too large: add the divisor back
      Limb sumCarry = 0;
      for (std::size_t i = 0; i < vLength; ++i) {
        const Wide sum = static_cast<Wide>(un[i + j]) + vn[i] + sumCarry;
        un[i + j] = static_cast<Limb>(sum);
        sumCarry = static_cast<Limb>(sum >> LimbBits);
      }
      un[j + vLength] += sumCarry;
    }
  }
  // The low vLength limbs of un hold the normalised remainder; un[vLength] supplies the bits
  // shifted back into the top limb.
  Limbs rest(vLength);
  for (std::size_t i = 0; i < vLength; ++i) {
    rest[i] = shift ? (un[i] >> shift) | (un[i + 1] << (LimbBits - shift)) : un[i];
  }
  return rest;
}

// Montgomery products modulo an odd m of n limbs, R = 2^(64n), on plain limb arrays. Written
// for any n; the hot sizes are instantiated with n fixed so that the compiler unrolls them.
constexpr std::size_t MaxLimbs = LINT::MaxDigits / 4 + 1;
using LimbArray = std::array<Limb, MaxLimbs>;

bool Below(const Limb* a, const Limb* b, std::size_t n) {
  for (std::size_t j = n; j-- > 0;) {
    if (a[j] != b[j]) return a[j] < b[j];
  }
  return false;
}

// r := t - m when t (n limbs plus the carry limb top) is not below m, else t; r has n limbs.
inline void ReduceOnce(Limb* r, const Limb* t, Limb top, const Limb* m, std::size_t n) {
  // t is below 2m here, so one subtraction suffices; when top is 1 the true difference still fits
  // n limbs and the dropped final borrow cancels top.
  if (top == 0 && Below(t, m, n)) {
    std::copy_n(t, n, r);
    return;
  }
  Limb borrow = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const Wide d = static_cast<Wide>(t[j]) - m[j] - borrow;
    r[j] = static_cast<Limb>(d);
    borrow = static_cast<Limb>(d >> LimbBits) & 1;
  }
}

// r := a * b / R mod m (a, b below m; r may be a or b), interleaving product and reduction.
template <std::size_t FixedN>
void MultiplyLimbs(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb mInverseNegated, std::size_t runtimeN) {
  // FixedN of 0 means the size comes from runtimeN. Each of the n rounds adds a times b[i] into t,
  // adds u times m to clear t's low limb and moves t down one limb, so after n rounds t is a*b/R.
  const std::size_t n = FixedN ? FixedN : runtimeN;
  Limb t[MaxLimbs + 2] = {};
  for (std::size_t i = 0; i < n; ++i) {
    Limb carry = 0;
    const Limb bi = b[i];
    for (std::size_t j = 0; j < n; ++j) {
      const Wide s = static_cast<Wide>(a[j]) * bi + t[j] + carry;
      t[j] = static_cast<Limb>(s);
      carry = static_cast<Limb>(s >> LimbBits);
    }
    Wide s = static_cast<Wide>(t[n]) + carry;
    t[n] = static_cast<Limb>(s);
    t[n + 1] = static_cast<Limb>(s >> LimbBits);

    // MInverseNegated is -m[0]^-1 mod 2^64, so t[0] + u*m[0] is 0 mod 2^64.
    const Limb u = t[0] * mInverseNegated;
    s = static_cast<Wide>(u) * m[0] + t[0];
    carry = static_cast<Limb>(s >> LimbBits);
    // Writing to t[j - 1] is the one-limb shift that divides by 2^64; the cleared low limb is
    // dropped.
    for (std::size_t j = 1; j < n; ++j) {
      s = static_cast<Wide>(u) * m[j] + t[j] + carry;
      t[j - 1] = static_cast<Limb>(s);
      carry = static_cast<Limb>(s >> LimbBits);
    }
    s = static_cast<Wide>(t[n]) + carry;
    t[n - 1] = static_cast<Limb>(s);
    // t[n + 1] is consumed here and written again at the start of the next round.
    t[n] = t[n + 1] + static_cast<Limb>(s >> LimbBits);
  }
  ReduceOnce(r, t, t[n], m, n);
}

// r := a * a / R mod m: the square with each cross product once and doubled, then reduced.
template <std::size_t FixedN>
void SquareLimbs(Limb* r, const Limb* a, const Limb* m, Limb mInverseNegated, std::size_t runtimeN) {
  const std::size_t n = FixedN ? FixedN : runtimeN;
  Limb t[2 * MaxLimbs + 1] = {};
  // Row i adds a[i] times each higher limb into column i + j; its last carry starts column i + n,
  // which no earlier row has reached.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Limb carry = 0;
    for (std::size_t j = i + 1; j < n; ++j) {
      const Wide s = static_cast<Wide>(a[i]) * a[j] + t[i + j] + carry;
      t[i + j] = static_cast<Limb>(s);
      carry = static_cast<Limb>(s >> LimbBits);
    }
    t[i + n] = carry;
  }
  // Doubling the cross products is a one-bit shift over the 2n limbs, the top bit of t[2n - 2]
  // moving into t[2n - 1].
  t[2 * n - 1] = t[2 * n - 2] >> (LimbBits - 1);
  for (std::size_t k = 2 * n - 2; k > 0; --k) t[k] = (t[k] << 1) | (t[k - 1] >> (LimbBits - 1));
  t[0] <<= 1;
  Limb carry = 0;
  // The squares a[i]^2 join columns 2i and 2i + 1, the carry running on into the next pair.
  for (std::size_t i = 0; i < n; ++i) {
    const Wide square = static_cast<Wide>(a[i]) * a[i];
    Wide s = static_cast<Wide>(t[2 * i]) + static_cast<Limb>(square) + carry;
    t[2 * i] = static_cast<Limb>(s);
    s = static_cast<Wide>(t[2 * i + 1]) + static_cast<Limb>(square >> LimbBits) + static_cast<Limb>(s >> LimbBits);
    t[2 * i + 1] = static_cast<Limb>(s);
    carry = static_cast<Limb>(s >> LimbBits);
  }
  Limb extra = 0;  // the carry above t[i + n]
  // Reduction in place: step i chooses u to clear t[i], and extra carries the overflow of t[i + n]
  // into the next step; the result is left in t[n] to t[2n - 1] with extra as its top.
  for (std::size_t i = 0; i < n; ++i) {
    const Limb u = t[i] * mInverseNegated;
    Limb c = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const Wide s = static_cast<Wide>(u) * m[j] + t[i + j] + c;
      t[i + j] = static_cast<Limb>(s);
      c = static_cast<Limb>(s >> LimbBits);
    }
    const Wide s = static_cast<Wide>(t[i + n]) + c + extra;
    t[i + n] = static_cast<Limb>(s);
    extra = static_cast<Limb>(s >> LimbBits);
  }
  ReduceOnce(r, t + n, extra, m, n);
}

// For the common sizes the products are summed column by column (product scanning) into a
// three-limb accumulator that stays in registers, the reduction's multiples of m joining the
// same columns, with every loop unrolled: no row of partial sums goes through memory.
struct Accumulator {
  Limb Low = 0, Middle = 0, High = 0;

  void Add(Limb a, Limb b) {
    const Wide product = static_cast<Wide>(a) * b;
    Wide sum = (static_cast<Wide>(Middle) << LimbBits) | Low;
    High += __builtin_add_overflow(sum, product, &sum);
    Low = static_cast<Limb>(sum);
    Middle = static_cast<Limb>(sum >> LimbBits);
  }
  // Adds twice the value of other.
  void AddTwice(const Accumulator& other) {
    const Limb low = other.Low << 1;
    const Limb middle = (other.Middle << 1) | (other.Low >> (LimbBits - 1));
    const Limb high = (other.High << 1) | (other.Middle >> (LimbBits - 1));
    // Middle can take two carries, one from Low's sum and one from its own, and both go to High.
    Limb carry = __builtin_add_overflow(Low, low, &Low);
    Limb carry2 = __builtin_add_overflow(Middle, middle, &Middle);
    carry2 += __builtin_add_overflow(Middle, carry, &Middle);
    High += high + carry2;
  }
  // The lowest limb leaves the accumulator.
  Limb Shift() {
    const Limb out = Low;
    Low = Middle;
    Middle = High;
    High = 0;
    return out;
  }
};

// r := a * b / R mod m (a, b below m; r may be a or b). Column i of the product a * b gets the
// multiple u[i] * m that clears its lowest limb; the upper n columns are the result.
template <std::size_t N>
void MultiplyColumns(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb mInverseNegated, std::size_t) {
  // u keeps the multiple chosen per column and out the upper columns, so r is written only at the
  // end and may alias a or b.
  constexpr std::size_t n = N;
  Limb u[MaxLimbs];
  Limb out[MaxLimbs];
  Accumulator t;
#pragma GCC unroll 64
  for (std::size_t i = 0; i < n; ++i) {
#pragma GCC unroll 64
    // Column i takes each a[j]*b[i-j] and u[j]*m[i-j] with j below i; a[i]*b[0] is added last
    // among the products so u[i] is chosen from the column's complete low limb before its own term
    // u[i]*m[0] joins.
    for (std::size_t j = 0; j < i; ++j) {
      t.Add(a[j], b[i - j]);
      t.Add(u[j], m[i - j]);
    }
    t.Add(a[i], b[0]);
    u[i] = t.Low * mInverseNegated;
    t.Add(u[i], m[0]);
    t.Shift();  // 0
  }
#pragma GCC unroll 64
  // j from i - n + 1 keeps both indices within 0 to n - 1: for n = 8 and i = 10, j runs 3 to 7 and
  // b's index 7 to 3.
  for (std::size_t i = n; i < 2 * n - 1; ++i) {
#pragma GCC unroll 64
    for (std::size_t j = i - n + 1; j < n; ++j) {
      t.Add(a[j], b[i - j]);
      t.Add(u[j], m[i - j]);
    }
    out[i - n] = t.Shift();
  }
  // Column 2n - 1 holds only carries; what then remains in Low is the top limb passed to
  // ReduceOnce.
  out[n - 1] = t.Shift();
  ReduceOnce(r, out, t.Low, m, n);
}

// r := a * a / R mod m (a below m; r may be a), by columns as MultiplyColumns: each column's cross
// products a[j] * a[i - j] (j < i - j) are summed once and doubled, then the column's square
// joins.
template <std::size_t N>
void SquareColumns(Limb* r, const Limb* a, const Limb* m, Limb mInverseNegated, std::size_t) {
  constexpr std::size_t n = N;
  Limb u[MaxLimbs];
  Limb out[MaxLimbs];
  Accumulator t;
#pragma GCC unroll 64
  for (std::size_t i = 0; i < 2 * n - 1; ++i) {
    Accumulator cross;
    // j < i - j takes each unordered pair once: for i = 4 that is a[0]*a[4] and a[1]*a[3],
    // doubled, then a[2]^2 joins because i is even.
    const std::size_t first = i < n ? 0 : i - n + 1;
#pragma GCC unroll 64
    for (std::size_t j = first; j < i - j; ++j) cross.Add(a[j], a[i - j]);
    t.AddTwice(cross);
    if (i % 2 == 0) t.Add(a[i / 2], a[i / 2]);
    if (i < n) {
#pragma GCC unroll 64
      for (std::size_t j = 0; j < i; ++j) t.Add(u[j], m[i - j]);
      u[i] = t.Low * mInverseNegated;
      t.Add(u[i], m[0]);
      t.Shift();  // 0
    } else {
#pragma GCC unroll 64
      for (std::size_t j = i - n + 1; j < n; ++j) t.Add(u[j], m[i - j]);
      out[i - n] = t.Shift();
    }
  }
  out[n - 1] = t.Shift();
  ReduceOnce(r, out, t.Low, m, n);
}

// Holds the modulus, -m[0]^-1 and R^2 mod m, and picks the product kernels once per modulus.
class Montgomery {
public:
  explicit Montgomery(const Limbs& modulus) : N(modulus.size()) {
    std::copy(modulus.begin(), modulus.end(), M.begin());
    // An odd m[0] is its own inverse modulo 2; each step doubles the number of correct low bits,
    // so six steps reach 64.
    Limb inverse = 1;  // m0^-1 mod 2^64 by Newton's iteration (m0 odd)
    for (int i = 0; i < 6; ++i) inverse *= 2 - M[0] * inverse;
    MInverseNegated = Limb{0} - inverse;
    // R^2 mod m as the remainder of 2^(128n).
    Limbs square(2 * N + 1, 0);
    square[2 * N] = 1;
    const Limbs rest = Remainder(square, square.size(), modulus, N);
    std::copy(rest.begin(), rest.end(), RSquared.begin());
    // Moduli of 8 and 16 limbs (512 and 1024 bits) use the column kernels, 32 limbs the row
    // kernels with n fixed, every other size the row kernels with n read at run time.
    switch (N) {
      case 8: UseColumns<8>(); break;
      case 16: UseColumns<16>(); break;
      case 32: Use<32>(); break;
      default: Use<0>(); break;
    }
  }

  // r := a * b / R mod m, for a, b below m. r may be a or b.
  void Multiply(Limb* r, const Limb* a, const Limb* b) const { Product(r, a, b, M.data(), MInverseNegated, N); }
  void Square(Limb* r, const Limb* a) const { Squared(r, a, M.data(), MInverseNegated, N); }

  void ToMontgomery(Limb* r, const Limb* a) const { Multiply(r, a, RSquared.data()); }
  // A product with 1 divides by R, turning a*R mod m back into a.
  void FromMontgomery(Limb* r, const Limb* a) const {
    LimbArray one{};
    one[0] = 1;
    Multiply(r, a, one.data());
  }

  std::size_t Size() const { return N; }

private:
  template <std::size_t FixedN>
  void Use() {
    Product = &MultiplyLimbs<FixedN>;
    Squared = &SquareLimbs<FixedN>;
  }
  template <std::size_t N>
  void UseColumns() {
    Product = &MultiplyColumns<N>;
    Squared = &SquareColumns<N>;
  }

  std::size_t N;
  LimbArray M{};
  LimbArray RSquared{};
  Limb MInverseNegated = 0;
  void (*Product)(Limb*, const Limb*, const Limb*, const Limb*, Limb, std::size_t) = nullptr;
  void (*Squared)(Limb*, const Limb*, const Limb*, Limb, std::size_t) = nullptr;
};

// The odd-power table has 2^(k-1) entries, at most 32 for k = 6; a 17-bit exponent such as 65537
// gets k = 3 and four odd powers.
int WindowBits(std::size_t exponentBits) {
  if (exponentBits < 8) return 1;
  if (exponentBits < 24) return 3;
  if (exponentBits < 80) return 4;
  if (exponentBits < 240) return 5;
  return 6;
}

// base ^ exponent mod modulus by sliding windows over the exponent's bits, with Montgomery
// products. The modulus is odd and above 1; base and exponent may be of any size.
Limbs PowerModulo(const Limbs& base, const Limbs& exponent, const Limbs& modulus) {
  const Montgomery mont(modulus);
  const std::size_t n = mont.Size();
  const std::size_t baseLength = SignificantLimbs(base, base.size());
  LimbArray reduced{};
  // A base with fewer limbs than the modulus is already below it, since the modulus's top limb is
  // not 0; a longer or equal one is reduced first, as the Montgomery products need operands below
  // m.
  if (baseLength >= n) {
    const Limbs rest = Remainder(base, baseLength, modulus, n);
    std::copy(rest.begin(), rest.end(), reduced.begin());
  } else {
    std::copy_n(base.begin(), baseLength, reduced.begin());
  }

  const std::size_t expLength = SignificantLimbs(exponent, exponent.size());
  // One limb holding 65537 has 47 leading zeros, giving 17 bits.
  const std::size_t expBits =
      expLength == 0 ? 0 : LimbBits * expLength - std::countl_zero(exponent[expLength - 1]);
  auto bit = [&](std::size_t i) { return static_cast<unsigned>((exponent[i / LimbBits] >> (i % LimbBits)) & 1); };

  LimbArray result{};
  Limbs out(n);
  // A zero exponent gives 1, taken into Montgomery form and back.
  if (expBits == 0) {
    LimbArray one{};
    one[0] = 1;
    mont.ToMontgomery(result.data(), one.data());
    mont.FromMontgomery(out.data(), result.data());
    return out;
  }

  // Odd powers base^1, base^3, ... base^(2^k - 1).
  const int k = WindowBits(expBits);
  const std::size_t oddCount = std::size_t{1} << (k - 1);
  std::array<LimbArray, 32> odd;
  mont.ToMontgomery(odd[0].data(), reduced.data());
  // odd[i] = odd[i-1] * base^2, so odd[i] is base^(2i + 1).
  if (oddCount > 1) {
    LimbArray square;
    mont.Square(square.data(), odd[0].data());
    for (std::size_t i = 1; i < oddCount; ++i) mont.Multiply(odd[i].data(), odd[i - 1].data(), square.data());
  }

  // Until the first window, result has no value: squarings are skipped and the first window's odd
  // power is copied in.
  bool started = false;
  std::size_t i = expBits;
  while (i > 0) {
    if (!bit(i - 1)) {
      if (started) mont.Square(result.data(), result.data());
      --i;
      continue;
    }
    // The longest window of at most k bits from bit i-1 down that ends in a set bit.
    std::size_t low = i >= static_cast<std::size_t>(k) ? i - k : 0;
    while (!bit(low)) ++low;
    unsigned value = 0;
    for (std::size_t j = i; j-- > low;) value = (value << 1) | bit(j);
    if (started) {
      // One squaring per window bit shifts the partial power up before the window's odd power
      // joins.
      for (std::size_t j = low; j < i; ++j) mont.Square(result.data(), result.data());
      mont.Multiply(result.data(), result.data(), odd[value >> 1].data());
    } else {
      result = odd[value >> 1];
      started = true;
    }
    i = low;
  }
  mont.FromMontgomery(out.data(), result.data());
  return out;
}

// 99 is above every base, so any other character ends parsing.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

std::uint64_t RandomState = 0;

}  // namespace

void SetLintErrorHook(LintErrorHook hook) { InstalledHook = hook; }

std::string LintErrorText(int code, const char* function, int argument, int line) {
  const std::string name = function ? function : "";
  const std::string at = ", Zeile " + std::to_string(line);
  switch (code) {
    case LintErrorFile: return "Fehler bei Datei-IO, Operator/Funktion " + name + at;
    case LintErrorDivisionByZero: return "Division durch Null, Operator/Funktion " + name + at;
    case LintErrorNew: return "Fehler bei new, Function/Operator " + name + at;
    case LintErrorOverflow: return "Ueberlauf, Operator/Funktion " + name + at;
    case LintErrorUnderflow: return "Unterlauf, Operator/Funktion " + name + at;
    case LintErrorNotInitialised:
      return "Argument " + std::to_string(argument) + " in Operator/Funktion " + name +
             " nicht initialisiert" + at;
    case LintErrorInvalidBase: return "Ungueltige Basis, Operator/Funktion " + name + at;
    case LintErrorModulusEven: return "Modulus nicht ungerade, Operator/Funktion " + name + at;
    default: return "Unbekannter Fehler, Operator/Funktion " + name + at;
  }
}

LINT::LINT() = default;

// An optional 0x or 0b prefix selects base 16 or 2, otherwise base 10; spaces are skipped and the
// first character that is not a digit of the base ends the number: "0x1F" gives 1 * 16 + 15 = 31.
LINT::LINT(const char* text) : Initialised(true) {
  std::string_view rest = text ? text : "";
  int base = 10;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    rest.remove_prefix(2);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'b' || rest[1] == 'B')) {
    base = 2;
    rest.remove_prefix(2);
  }
  for (char c : rest) {
    if (c == ' ') continue;
    const int digit = DigitValue(c);
    if (digit >= base) break;
    // number := number * base + digit, the carry past the top digit being dropped
    std::uint32_t carry = static_cast<std::uint32_t>(digit);
    for (int i = 1; i <= Digits[0]; ++i) {
      const std::uint32_t v = Digits[i] * static_cast<std::uint32_t>(base) + carry;
      Digits[i] = static_cast<std::uint16_t>(v);
      carry = v >> 16;
    }
    // A carry past MaxDigits digits sets the overflow state and is dropped; parsing goes on.
    if (carry != 0) {
      if (Digits[0] < MaxDigits) {
        Digits[++Digits[0]] = static_cast<std::uint16_t>(carry);
      } else {
        State = LintErrorOverflow;
      }
    }
    Normalise();
  }
}

LINT::LINT(const std::string& text) : LINT(text.c_str()) {}

// The sign is dropped: -5 becomes 5, and the lowest int32 value becomes 2147483648 through
// unsigned negation.
LINT::LINT(std::int32_t value)
    : LINT(value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value)) {}

// Normalise shortens the count: 0 gives count 0, 0x1234 count 1.
LINT::LINT(std::uint32_t value) : Initialised(true) {
  Digits[1] = static_cast<std::uint16_t>(value);
  Digits[2] = static_cast<std::uint16_t>(value >> 16);
  Digits[0] = 2;
  Normalise();
}

LINT::LINT(const LINT& other) {
  if (other.RefuseUninitialised("Konstruktor 4", 1, __LINE__)) return;
  Digits = other.Digits;
  State = other.State;
  Initialised = true;
}

LINT& LINT::operator=(const LINT& other) {
  if (this == &other || other.RefuseUninitialised("=, Zuweisung", 1, __LINE__)) return *this;
  Digits = other.Digits;
  State = other.State;
  Initialised = true;
  return *this;
}

LINT& LINT::operator+=(const LINT& other) {
  if (RefuseUninitialised("+=", 1, __LINE__) || other.RefuseUninitialised("+=", 2, __LINE__)) {
    return *this;
  }
  // The sum runs over the longer operand, missing digits reading as 0: 0xFFFF + 1 leaves digit 1
  // at 0 and a carry that becomes digit 2.
  const int length = std::max(Digits[0], other.Digits[0]);
  std::uint32_t carry = 0;
  for (int i = 1; i <= length; ++i) {
    const std::uint32_t a = i <= Digits[0] ? Digits[i] : 0;
    const std::uint32_t b = i <= other.Digits[0] ? other.Digits[i] : 0;
    const std::uint32_t sum = a + b + carry;
    Digits[i] = static_cast<std::uint16_t>(sum);
    carry = sum >> 16;
  }
  Digits[0] = static_cast<std::uint16_t>(length);
  State = 0;
  if (carry != 0) {
    if (length < MaxDigits) {
      Digits[++Digits[0]] = static_cast<std::uint16_t>(carry);
    } else {
      State = LintErrorOverflow;
    }
  }
  Normalise();
  return *this;
}

LINT& LINT::operator<<=(int bits) {
  if (RefuseUninitialised("<<=", 1, __LINE__)) return *this;
  if (bits < 0) return *this >>= -bits;
  State = 0;
  if (Digits[0] == 0 || bits == 0) return *this;
  // Each digit shifted by bits % 16 spans two words placed bits / 16 digits higher: with bits 20
  // the digit 0xF001 at index 1 becomes 0x0010 at index 2 and 0x000F at index 3. Words beyond
  // MaxDigits are dropped with the overflow state.
  const int digitShift = bits / 16;
  const int bitShift = bits % 16;
  std::array<std::uint16_t, MaxDigits + 1> shifted{};
  int top = 0;
  for (int i = 1; i <= Digits[0]; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(Digits[i]) << bitShift;
    for (int part = 0; part < 2; ++part) {
      const std::uint16_t word = static_cast<std::uint16_t>(v >> (16 * part));
      if (word == 0) continue;
      const long index = static_cast<long>(i) + digitShift + part;
      if (index > MaxDigits) {
        State = LintErrorOverflow;
        continue;
      }
      shifted[index] |= word;
      top = std::max(top, static_cast<int>(index));
    }
  }
  shifted[0] = static_cast<std::uint16_t>(top);
  Digits = shifted;
  Normalise();
  return *this;
}

LINT& LINT::operator>>=(int bits) {
  if (RefuseUninitialised(">>=", 1, __LINE__)) return *this;
  if (bits < 0) return *this <<= -bits;
  State = 0;
  const int length = Digits[0];
  const long digitShift = bits / 16;
  const int bitShift = bits % 16;
  std::array<std::uint16_t, MaxDigits + 1> shifted{};
  // Each result digit takes the source digit bits / 16 higher and the one above it, shifted down
  // by bits % 16; with bits 20, 0x0010 and 0x000F at indices 2 and 3 become 0xF001 at index 1.
  // Shifting by at least the digit count gives 0.
  if (digitShift < length) {
    for (long i = 1; i + digitShift <= length; ++i) {
      std::uint32_t v = Digits[i + digitShift];
      if (i + digitShift < length) v |= static_cast<std::uint32_t>(Digits[i + digitShift + 1]) << 16;
      shifted[i] = static_cast<std::uint16_t>(v >> bitShift);
    }
    shifted[0] = static_cast<std::uint16_t>(length - digitShift);
  }
  Digits = shifted;
  Normalise();
  return *this;
}

LINT operator&(const LINT& a, const LINT& b) {
  LINT result(0u);
  if (a.RefuseUninitialised("&", 1, __LINE__) || b.RefuseUninitialised("&", 2, __LINE__)) {
    return result;
  }
  // Digits of the longer operand above the shorter one's count read as 0.
  const int length = std::min(a.Digits[0], b.Digits[0]);
  for (int i = 1; i <= length; ++i) result.Digits[i] = a.Digits[i] & b.Digits[i];
  result.Digits[0] = static_cast<std::uint16_t>(length);
  result.Normalise();
  return result;
}

// Replaces this value with this^exponent mod modulus. A zero or even modulus is refused, as the
// Montgomery products need an odd one; modulus 1 gives 0 here because PowerModulo needs a modulus
// above 1.
LINT& LINT::mexpkm(const LINT& exponent, const LINT& modulus) {
  if (RefuseUninitialised("mexpkm", 1, __LINE__) ||
      exponent.RefuseUninitialised("mexpkm", 2, __LINE__) ||
      modulus.RefuseUninitialised("mexpkm", 3, __LINE__)) {
    return *this;
  }
  if (modulus.Digits[0] == 0) {
    Fault(LintErrorDivisionByZero, "mexpkm", 3, __LINE__);
    return *this;
  }
  if ((modulus.Digits[1] & 1) == 0) {
    Fault(LintErrorModulusEven, "mexpkm", 3, __LINE__);
    return *this;
  }
  State = 0;
  if (modulus.Digits[0] == 1 && modulus.Digits[1] == 1) {
    Digits[0] = 0;  // everything is 0 modulo 1
    return *this;
  }
  const Limbs result = PowerModulo(ToLimbs(Digits.data()), ToLimbs(exponent.Digits.data()),
                                   ToLimbs(modulus.Digits.data()));
  Digits.fill(0);
  // The result is below the modulus, so it has no more digits than the modulus.
  const std::size_t count = std::min<std::size_t>(4 * result.size(), modulus.Digits[0]);
  for (std::size_t i = 0; i < count; ++i) {
    Digits[i + 1] = static_cast<std::uint16_t>(result[i / 4] >> (16 * (i % 4)));
  }
  Digits[0] = static_cast<std::uint16_t>(count);
  Normalise();
  return *this;
}

std::uint32_t LINT::ToUInt32() const {
  if (RefuseUninitialised("ToUInt32", 1, __LINE__)) return 0;
  // Only the two lowest digits count, so the value is taken modulo 2^32.
  const std::uint32_t low = Digits[0] >= 1 ? Digits[1] : 0;
  const std::uint32_t high = Digits[0] >= 2 ? Digits[2] : 0;
  return low | (high << 16);
}

// Returns true only when a hook returned from the fault; callers then return without changing
// anything.
bool LINT::RefuseUninitialised(const char* function, int argument, int line) const {
  if (Initialised) return false;
  Fault(LintErrorNotInitialised, function, argument, line);
  return true;
}

// Leaves the top digit nonzero or the count 0, so ToLimbs gives a nonzero top limb, as Remainder
// requires of its divisor.
void LINT::Normalise() {
  while (Digits[0] > 0 && Digits[Digits[0]] == 0) --Digits[0];
}

void SeedRandom64(std::uint32_t seed) { RandomState = seed; }

// A 64-bit linear congruential step whose output is the high 32 bits of the new state; from state
// 0 the new state is 1 and its low 32 bits, 1, are returned.
std::uint32_t DrawRandom32() {
  const bool wasZero = RandomState == 0;
  RandomState = RandomState * 6364136223846793005u + 1;
  return wasZero ? static_cast<std::uint32_t>(RandomState) : static_cast<std::uint32_t>(RandomState >> 32);
}
