/*
 * Gives every test the same process-wide message-box script, created on first use.
 */
#include "tests/support/testdialogs.h"

TMessageBoxScript& TestDialogs() {
  static TMessageBoxScript script;
  return script;
}
