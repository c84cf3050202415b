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

// An edit control without a window: the text and the change handler, for logic that needs a
// field nobody sees (tests, benchmarks).
class TTextEditControl : public TEditControl {
public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    if (onChange_) onChange_(this);
  }
  TNotifyEvent OnChange() const override { return onChange_; }
  void SetOnChange(TNotifyEvent handler) override { onChange_ = std::move(handler); }

private:
  std::string text_;
  TNotifyEvent onChange_;
};
