#include "ui/messaging/manualsmsid.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr std::uint32_t kRandomMask = 0xFFFFFF;

// Whole units of the date-time, truncated toward zero; a value outside 64 bits counts as 0.
std::int64_t Truncated(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::uint32_t ManualSmsRandomPart(TDateTime now) {
  std::minstd_rand generator(static_cast<std::uint32_t>(Truncated(now * 86400.0)));
  return static_cast<std::uint32_t>(generator()) & kRandomMask;
}

std::string ManualSmsId(TDateTime now, std::uint32_t randomPart) {
  const auto time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(Truncated(now * 65536.0)));
  char text[24];
  std::snprintf(text, sizeof text, "%010X%06X", static_cast<unsigned>(time), static_cast<unsigned>(randomPart & kRandomMask));
  return text;
}

std::string UniqueManualSmsId(TDateTime now, const std::function<bool(const std::string& id)>& taken) {
  std::uint32_t random = ManualSmsRandomPart(now);
  std::string id = ManualSmsId(now, random);
  // At most 2^24 tries: every random part of this time slot taken is beyond any history.
  for (std::uint32_t tries = 0; taken && taken(id) && tries < kRandomMask; ++tries) {
    random = (random + 1) & kRandomMask;
    id = ManualSmsId(now, random);
  }
  return id;
}
