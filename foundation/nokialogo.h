#pragma once
// A one-bit logo picture (operator logo, group graphic, picture message) held as a complete BMP
// file in memory, and its conversions: ".bmp" files, the ".nol" / ".ngg" logo files and the text
// form of '1' (set, black) and '0' (clear) characters, rows from the top without separators.
#include <cstdint>
#include <string>

#include "platform/stream.h"

// Results of loading and saving.
constexpr int LogoOk = 0;
constexpr int LogoUnsupportedExtension = -100;
constexpr int LogoBadBitmap = -200;      // not a BMP, or its sizes do not add up
constexpr int LogoNotOneBit = -201;      // more than one bit a pixel
constexpr int LogoCompressed = -202;
constexpr int LogoNotThisFormat = -203;  // a ".nol" / ".ngg" file without its magic (another format)

// The logo files' header words.
constexpr int LogoCountryCode = 262;
constexpr int LogoNetworkCode = 1;

class TNokiaLogo {
public:
  TNokiaLogo() = default;
  TNokiaLogo(const TNokiaLogo&) = delete;
  TNokiaLogo& operator=(const TNokiaLogo&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The BMP file: 1 bit a pixel, palette black then white, rows bottom-up from byte 62.
  TMemoryStream& GetBitmapStream() { return bitmap_; }

  // By the path's last four characters, lower-cased: ".bmp", ".nol" or ".ngg"; anything else
  // gives LogoUnsupportedExtension. A file that cannot be read raises the stream error.
  int LoadFromFile(const std::string& path);
  // ".bmp" writes the bitmap stream unchanged, ".nol" / ".ngg" a logo file of the text form.
  int SaveToFile(const std::string& path);
  // Takes a whole BMP file. Width and height are taken from a header that parses, before the
  // depth and compression are checked; a file whose palette or pixel rows it does not hold gives
  // LogoBadBitmap. A palette white then black, or rows elsewhere than at byte 62, are turned into
  // the stream's one layout (a palette of two dark or two light entries gives a plain picture).
  int LoadFromBitmapStream(TStream& stream);
  // A NOL (isNol) or NGG file: one whose magic does not match gives LogoNotThisFormat, one that
  // is too short for its header, or for the width x height pixel characters it promises, gives
  // LogoBadBitmap; both change nothing.
  int ReadLogoStream(TMemoryStream& stream, bool isNol);
  // The header, the first width x height characters of text (missing ones as '0') and the
  // comments.
  static void WriteLogoStream(const std::string& text, int width, int networkCode, int countryCode, TStream& stream,
                              bool isNol, int height);
  // Rows from the top, each filled with '0' to padWidth characters, then rows of '0' up to
  // padHeight rows; smaller pads cut nothing. Sizes whose rows the stream does not hold count as
  // an empty picture.
  std::string AsText(int padWidth, int padHeight) const;
  // Through a NOL file in memory, as a file would be read: the whole file must be at least as
  // long as a NOL file's minimum, else the picture stays as it was.
  void SetFromText(const std::string& text, int width, int height);

private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  TMemoryStream bitmap_;
};
