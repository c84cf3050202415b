#include "foundation/nokialogo.h"

#include <algorithm>
#include <cctype>

#include "foundation/bitmapfileio.h"

namespace {

constexpr std::int64_t PixelOffset = 62;
constexpr std::int64_t NolMinimumSize = 1028;
constexpr std::int64_t NggMinimumSize = 1024;
constexpr std::int64_t NolPixelStart = 20;
constexpr std::int64_t NggPixelStart = 16;
constexpr const char* NolComment = "Operator-Logo File, v1.0, ";
constexpr const char* NggComment = "Group-Graphic File, v1.0, ";
constexpr const char* OwnComment = "Quorvel logo editor";

constexpr std::int64_t PaletteStart = 54;

std::int64_t RowStride(std::int64_t width) { return (width + 31) / 32 * 4; }

// A palette entry (blue, green, red) that shows as a set pixel: a dark one.
bool DarkEntry(const std::uint8_t* entry) { return entry[2] * 299 + entry[1] * 587 + entry[0] * 114 < 128000; }
// Black (0) or white (0xFF).
bool PlainEntry(const std::uint8_t* entry, std::uint8_t value) {
  return entry[0] == value && entry[1] == value && entry[2] == value;
}

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void PutWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

std::string Extension(const std::string& path) {
  if (path.size() < 4) return "";
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

int TNokiaLogo::LoadFromFile(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext != ".bmp" && ext != ".nol" && ext != ".ngg") return LogoUnsupportedExtension;
  TMemoryStream file;
  file.LoadFromFile(path);
  if (ext == ".bmp") return LoadFromBitmapStream(file);
  return ReadLogoStream(file, ext == ".nol");
}

int TNokiaLogo::SaveToFile(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext == ".bmp") {
    bitmap_.SaveToFile(path);
    return LogoOk;
  }
  if (ext != ".nol" && ext != ".ngg") return LogoUnsupportedExtension;
  TMemoryStream file;
  WriteLogoStream(AsText(0, 0), width_, LogoNetworkCode, LogoCountryCode, file, ext == ".nol", height_);
  file.SaveToFile(path);
  return LogoOk;
}

int TNokiaLogo::LoadFromBitmapStream(TStream& stream) {
  bitmap_.Clear();
  bitmap_.LoadFromStream(stream);
  const std::int64_t size = bitmap_.Size();
  TBmpHeaderInfo info;
  const bool parsed = ParseBmpHeader(bitmap_.Memory(), static_cast<std::size_t>(size), info);
  // The header routine sets the sizes as far as it got (0 when it stopped before them).
  width_ = info.Width;
  height_ = info.Height;
  if (!parsed) return LogoBadBitmap;
  if (info.BitsPerPixel != 1) return LogoNotOneBit;
  if (info.Compression != 0) return LogoCompressed;
  // A file that does not hold its palette and all its rows is no picture of its size (a top-down
  // BMP's negative height included).
  const std::int64_t stride = RowStride(width_);
  if (width_ < 1 || height_ < 1 || info.ColorsUsed == 1 || info.PixelOffset < PixelOffset ||
      info.PixelOffset + stride * height_ > size)
    return LogoBadBitmap;
  const std::uint8_t* data = bitmap_.Memory();
  const bool set0 = DarkEntry(data + PaletteStart), set1 = DarkEntry(data + PaletteStart + 4);
  if (info.PixelOffset == PixelOffset && PlainEntry(data + PaletteStart, 0) && PlainEntry(data + PaletteStart + 4, 0xFF))
    return LogoOk;  // held as it came

  // Another palette (white then black, colours) or pixel offset, all valid: the picture is held
  // the one way, black then white with the rows at byte 62, so that every reader of the stream
  // sees the drawing.
  const std::string rows(reinterpret_cast<const char*>(data + info.PixelOffset), static_cast<std::size_t>(stride * height_));
  WriteBmpHeader(bitmap_, width_, height_, 2, 1);
  std::string held(rows.size(), '\0');
  for (std::int64_t y = 0; y < height_; ++y) {
    for (std::int64_t x = 0; x < width_; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * stride + x / 8);
      const bool index1 = (static_cast<unsigned char>(rows[at]) >> (7 - x % 8) & 1) != 0;
      if (!(index1 ? set1 : set0)) held[at] = static_cast<char>(held[at] | 0x80 >> (x % 8));
    }
  }
  bitmap_.WriteBuffer(held.data(), static_cast<std::int64_t>(held.size()));
  bitmap_.SetPosition(0);
  return LogoOk;
}

