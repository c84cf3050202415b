// The envelope's arithmetic and cipher against the libraries: mexpkm as the envelope uses it
// (320-bit base, the 1024-bit service modulus, exponent 0xe4d) against GMP's mpz_powm and
// OpenSSL's BN_mod_exp, and the block cipher's throughput against OpenSSL's Blowfish ECB.
#define OPENSSL_SUPPRESS_DEPRECATED  // the Blowfish calls are legacy API in OpenSSL 3
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <openssl/blowfish.h>
#include <openssl/bn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "protocol/blowfishvariant.h"
#include "protocol/lint.h"
#include "protocol/servicepublickey.h"
#include "timesreporter.h"

namespace {

// A 320-bit base like the key block: 80 hex digits.
const std::string& BaseHex() {
  // Starts with "f", so the top digit is non-zero and the 80 digits give a full 320 bits.
  static const std::string hex = [] {
    std::mt19937 random(5);
    std::string digits = "f";
    while (digits.size() < 80) digits += "0123456789abcdef"[random() % 16];
    return digits;
  }();
  return hex;
}

// The first two characters are skipped for GMP and OpenSSL. LINT reads the full string, the same
// prefix the base gets as "0x".
const char* ModulusHex() { return ServicePublicModulus + 2; }
const char* ExponentHex() { return ServicePublicExponent + 2; }

void BM_MexpkmOurs(benchmark::State& state) {
  // All three operands are built once, outside the timed loop.
  const LINT base(("0x" + BaseHex()).c_str()), exponent(ServicePublicExponent), modulus(ServicePublicModulus);
  for (auto _ : state) {
    // mexpkm works on the value it is called on, so each iteration starts from a fresh copy of the
    // base.
    LINT value = base;
    value.mexpkm(exponent, modulus);
    benchmark::DoNotOptimize(value);
  }
}

void BM_MexpkmGmp(benchmark::State& state) {
  mpz_t base, exponent, modulus, result;
  mpz_init_set_str(base, BaseHex().c_str(), 16);
  mpz_init_set_str(exponent, ExponentHex(), 16);
  mpz_init_set_str(modulus, ModulusHex(), 16);
  mpz_init(result);
  for (auto _ : state) {
    mpz_powm(result, base, exponent, modulus);
    benchmark::DoNotOptimize(result);
  }
  // All four GMP numbers are freed together after the loop.
  mpz_clears(base, exponent, modulus, result, nullptr);
}

// OpenSSL's exponentiation with the envelope's numbers, its operands kept from call to call.
class TOpensslMexp {
public:
  TOpensslMexp() {
    // BN_hex2bn allocates a new BIGNUM when the pointer is null, as each one is here; the
    // destructor frees them.
    BN_hex2bn(&base_, BaseHex().c_str());
    BN_hex2bn(&exponent_, ExponentHex());
    BN_hex2bn(&modulus_, ModulusHex());
  }
  // Copying is deleted because the object owns the raw OpenSSL pointers and frees them in its
  // destructor.
  TOpensslMexp(const TOpensslMexp&) = delete;
  TOpensslMexp& operator=(const TOpensslMexp&) = delete;
  ~TOpensslMexp() {
    BN_CTX_free(context_);
    BN_free(result_);
    BN_free(modulus_);
    BN_free(exponent_);
    BN_free(base_);
  }
  void Run() {
    BN_mod_exp(result_, base_, exponent_, modulus_, context_);
    benchmark::DoNotOptimize(result_);
  }

private:
  BIGNUM *base_ = nullptr, *exponent_ = nullptr, *modulus_ = nullptr;
  // The result and the context are allocated in the member initialisers, before the constructor
  // body runs, and are reused on every Run call.
  BIGNUM* result_ = BN_new();
  BN_CTX* context_ = BN_CTX_new();
};

void BM_MexpkmOpenssl(benchmark::State& state) {
  TOpensslMexp openssl;
  for (auto _ : state) openssl.Run();
}

constexpr std::size_t CipherBytes = 64 * 1024;  // a large compressed request

const std::string& Plaintext() {
  static const std::string text = [] {
    std::mt19937 random(9);
    std::string bytes(CipherBytes - 1, '\0');  // plus the padding byte: whole blocks
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
  }();
  return text;
}

// Five 32-bit words, 160 bits of key, the same length as the 20 key bytes given to OpenSSL.
const TKvSessionKey Key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3};

void BM_CipherEncryptOurs(benchmark::State& state) {
  TBlowfishVariant cipher;
  cipher.SetKey(Key);
  // Each iteration encrypts the whole 64 KiB text and returns a new string.
  for (auto _ : state) benchmark::DoNotOptimize(cipher.EncryptString(Plaintext()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CipherBytes));
}

void BM_CipherDecryptOurs(benchmark::State& state) {
  TBlowfishVariant cipher;
  cipher.SetKey(Key);
  // The ciphertext is made once, outside the loop, so only decryption is timed.
  const std::string data = cipher.EncryptString(Plaintext());
  for (auto _ : state) benchmark::DoNotOptimize(cipher.DecryptString(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CipherBytes));
}

