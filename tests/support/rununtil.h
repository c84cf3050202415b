#pragma once
// Runs the message loop until a condition holds or the time is up; each test gives the time it
// allows (generous: the machine may be busy beside the tests).
#include <chrono>
#include <functional>
#include <thread>

#include "platform/application.h"

inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->ProcessMessages();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
