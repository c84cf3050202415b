/*
 * Keeps the one installed box backend in a global pointer and implements the test script. Each box
 * is first added to the history and passed to OnShown, and only then matched by Take against the
 * front of the expectation queue, which loses that entry only on a match.
 */
#include "platform/messageboxbackend.h"

namespace {
TMessageBoxBackend* gBackend = nullptr;
}

TMessageBoxBackend* MessageBoxBackend() { return gBackend; }
void SetMessageBoxBackend(TMessageBoxBackend* backend) { gBackend = backend; }

void TMessageBoxScript::Expect(int answer, const std::string& textPart) {
  expected_.push_back(Expected{false, answer, false, {}, textPart});
}

void TMessageBoxScript::ExpectInput(bool ok, const std::string& value, const std::string& promptPart) {
  expected_.push_back(Expected{true, 0, ok, value, promptPart});
}

bool TMessageBoxScript::Take(bool input, const std::string& text, Expected& out) {
  const char* kind = input ? "input query" : "message box";
  if (expected_.empty()) {
    if (OnUnexpected) OnUnexpected(std::string("unexpected ") + kind + ": \"" + text + "\"");
    return false;
  }
  Expected next = expected_.front();
  // A box of the wrong kind, or whose text lacks the expected part, leaves the expectation queued,
  // so Pending still counts it.
  if (next.input != input || (!next.part.empty() && text.find(next.part) == std::string::npos)) {
    if (OnUnexpected)
      OnUnexpected(std::string(kind) + " \"" + text + "\" does not match the expected " +
                   (next.input ? "input query" : "message box") + " \"" + next.part + "\"");
    return false;
  }
  expected_.pop_front();
  out = next;
  return true;
}

int TMessageBoxScript::MessageBox(const std::string& text, const std::string& caption, int flags) {
  history_.push_back(Shown{text, caption, flags});
  if (OnShown) OnShown(history_.back());
  Expected e;
  return Take(false, text, e) ? e.answer : IDCANCEL;
}

bool TMessageBoxScript::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  history_.push_back(Shown{prompt, caption, 0});
  if (OnShown) OnShown(history_.back());
  Expected e;
  // A matched expectation with ok false is used up and returns false, and value keeps its old
  // text.
  if (!Take(true, prompt, e) || !e.ok) return false;
  value = e.value;
  return true;
}

void TMessageBoxScript::Reset() {
  expected_.clear();
  history_.clear();
  // OnUnexpected survives a Reset; only the expectations, the history and OnShown are cleared.
  OnShown = nullptr;
}