int TNokiaLogo::ReadLogoStream(TMemoryStream& stream, bool isNol) {
  const std::int64_t size = stream.Size();
  const std::uint8_t* data = stream.Memory();
  if (size < 4 || data[0] != 'N' || data[1] != (isNol ? 'O' : 'G') || data[2] != (isNol ? 'L' : 'G') || data[3] != 0)
    return LogoNotThisFormat;
  if (size < (isNol ? NolMinimumSize : NggMinimumSize)) return LogoBadBitmap;
  const std::uint8_t* sizes = data + (isNol ? 10 : 6);
  const std::int64_t width = Word(sizes);
  const std::int64_t height = Word(sizes + 2);
  const std::int64_t start = isNol ? NolPixelStart : NggPixelStart;
  // A header that promises more pixels than the file holds is as good as a file cut short.
  if (width < 1 || height < 1 || start + width * height > size) return LogoBadBitmap;

  width_ = static_cast<std::int32_t>(width);
  height_ = static_cast<std::int32_t>(height);
  WriteBmpHeader(bitmap_, width_, height_, 2, 1);
  std::string row;
  row.reserve(static_cast<std::size_t>(RowStride(width)));
  for (std::int64_t i = 0; i < height; ++i) {
    const std::uint8_t* text = data + start + (height - 1 - i) * width;
    row.clear();
    std::uint32_t word = 0;
    int bits = 0;
    for (std::int64_t x = 0; x < width; ++x) {
      word = word << 1 | (text[x] == '0' ? 1u : 0u);
      if (++bits == 32) {
        for (int b = 3; b >= 0; --b) row.push_back(static_cast<char>(word >> (8 * b)));
        word = 0;
        bits = 0;
      }
    }
    if (bits > 0) {
      word <<= 32 - bits;
      for (int b = 3; b >= 0; --b) row.push_back(static_cast<char>(word >> (8 * b)));
    }
    bitmap_.WriteBuffer(row.data(), static_cast<std::int64_t>(row.size()));
  }
  bitmap_.SetPosition(0);
  return LogoOk;
}

void TNokiaLogo::WriteLogoStream(const std::string& text, int width, int networkCode, int countryCode, TStream& stream,
                                 bool isNol, int height) {
  std::string out = isNol ? std::string("NOL", 4) : std::string("NGG", 4);
  PutWord(out, 1);
  if (isNol) {
    PutWord(out, countryCode);
    PutWord(out, networkCode);
  }
  PutWord(out, width);
  PutWord(out, height);
  PutWord(out, 1);
  PutWord(out, 1);
  PutWord(out, 88);
  const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
  out += text.substr(0, pixels);
  if (text.size() < pixels) out.append(pixels - text.size(), '0');
  out += isNol ? NolComment : NggComment;
  out += OwnComment;
  stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

std::string TNokiaLogo::AsText(int padWidth, int padHeight) const {
  std::string text;
  std::int64_t width = std::max(width_, 0);
  std::int64_t height = std::max(height_, 0);
  const std::int64_t stride = RowStride(width);
  const std::int64_t size = static_cast<std::int64_t>(bitmap_.Bytes().size());
  const std::uint8_t* data = bitmap_.Memory();
  // Sizes whose rows the stream does not hold (a rejected BMP), or an empty side, give no pixels
  // at all: a huge width with no rows must not pad the text to gigabytes.
  if (width == 0 || height == 0 || PixelOffset + stride * height > size) width = height = 0;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t rowStart = PixelOffset + (height - 1 - y) * stride;
    for (std::int64_t x = 0; x < width; ++x) {
      const bool clear = (data[rowStart + x / 8] >> (7 - x % 8) & 1) != 0;
      text.push_back(clear ? '0' : '1');
    }
    if (padWidth > width) text.append(static_cast<std::size_t>(padWidth - width), '0');
  }
  const std::int64_t rowLength = std::max<std::int64_t>(padWidth, width);
  for (std::int64_t y = height; y < padHeight; ++y) text.append(static_cast<std::size_t>(rowLength), '0');
  return text;
}

void TNokiaLogo::SetFromText(const std::string& text, int width, int height) {
  TMemoryStream file;
  WriteLogoStream(text, width, LogoNetworkCode, LogoCountryCode, file, true, height);
  ReadLogoStream(file, true);
}
