#pragma once
// The id of an SMS the user enters into the history by hand: 16 upper-case hexadecimal digits,
// ten of the time (the date-time in 1/65536 days, its low 32 bits) and six of a random part (the
// low 24 bits of the generator, seeded with the clock's second). Two SMS stored within the same
// second share the random part, so a new id that the history already holds has its random part
// advanced until it is unique: the service matches the user's own rows by this id.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/datetime.h"

// The random part of an id made at that time.
std::uint32_t ManualSmsRandomPart(TDateTime now);
// "%010X%06X" of the time part and the random part.
std::string ManualSmsId(TDateTime now, std::uint32_t randomPart);
// The id for now; while taken answers true for it, the random part counts up (modulo 2^24).
std::string UniqueManualSmsId(TDateTime now, const std::function<bool(const std::string& id)>& taken);
