#pragma once
// Colour numbers of the branding table and the skinned controls: red in the low byte, green in
// the second, blue in the third.
#include <QColor>
#include <cstdint>

inline QColor SkinColor(std::uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
