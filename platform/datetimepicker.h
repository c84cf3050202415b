#pragma once
// What the program's logic needs of a date or time picker, so that it runs on the real control
// and on a plain fake in tests.
#include "platform/datetime.h"

class TDateTimePickerControl {
public:
  virtual ~TDateTimePickerControl() = default;
  // A date picker's value carries the picked day, a time picker's the picked time of day; the
  // other part is whatever the control holds and is ignored by the caller.
  virtual TDateTime DateTime() const = 0;
  virtual void SetDateTime(TDateTime value) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};
