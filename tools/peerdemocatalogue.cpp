/*
 * Fills a content catalogue with demo data: categories with icons, logos and picture messages
 * drawn as 1-bit BMP images, ring tones taken from DemoRingtones, placeholder screensavers, and
 * the top lists. TCanvas holds a white pixel grid that Box, Shape and Text set black pixels on,
 * and Bmp turns the grid into a file. Logo, Picture and Icon each lay out one canvas.
 * FillDemoCatalogue builds categories, then items, then top-list entries. The entries copy their
 * names from items already added, so the items must come first.
 */
#include "tools/peerdemocatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/bitmapfileio.h"
#include "tools/peercontentcommands.h"
#include "tools/peertones.h"

namespace {

// Every item and every top-list entry carries this same modification date.
const char* const kModifyDate = "2026-12-01 08:00:00";

// A 1-bit picture, set pixels black on white.
class TCanvas {
public:
  // Pixels are stored row-major at y * width + x, all false (white) at the start.
  TCanvas(int width, int height) : width_(width), height_(height), pixels_(width * height, false) {}

  void Set(int x, int y) {
    // Coordinates outside the canvas are dropped, so shapes and text that overhang an edge are
    // clipped, not rejected.
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = true;
  }
  void Box(int left, int top, int right, int bottom) {
    // Draws only the outline, corners included; Box(0, 0, 77, 20) sets every edge pixel of a 78 x
    // 21 canvas.
    for (int x = left; x <= right; ++x) Set(x, top), Set(x, bottom);
    for (int y = top; y <= bottom; ++y) Set(left, y), Set(right, y);
  }
  // Rows of the shape, each a text of '#' and '.'.
  void Shape(int left, int top, const std::vector<const char*>& rows) {
    // Each row ends at its terminating null, so rows may differ in length; any character other
    // than '#' leaves its pixel white.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; rows[r][c]; ++c)
        if (rows[r][c] == '#') Set(left + c, top + static_cast<int>(r));
  }
  // Text in the 5 x 7 font, 6 pixels a character, centred on the row.
  void Text(const std::string& text, int top) {
    // The +1 drops the blank column after the last character from the width. For example, "HUND"
    // on 72 pixels starts at (72 - 24 + 1) / 2 = 24. Text wider than the canvas starts at a
    // negative x and is clipped.
    int x = (width_ - static_cast<int>(text.size()) * 6 + 1) / 2;
    for (char ch : text) {
      const std::array<std::uint8_t, 7>& glyph = Glyph(ch);
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (glyph[row] & (0x10 >> col)) Set(x + col, top + row);
      x += 6;
    }
  }
  // The picture as an uncompressed 1-bit BMP file: rows from the bottom, palette black, white.
  std::string Bmp() const {
    TMemoryStream stream;
    WriteBmpHeader(stream, width_, height_, 2, 1);
    // BMP rows are padded to a multiple of 4 bytes: width 72 gives 103 / 32 = 3 words, or 12
    // bytes, and width 16 gives 4 bytes.
    const int stride = (width_ + 31) / 32 * 4;
    // BMP stores the bottom row first, so y runs downward from the last row.
    for (int y = height_ - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(stride, 0);
      for (int x = 0; x < width_; ++x)
        if (!pixels_[y * width_ + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      stream.Write(row.data(), stride);
    }
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
  }

private:
  // Only upper-case letters and '!' have glyphs. Any other character, lower case and space
  // included, draws nothing but still advances 6 pixels.
  static const std::array<std::uint8_t, 7>& Glyph(char ch) {
    static const std::array<std::uint8_t, 7> letters[26] = {
        {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
        {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
        {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
        {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
        {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
        {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
        {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
        {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
        {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}};
    static const std::array<std::uint8_t, 7> blank{}, bang{0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04};
    if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
    return ch == '!' ? bang : blank;
  }

  int width_, height_;
  std::vector<bool> pixels_;
};

const std::vector<const char*> kHeart = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
const std::vector<const char*> kStar = {"...#...", "...#...", "#######", ".#####.", "..###..", ".##.##.", "#.....#"};
const std::vector<const char*> kNote = {"..####", "..#..#", "..#..#", "..#..#", "###.##", "###.##"};
const std::vector<const char*> kMoon = {"..###.", ".##...", "##....", "##....", "##....", ".##...", "..###."};

// A logo: the text, framed with a symbol on each side when the logo is the larger kind.
std::string Logo(const std::string& text, bool large, const std::vector<const char*>& symbol) {
  // A small logo is 72 x 14 with no frame and symbols at x 1 and 64. A large one is 78 x 21,
  // framed, with the text and symbols moved down to row 7 and the symbols at x 3 and 68.
  if (!large) {
    TCanvas logo(72, 14);
    logo.Text(text, 4);
    logo.Shape(1, 4, symbol);
    logo.Shape(64, 4, symbol);
    return logo.Bmp();
  }
  TCanvas logo(78, 21);
  logo.Box(0, 0, 77, 20);
  logo.Text(text, 7);
  logo.Shape(3, 7, symbol);
  logo.Shape(68, 7, symbol);
  return logo.Bmp();
}

// A picture message: a symbol row over the text.
std::string Picture(const std::string& text, const std::vector<const char*>& symbol) {
  TCanvas picture(72, 28);
  // Steps of 14 from x 8 while x < 64 place four symbols, at 8, 22, 36 and 50.
  for (int x = 8; x < 64; x += 14) picture.Shape(x, 2, symbol);
  picture.Text(text, 15);
  return picture.Bmp();
}

std::string Icon(const std::vector<const char*>& symbol) {
  // A framed 16 x 16 icon; a symbol of up to 7 pixels placed at (4, 4) ends at pixel 10, inside
  // the frame.
  TCanvas icon(16, 16);
  icon.Box(0, 0, 15, 15);
  icon.Shape(4, 4, symbol);
  return icon.Bmp();
}

}  // namespace

void FillDemoCatalogue(TPeerContentService& s) {
  const std::vector<std::string_view>& tones = DemoRingtones();
  // The index wraps modulo the number of tones, so items may ask for any index.
  const auto tone = [&](std::size_t i) { return std::string(tones[i % tones.size()]); };
  const auto item = [&](int id, const char* type, const char* name, const char* name2, int category, int number,
                        std::string data) {
    // Aggregate initialisation in TPeerContentItem's field order: id, type, name, name2, category,
    // number, modifyDate, data.
    s.items.push_back({id, type, name, name2, category, number, kModifyDate, std::move(data)});
  };

  // The first digit of each category id groups the type. Items point to these ids through their
  // category field, which LOAD_CONTENT_LIST matches. A string is split after an escape when the
  // next letter is a hex digit, since \x would otherwise swallow it.
  s.categories = {{11, "LOGO", "Tiere", Icon(kStar)},
                  {12, "LOGO", "Sport", Icon(kStar)},
                  {13, "LOGO", "Spr\xFC" "che", Icon(kStar)},
                  {21, "PICTMSG", "Liebe", Icon(kHeart)},
                  {22, "PICTMSG", "Gr\xFC\xDF" "e", Icon(kHeart)},
                  {31, "RINGT", "Charts", Icon(kNote)},
                  {32, "RINGT", "Klassik", Icon(kNote)},
                  {33, "RINGT", "Top 100", Icon(kNote)},
                  {41, "SCRNSVR", "Natur", Icon(kMoon)},
                  {42, "SCRNSVR", "Spa\xDF", Icon(kMoon)}};

  // Item ids run in hundreds by type, and number is the item's place within its category.
  item(101, "LOGO", "Hund", "", 11, 1, Logo("HUND", false, kStar));
  item(102, "LOGO", "Katze", "", 11, 2, Logo("KATZE", false, kHeart));
  item(103, "LOGO", "Fisch", "", 11, 3, Logo("FISCH", true, kStar));
  item(104, "LOGO", "Vogel", "", 11, 4, Logo("VOGEL", true, kNote));
  item(105, "LOGO", "Tor!", "", 12, 1, Logo("TOR!", false, kStar));
  item(106, "LOGO", "Tennis", "", 12, 2, Logo("TENNIS", false, kStar));
  item(107, "LOGO", "Rennen", "", 12, 3, Logo("RENNEN", true, kStar));
  item(108, "LOGO", "Hallo", "", 13, 1, Logo("HALLO", false, kHeart));
  item(109, "LOGO", "Cool", "", 13, 2, Logo("COOL", true, kStar));
  item(110, "LOGO", "Party", "", 13, 3, Logo("PARTY", true, kNote));

  item(201, "PICTMSG", "Herz", "", 21, 1, Picture("LIEBE DICH", kHeart));
  item(202, "PICTMSG", "Kuss", "", 21, 2, Picture("KUSS", kHeart));
  item(203, "PICTMSG", "Sterne", "", 21, 3, Picture("MEIN STERN", kStar));
  item(204, "PICTMSG", "Hallo", "", 22, 1, Picture("HALLO DU!", kStar));
  item(205, "PICTMSG", "Geburtstag", "", 22, 2, Picture("ALLES GUTE", kHeart));
  item(206, "PICTMSG", "Gute Nacht", "", 22, 3, Picture("GUTE NACHT", kMoon));

  item(301, "RINGT", "Sommerwind", "Die Wellen", 31, 1, tone(0));
  item(302, "RINGT", "Nachtzug", "Lichtblick", 31, 2, tone(1));
  item(303, "RINGT", "Fanfare", "Blechhaufen", 31, 3, tone(2));
  item(304, "RINGT", "Kleine Melodie", "", 32, 1, tone(1));
  item(305, "RINGT", "Walzer", "Salonorchester", 32, 2, tone(0));
  item(306, "RINGT", "Signal", "", 32, 3, tone(2));
  item(307, "RINGT", "Sommerhit", "Strandband", 33, 1, tone(0));
  item(308, "RINGT", "Herbstlied", "Laubfrosch", 33, 2, tone(1));
  item(309, "RINGT", "Wintertraum", "Eiszapfen", 33, 3, tone(2));

  // Placeholders: there is no Flash player to show them.
  for (const auto& [id, category, name] : std::vector<std::tuple<int, int, const char*>>{
           {401, 41, "Wald"}, {402, 41, "Meer"}, {403, 41, "Berge"}, {404, 42, "Fische"}, {405, 42, "Sterne"}})
    item(id, "SCRNSVR", name, "", category, id - 400, std::string("screensaver placeholder ") + name);

  // The top list of each type, then the items of the day (position 1000).
  const auto entry = [&](const std::string& type, int id, int pos) {
    // Copies the names of the item with this id; an id with no item adds nothing, so this must run
    // after all items exist.
    for (const TPeerContentItem& i : s.items)
      if (i.id == id) s.topList.push_back({id, type, i.name, i.name2, pos, kModifyDate});
  };
  const auto topList = [&](const std::string& type, std::initializer_list<int> ids) {
    int pos = 0;
    // Positions count 1, 2, 3 and so on in the order the ids are given, separately for each type.
    for (int id : ids) entry(type, id, ++pos);
  };
  topList("LOGO", {101, 105, 103, 108, 102, 107});
  topList("PICTMSG", {201, 204, 206, 202});
  topList("SCRNSVR", {401, 404, 402});
  topList("RINGT", {307, 301, 302, 305, 303});
  // The items of the day follow the ordinary lists, each with the _D type and position 1000.
  entry("LOGO_D", 102, 1000);
  entry("RINGT_D", 301, 1000);
}
