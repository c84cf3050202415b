#pragma once
// The process's time zone (TZ) set for a scope; the one before, or none, is back at its end.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TScopedTimeZone {
public:
  explicit TScopedTimeZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TScopedTimeZone() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  TScopedTimeZone(const TScopedTimeZone&) = delete;
  TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;

private:
  std::optional<std::string> saved_;
};
