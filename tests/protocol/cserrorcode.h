#pragma once
// The code of the ECSError an action raises, 0 when it raises none.
#include <functional>

#include "protocol/csexceptions.h"

inline int CSErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const ECSError& e) {
    return e.Code;
  }
  return 0;
}
