#include "foundation/nokialogo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/bitmapfileio.h"
#include "platform/exception.h"
#include "tests/support/netpbm.h"
#include "tests/support/tempdir.h"

namespace {

// A picture with something in every row and column: a frame, a diagonal and a dot.
std::string Drawing(int width, int height) {
  std::string text;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool set = x == 0 || y == 0 || x == width - 1 || y == height - 1 || x == y || (x * 7 + y * 3) % 11 == 0;
      text.push_back(set ? '1' : '0');
    }
  return text;
}

TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return stream;
}

std::string BytesOf(TMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

std::string LogoFile(const std::string& text, int width, int height, bool isNol) {
  TMemoryStream file;
  TNokiaLogo::WriteLogoStream(text, width, LogoNetworkCode, LogoCountryCode, file, isNol, height);
  return BytesOf(file);
}

TEST(NokiaLogo, NolFileOfAnOperatorLogoAndBack) {
  TTestDir dir;
  const std::string drawing = Drawing(72, 14);
  TNokiaLogo logo;
  logo.SetFromText(drawing, 72, 14);
  ASSERT_EQ(logo.Width(), 72);
  ASSERT_EQ(logo.AsText(0, 0), drawing);
  ASSERT_EQ(logo.SaveToFile(dir / "logo.nol"), LogoOk);

  const std::string file = ReadTestFile(dir / "logo.nol");
  ASSERT_GT(file.size(), 1028u);
  EXPECT_EQ(file.substr(0, 4), std::string("NOL", 4));
  EXPECT_EQ(file.substr(20, 1008), drawing);
  EXPECT_EQ(file.substr(1028, 26), "Operator-Logo File, v1.0, ");
  const auto word = [&](std::size_t at) { return (unsigned char)file[at] | (unsigned char)file[at + 1] << 8; };
  EXPECT_EQ(word(6), 262);
  EXPECT_EQ(word(8), 1);
  EXPECT_EQ(word(10), 72);
  EXPECT_EQ(word(12), 14);
  EXPECT_EQ(word(18), 88);

  // Upper-case extensions are the same kinds.
  std::rename((dir / "logo.nol").c_str(), (dir / "LOGO.NOL").c_str());
  TNokiaLogo back;
  ASSERT_EQ(back.LoadFromFile(dir / "LOGO.NOL"), LogoOk);
  EXPECT_EQ(back.Width(), 72);
  EXPECT_EQ(back.Height(), 14);
  EXPECT_EQ(back.AsText(0, 0), drawing);
}

TEST(NokiaLogo, NggFileAndBmpFileReadBack) {
  TTestDir dir;
  const std::string drawing = Drawing(72, 14);
  TNokiaLogo logo;
  logo.SetFromText(drawing, 72, 14);
  for (const char* name : {"group.ngg", "logo.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(logo.SaveToFile(dir / name), LogoOk);
    TNokiaLogo back;
    ASSERT_EQ(back.LoadFromFile(dir / name), LogoOk);
    EXPECT_EQ(back.AsText(0, 0), drawing);
  }
  EXPECT_EQ(ReadTestFile(dir / "group.ngg").substr(16, 1008), drawing);
}

TEST(NokiaLogo, ExtensionIsTheLastFourCharacters) {
  TTestDir dir;
  TNokiaLogo logo;
  for (const char* name : {"logo.nol.txt", "nol", "logo.png", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(logo.LoadFromFile(dir / name), LogoUnsupportedExtension);
    EXPECT_EQ(logo.SaveToFile(dir / name), LogoUnsupportedExtension);
  }
  EXPECT_THROW(logo.LoadFromFile(dir / "missing.nol"), EStreamError);
}

TEST(NokiaLogo, RowsArePaddedToWholeWordsBottomUp) {
  // 33 pixels need two words a row; the top text row is the last BMP row.
  std::string text(33 * 2, '0');
  text[0] = '1';        // top row, first pixel
  text[33 + 32] = '1';  // bottom row, last pixel
  TNokiaLogo logo;
  TMemoryStream file = StreamOf(LogoFile(text, 33, 2, false) + std::string(1024, ' '));
  logo.ReadLogoStream(file, false);
  ASSERT_EQ(logo.Width(), 33);
  const std::vector<std::uint8_t>& b = logo.GetBitmapStream().Bytes();
  ASSERT_EQ(b.size(), 62u + 2 * 8);
  // Bottom row first: all white but its 33rd pixel, then the zero padding bits.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 62, b.begin() + 70),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 70, b.end()),
            (std::vector<std::uint8_t>{0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}));
  EXPECT_EQ(logo.AsText(0, 0), text);
}

TEST(NokiaLogo, TextIsPaddedNeverCut) {
  const std::string drawing = Drawing(72, 14);
  TNokiaLogo logo;
  logo.SetFromText(drawing, 72, 14);
  const std::string padded = logo.AsText(84, 48);
  ASSERT_EQ(padded.size(), 84u * 48);
  for (int y = 0; y < 14; ++y) {
    EXPECT_EQ(padded.substr(y * 84, 72), drawing.substr(y * 72, 72));
    EXPECT_EQ(padded.substr(y * 84 + 72, 12), std::string(12, '0'));
  }
  EXPECT_EQ(padded.substr(14 * 84), std::string(34 * 84, '0'));
  EXPECT_EQ(logo.AsText(10, 5), drawing);
}

TEST(NokiaLogo, LogoFilesThatChangeNothing) {
  const std::string drawing = Drawing(72, 14);
  const std::string nol = LogoFile(drawing, 72, 14, true);
  std::string wrongMagic = nol;
  wrongMagic[1] = 'G';
  std::string promisesMore = nol;  // 72 x 60 pixels in a file that holds 72 x 14
  promisesMore[12] = 60;
  std::string noWidth = nol;
  noWidth[10] = 0;
  TNokiaLogo picture;
  picture.SetFromText(drawing, 72, 14);
  const struct {
    const char* what;
    std::string bytes;
    bool isNol;
    int result;
  } cases[] = {
      {"cut short", nol.substr(0, 1027), true, LogoBadBitmap},
      {"NGG cut short", LogoFile(drawing, 72, 14, false).substr(0, 1023), false, LogoBadBitmap},
      {"wrong magic", wrongMagic, true, LogoNotThisFormat},
      {"NOL read as NGG", nol, false, LogoNotThisFormat},
      {"a BMP", BytesOf(picture.GetBitmapStream()), true, LogoNotThisFormat},
      {"header promises more pixels", promisesMore, true, LogoBadBitmap},
      {"width 0", noWidth, true, LogoBadBitmap},
      {"empty", "", true, LogoNotThisFormat},
  };
  TTestDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TNokiaLogo logo;
    TMemoryStream file = StreamOf(c.bytes);
    EXPECT_EQ(logo.ReadLogoStream(file, c.isNol), c.result);
    // Loading the file says the same (the editor's message goes by it).
    WriteTestFile(dir / (c.isNol ? "logo.nol" : "logo.ngg"), c.bytes);
    EXPECT_EQ(logo.LoadFromFile(dir / (c.isNol ? "logo.nol" : "logo.ngg")), c.result);
    EXPECT_EQ(logo.Width(), 0);
    EXPECT_EQ(logo.Height(), 0);
    EXPECT_EQ(logo.GetBitmapStream().Size(), 0);
  }
}

TEST(NokiaLogo, BitmapStreamsAreCheckedInOrder) {
  TNokiaLogo good;
  good.SetFromText(Drawing(72, 14), 72, 14);
  const std::string bmp = BytesOf(good.GetBitmapStream());
  const auto with = [&](std::size_t at, std::uint8_t value) {
    std::string b = bmp;
    b[at] = static_cast<char>(value);
    return b;
  };
  std::string cutRows = bmp.substr(0, bmp.size() - 12);  // one row short, size field matching
  cutRows[2] = static_cast<char>(cutRows.size());
  cutRows[3] = static_cast<char>(cutRows.size() >> 8);
  std::string topDown = bmp;  // height -14
  topDown[22] = static_cast<char>(0xF2);
  topDown[23] = topDown[24] = topDown[25] = static_cast<char>(0xFF);
  const struct {
    const char* what;
    std::string bytes;
    int result, width, height;
  } cases[] = {
      {"good", bmp, LogoOk, 72, 14},
      {"not BM", with(0, 'X'), LogoBadBitmap, 0, 0},
      {"size field differs", with(2, 0), LogoBadBitmap, 0, 0},
      {"four bits a pixel", with(28, 4), LogoNotOneBit, 72, 14},
      {"compressed", with(30, 1), LogoCompressed, 72, 14},
      {"rows missing", cutRows, LogoBadBitmap, 72, 14},
      {"top-down", topDown, LogoBadBitmap, 72, -14},
      {"header only", bmp.substr(0, 10), LogoBadBitmap, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TNokiaLogo logo;
    TMemoryStream stream = StreamOf(c.bytes);
    EXPECT_EQ(logo.LoadFromBitmapStream(stream), c.result);
    EXPECT_EQ(logo.Width(), c.width);
    EXPECT_EQ(logo.Height(), c.height);
    // The text form stays inside the stream whatever it holds.
    const std::string text = logo.AsText(84, 48);
    EXPECT_EQ(text.size(), c.result == LogoOk ? 84u * 48 : text.size());
  }
}

// Valid one-bit BMPs that other programs write: the palette white then black (or in colours),
// the rows after a gap. bmptopnm reads each as the drawing; so do we, and we hold it in the one
// layout (black then white, rows at byte 62), byte for byte our own BMP of it.
TEST(NokiaLogo, BitmapsWithAnotherPaletteOrPixelOffset) {
  const std::string drawing = Drawing(72, 14);
  TNokiaLogo ours;
  ours.SetFromText(drawing, 72, 14);
  const std::string bmp = BytesOf(ours.GetBitmapStream());
  const auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  const auto inverted = [&](std::string b) {  // palette entries swapped, every pixel bit flipped
    for (std::size_t i = 0; i < 4; ++i) std::swap(b[54 + i], b[58 + i]);
    for (std::size_t i = 62; i < b.size(); ++i) b[i] = static_cast<char>(~b[i]);
    return b;
  };
  const auto gap = [&](std::string b, std::size_t bytes) {  // rows further back, the gap filled
    b.insert(62, std::string(bytes, '\x55'));
    put32(b, 10, static_cast<std::uint32_t>(62 + bytes));
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
  };
  const auto palette = [&](std::string b, std::uint32_t entry0, std::uint32_t entry1) {
    put32(b, 54, entry0);
    put32(b, 58, entry1);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;  // the drawing or a plain picture
    bool blackAndWhite;  // netpbm gives a bit map only for these
  };
  const Case cases[] = {
      {"white then black", inverted(bmp), drawing, true},
      {"rows at byte 78", gap(bmp, 16), drawing, true},
      {"both", gap(inverted(bmp), 8), drawing, true},
      {"dark red and light cyan", palette(bmp, 0x00600020, 0x0080FFFF), drawing, false},
      {"light cyan and dark red", palette(inverted(bmp), 0x0080FFFF, 0x00600020), drawing, false},
      {"two light entries: nothing set", palette(bmp, 0x00FFFFFF, 0x00C0C0C0), std::string(72 * 14, '0'), false},
      {"two dark entries: everything set", palette(bmp, 0x00000000, 0x00404040), std::string(72 * 14, '1'), false},
  };
  TTestDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TNokiaLogo logo;
    TMemoryStream stream = StreamOf(c.bytes);
    ASSERT_EQ(logo.LoadFromBitmapStream(stream), LogoOk);
    EXPECT_EQ(logo.AsText(0, 0), c.text);
    if (c.text == drawing) EXPECT_EQ(BytesOf(logo.GetBitmapStream()), bmp);
    if (NetpbmInstalled() && c.blackAndWhite) {
      WriteTestFile(dir / "other.bmp", c.bytes);
      int width = 0, height = 0;
      EXPECT_EQ(BmpPixels(dir / "other.bmp", width, height), drawing) << "netpbm reads another picture";
    }
  }

  // A palette that lies in the rows, a one-entry palette, rows beyond the end: damaged.
  std::string early = bmp;
  put32(early, 10, 58);
  std::string oneColour = bmp;
  put32(oneColour, 46, 1);
  std::string beyond = bmp;
  put32(beyond, 10, 70);
  for (const std::string& bytes : {early, oneColour, beyond}) {
    TNokiaLogo logo;
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_EQ(logo.LoadFromBitmapStream(stream), LogoBadBitmap);
  }
}

// pbmtonokia's files differ from ours in words the reader ignores: it writes 04 01 01 00 where we
// write the country and network codes, 0x53 (NOL) or 0x4A (NGG) where we write 88, no comment, and
// may add a few pixel characters after the picture's. Only magic, sizes and pixels count.
TEST(NokiaLogo, PbmtonokiaFilesReadToTheirPixels) {
  if (!NetpbmInstalled()) GTEST_SKIP() << "netpbm is not installed";
  TTestDir dir;
  const struct {
    int width, height;
    const char* format;
  } cases[] = {{72, 14, "NOL"}, {78, 21, "NOL"}, {72, 28, "NOL"}, {72, 14, "NGG"}, {78, 21, "NGG"}, {72, 28, "NGG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.format);
    const std::string drawing = Drawing(c.width, c.height);
    WriteTestFile(dir / "picture.pbm", PlainPbm(drawing, c.width, c.height));
    const std::string path = dir / (std::string("picture.") + (c.format[1] == 'O' ? "nol" : "ngg"));
    RunForOutput(std::string("pbmtonokia -fmt ") + c.format + " '" + (dir / "picture.pbm") + "' > '" + path + "'");
    ASSERT_FALSE(ReadTestFile(path).empty());
    TNokiaLogo logo;
    ASSERT_EQ(logo.LoadFromFile(path), LogoOk);
    EXPECT_EQ(logo.Width(), c.width);
    EXPECT_EQ(logo.Height(), c.height);
    EXPECT_EQ(logo.AsText(0, 0), drawing);
    // And our BMP of it is the same picture to bmptopnm.
    ASSERT_EQ(logo.SaveToFile(dir / "picture.bmp"), LogoOk);
    int width = 0, height = 0;
    EXPECT_EQ(BmpPixels(dir / "picture.bmp", width, height), drawing);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
