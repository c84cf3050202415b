#pragma once
// What the program's text routines need of a memo control, so that they run on the real control
// and on a plain fake in tests.
#include <functional>
#include <string>

// The framework's event with its sender.
using TNotifyEvent = std::function<void(void* sender)>;

class TMemoControl {
public:
  virtual ~TMemoControl() = default;
  virtual std::string Text() const = 0;  // 1252 bytes
  virtual void SetText(const std::string& text) = 0;
  // The caret as a count of characters before it.
  virtual int SelStart() const = 0;
  virtual void SetSelStart(int position) = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual TNotifyEvent OnChange() const = 0;
  virtual void SetOnChange(TNotifyEvent handler) = 0;
};
