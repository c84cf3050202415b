#pragma once
// The screen's cursor table: the program puts its own mouse pointers under small indices at start,
// and controls take them from there by index. An index nobody filled gives the arrow.
#include <QCursor>

void SetScreenCursor(int index, const QCursor& cursor);
QCursor ScreenCursor(int index);
