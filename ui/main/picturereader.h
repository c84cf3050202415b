#pragma once
// Pictures from bytes that come from outside (the branding table, the service's category icons,
// sponsor banners and logos). The header is read first: a picture whose header gives no size, a
// side longer than MaxPictureSide or more than MaxPicturePixels pixels is refused before any
// pixel is decoded, and so are more than MaxPictureFileBytes bytes. The kind follows the content,
// as a file's would.
#include <QImage>
#include <cstdint>
#include <string>

inline constexpr int MaxPictureSide = 4096;
inline constexpr std::int64_t MaxPicturePixels = std::int64_t(2048) * 2048;
inline constexpr std::int64_t MaxPictureFileBytes = std::int64_t(8) * 1024 * 1024;

// Whether a picture of the size may be decoded.
bool PictureSizeAllowed(int width, int height);

// A picture from a file's bytes; null for empty, unreadable or refused bytes.
QImage PictureFromBytes(const std::string& bytes);
// The same from a file; null when it cannot be read.
QImage PictureFromFile(const std::string& path);
