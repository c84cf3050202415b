/*
 * Keeps cursors by index in one static map; an index never set yields the arrow cursor.
 */
#include "platform/screencursors.h"

#include <map>

namespace {

std::map<int, QCursor>& Table() {
  static std::map<int, QCursor> table;
  return table;
}

}  // namespace

void SetScreenCursor(int index, const QCursor& cursor) { Table()[index] = cursor; }

QCursor ScreenCursor(int index) {
  const auto found = Table().find(index);
  return found == Table().end() ? QCursor(Qt::ArrowCursor) : found->second;
}
