/*
 * Sends each debug line to the sink a test has set, or else to standard error when the environment
 * switch is on. One mutex covers both replacing the sink and calling it, so a sink must not call
 * back into either function.
 */
#include "platform/debugoutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

bool DebugSwitchOn() {
  const char* v = std::getenv("QUORVEL_DEBUG");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

void OutputDebugString(const std::string& text) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(text);
    return;
  }
  if (DebugSwitchOn()) {
    // The debugger shows each call as a line of its own.
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void SetDebugOutputSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}
