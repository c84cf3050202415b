#pragma once
// A fixed-size window takes the size of what it shows: its client area holds the whole content
// and the window manager's frame comes on top. Pixel sizes written for one font and one frame
// would cut the content under another, or leave a strip below it.
#include <QSize>

class QWidget;

// What the window's content needs, at least minWidth wide. A window with a layout needs its
// layout's preferred size (at that width, when its text wraps); a window of placed children needs
// their extent, with the content's left and top margins repeated on the right and at the bottom.
QSize ContentSize(const QWidget& window, int minWidth = 0);

// Fixes the window at ContentSize.
void FitToContent(QWidget& window, int minWidth = 0);