// The same work as EncryptString/DecryptString: a copy of the text, then every block in place.
void OpensslEcb(benchmark::State& state, int mode) {
  BF_KEY key;
  const unsigned char keyBytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  BF_set_key(&key, sizeof keyBytes, keyBytes);
  for (auto _ : state) {
    std::string data = Plaintext();
    // The zero byte brings the 65,535 bytes to 65,536, that is 8192 whole 8-byte blocks for the
    // block loop.
    data += '\0';
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    // Each block is encrypted or decrypted in place, as mode selects.
    for (std::size_t i = 0; i < data.size(); i += 8) BF_ecb_encrypt(bytes + i, bytes + i, &key, mode);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CipherBytes));
}

void BM_CipherEncryptOpenssl(benchmark::State& state) { OpensslEcb(state, BF_ENCRYPT); }
void BM_CipherDecryptOpenssl(benchmark::State& state) { OpensslEcb(state, BF_DECRYPT); }

BENCHMARK(BM_MexpkmOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MexpkmGmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MexpkmOpenssl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherEncryptOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherEncryptOpenssl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherDecryptOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherDecryptOpenssl)->Unit(benchmark::kMicrosecond);

// The goal's ratio: ours and OpenSSL's timed in turn, a block of calls each, one ratio per pair,
// so that the machine's drift touches both sides alike; the median of the pairs.
double PairedMexpkmRatio() {
  const LINT base(("0x" + BaseHex()).c_str()), exponent(ServicePublicExponent), modulus(ServicePublicModulus);
  TOpensslMexp openssl;
  // 21 is odd, so after sorting the median is the single middle entry, index 10.
  constexpr int Calls = 2000, Pairs = 21;
  auto seconds = [](auto&& work) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < Calls; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  };
  std::vector<double> ratios;
  for (int pair = 0; pair < Pairs; ++pair) {
    const double ours = seconds([&] {
      LINT value = base;
      value.mexpkm(exponent, modulus);
      benchmark::DoNotOptimize(value);
    });
    const double theirs = seconds([&] { openssl.Run(); });
    // Each ratio compares two blocks of 2000 calls timed one right after the other.
    ratios.push_back(ours / theirs);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// The three implementations must agree before their times mean anything.
bool ResultsAgree() {
  // Only GMP is compared with ours here; OpenSSL gets the same operands.
  LINT ours(("0x" + BaseHex()).c_str());
  ours.mexpkm(LINT(ServicePublicExponent), LINT(ServicePublicModulus));
  mpz_t base, exponent, modulus, result;
  mpz_init_set_str(base, BaseHex().c_str(), 16);
  mpz_init_set_str(exponent, ExponentHex(), 16);
  mpz_init_set_str(modulus, ModulusHex(), 16);
  mpz_init(result);
  mpz_powm(result, base, exponent, modulus);
  bool same = true;
  // 32 words of 32 bits cover the 1024-bit width of the modulus, compared from the low end up.
  for (int i = 0; i < 32 && same; ++i) {
    same = (ours & LINT(0xFFFFFFFFu)).ToUInt32() == static_cast<std::uint32_t>(mpz_get_ui(result) & 0xFFFFFFFFu);
    // Both values are shifted by the same 32 bits, so the next pass compares the next word.
    ours >>= 32;
    mpz_tdiv_q_2exp(result, result, 32);
  }
  mpz_clears(base, exponent, modulus, result, nullptr);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A mismatch ends the program with status 1 before anything is timed.
  if (!ResultsAgree()) {
    std::fprintf(stderr, "mexpkm and mpz_powm disagree\n");
    return 1;
  }
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto ratio = [&](const std::string& ours, const std::string& reference) {
    const auto a = reporter.Times.find(ours), b = reporter.Times.find(reference);
    // "-" stands for a pair that has no time, or whose reference time is zero.
    if (a == reporter.Times.end() || b == reporter.Times.end() || b->second == 0) return std::string("-");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
    return std::string(text);
  };
  std::printf("\nratios ours:reference (time; above 1: we are slower)\n");
  std::printf("mexpkm 320-bit base, 1024-bit modulus, exponent 0xe4d:  GMP mpz_powm %s  OpenSSL BN_mod_exp %s\n",
              ratio("BM_MexpkmOurs", "BM_MexpkmGmp").c_str(), ratio("BM_MexpkmOurs", "BM_MexpkmOpenssl").c_str());
  // The paired ratio is measured here, after the benchmark runs and apart from them.
  std::printf("  mexpkm : OpenSSL BN_mod_exp   %.2f (median of 21 pairs; goal at most 1.00)\n", PairedMexpkmRatio());
  std::printf("cipher 64 KiB, against OpenSSL Blowfish ECB:  encrypt %s  decrypt %s\n",
              ratio("BM_CipherEncryptOurs", "BM_CipherEncryptOpenssl").c_str(),
              ratio("BM_CipherDecryptOurs", "BM_CipherDecryptOpenssl").c_str());
}
