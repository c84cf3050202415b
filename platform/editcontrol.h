#pragma once
// What the program's logic needs of a one-line edit control, so that it runs on the real control
// and on a plain fake in tests.
#include <string>

#include "platform/memocontrol.h"

class TEditControl {
public:
  virtual ~TEditControl() = default;
  virtual std::string Text() const = 0;  // 1252 bytes
  // Runs the change handler, as the control does when its text is set.
  virtual void SetText(const std::string& text) = 0;
  virtual TNotifyEvent OnChange() const = 0;
  virtual void SetOnChange(TNotifyEvent handler) = 0;
};
