// Draws the built-in pictures of the branding record (tray icons, program icon, title-bar
// buttons, size grip, head images, help mark, telephone, the 27 button pieces) and the two bar
// templates from the default colours, and writes them as the C++ source that holds them as
// upper-case hexadecimal text:
//
//   quorvel-skinartwork <output.cpp> [<folder for the .bmp/.ico files, to look at them>]
//
// Every picture is written in the depth the record's defaults name (4, 8 or 24 bits a pixel);
// 4- and 8-bit pictures get a palette of their most frequent colours.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Default colours of the record, as RGB.
const QColor kPeach(0xF9, 0xDC, 0xA7);    // page background
const QColor kOrange(0xF3, 0xB3, 0x4B);   // button panels, selected category, news ticker
const QColor kBorder(0x63, 0x63, 0x63);   // window border, status fields
const QColor kNavGrey(0xE1, 0xE1, 0xE1);
const QColor kText(0x41, 0x41, 0x41);
const QColor kMask(0xC0, 0xC0, 0xC0);     // tray-icon transparent colour
const QColor kDeepOrange(0xD9, 0x82, 0x1E);

using Bytes = std::string;

// Little-endian writers, as BMP and ICO headers store their numbers: Put16 appends the low byte
// then the high byte, e.g. 0x1234 gives 0x34, 0x12; Put32 appends the low half then the high half.
void Put16(Bytes& b, unsigned v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); }
void Put32(Bytes& b, std::uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// The most frequent colours, at most n; every pixel maps to the nearest.
std::vector<QRgb> Palette(const QImage& image, int n) {
  // Alpha is forced to opaque before counting, so pixels that differ only in alpha count as one
  // colour.
  std::map<QRgb, int> count;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y) | 0xFF000000u];
  std::vector<std::pair<int, QRgb>> byCount;
  // The count is negated so the ascending sort puts the most frequent colour first; equal counts
  // fall back to the colour value.
  for (auto [c, k] : count) byCount.push_back({-k, c});
  std::sort(byCount.begin(), byCount.end());
  std::vector<QRgb> palette;
  for (int i = 0; i < int(byCount.size()) && i < n; ++i) palette.push_back(byCount[i].second);
  // Once the top n are chosen, they are ordered by colour value, not by frequency.
  std::sort(palette.begin(), palette.end());
  while (int(palette.size()) < n) palette.push_back(0xFF000000u);
  return palette;
}

// Picks the entry with the smallest weighted squared distance, weighting red 3, green 4 and blue
// 2; on a tie the lowest index wins. E.g. c = (10,0,0): black gives 300, (0,10,0) gives 300 + 400
// = 700, so black.
int Nearest(const std::vector<QRgb>& palette, QRgb c) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < int(palette.size()); ++i) {
    long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]), db = qBlue(c) - qBlue(palette[i]);
    long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  return best;
}

// Pixel rows bottom-up, each padded to four bytes; the palette (when any) before them.
Bytes DibBits(const QImage& image, int bits, std::vector<QRgb>& palette) {
  Bytes out;
  // A palette is built only for 4 and 8 bits; at 24 the vector stays as passed, empty from Bmp, so
  // no palette bytes follow.
  if (bits <= 8) palette = Palette(image, 1 << bits);
  // Row length in bytes, rounded up to a multiple of four: 16 pixels at 4 bits give (64+31)/32*4 =
  // 8; 18 pixels at 24 bits give 56, of which 54 carry colour.
  int rowBytes = ((image.width() * bits + 31) / 32) * 4;
  // Bottom row first, as an uncompressed DIB with positive height stores its rows.
  for (int y = image.height() - 1; y >= 0; --y) {
    Bytes row(rowBytes, '\0');
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = image.pixel(x, y);
      if (bits == 24) {
        // 24-bit pixels are stored blue, green, red.
        row[x * 3] = char(qBlue(c)); row[x * 3 + 1] = char(qGreen(c)); row[x * 3 + 2] = char(qRed(c));
      } else if (bits == 8) {
        row[x] = char(Nearest(palette, c));
      } else {
        int i = Nearest(palette, c);
        // Two pixels a byte: even x in the high nibble, odd x in the low one; the row starts
        // zeroed, so OR-ing fills each half once.
        row[x / 2] = char(row[x / 2] | (x % 2 ? i : i << 4));
      }
    }
    out += row;
  }
  return out;
}

// The 40-byte BITMAPINFOHEADER: size, width, height, one plane, bits per pixel, no compression,
// image size, the two resolution fields, colours used and zero important colours. Height is
// written as given; Ico passes twice the rows, for its colour and mask halves.
Bytes InfoHeader(int w, int h, int bits, int paletteSize, int imageBytes) {
  Bytes b;
  Put32(b, 40); Put32(b, w); Put32(b, h); Put16(b, 1); Put16(b, bits);
  Put32(b, 0); Put32(b, imageBytes); Put32(b, 2835); Put32(b, 2835); Put32(b, paletteSize); Put32(b, 0);
  return b;
}

// A whole .bmp: the 14-byte file header ("BM", file size, reserved zero, offset of the pixels),
// the info header, 4-byte palette entries in blue, green, red, zero order, then the rows.
Bytes Bmp(const QImage& image, int bits) {
  std::vector<QRgb> palette;
  Bytes pixels = DibBits(image, bits, palette);
  Bytes pal;
  for (QRgb c : palette) { pal += char(qBlue(c)); pal += char(qGreen(c)); pal += char(qRed(c)); pal += '\0'; }
  Bytes header = InfoHeader(image.width(), image.height(), bits, int(palette.size()), int(pixels.size()));
  Bytes file = "BM";
  // E.g. 16x16 at 4 bits: 14 + 40 + 64 + 128 = 246 bytes in all, with the pixels at offset 118.
  Put32(file, std::uint32_t(14 + header.size() + pal.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, std::uint32_t(14 + header.size() + pal.size()));
  return file + header + pal + pixels;
}

// One 16x16 16-colour image; pixels in the mask colour are transparent.
Bytes Ico(const QImage& image) {
  std::vector<QRgb> palette;
  Bytes pixels = DibBits(image, 4, palette);
  // The AND mask follows the colour rows, also bottom-up: one bit a pixel, high bit first, set
  // where the pixel equals the mask colour. Each mask row is 4 bytes, 2 of them used for 16
  // pixels, since mask rows are padded to four bytes too.
  Bytes mask;
  for (int y = image.height() - 1; y >= 0; --y) {
    Bytes row(4, '\0');
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) == kMask.rgb()) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    mask += row;
  }
  Bytes pal;
  for (QRgb c : palette) { pal += char(qBlue(c)); pal += char(qGreen(c)); pal += char(qRed(c)); pal += '\0'; }
  // Height 32 counts the colour rows and the mask rows together; colours-used 0 leaves the palette
  // size to the 4-bit depth, 16 entries.
  Bytes dib = InfoHeader(16, 32, 4, 0, int(pixels.size() + mask.size())) + pal + pixels + mask;
  Bytes file;
  // ICONDIR: reserved zero, type 1 for an icon, one image.
  Put16(file, 0); Put16(file, 1); Put16(file, 1);
  // Directory entry: width 16, height 16, 16 colours, reserved zero.
  file += char(16); file += char(16); file += char(16); file += '\0';
  // One plane, 4 bits, the DIB's size and its offset 22, which is the 6 bytes of ICONDIR plus this
  // 16-byte entry.
  Put16(file, 1); Put16(file, 4); Put32(file, std::uint32_t(dib.size())); Put32(file, 22);
  return file + dib;
}

// Bar template: width and height big-endian, 0x18, three zeros, then blue-green-red rows from
// the top.
Bytes Template(const QImage& image) {
  Bytes b;
  b += char(image.width() >> 8); b += char(image.width() & 0xFF);
  b += char(image.height() >> 8); b += char(image.height() & 0xFF);
  b += char(0x18); b += Bytes(3, '\0');
  // Unpadded rows from top to bottom, three bytes a pixel: a 5x20 template is 8 + 300 bytes.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = image.pixel(x, y);
      b += char(qBlue(c)); b += char(qGreen(c)); b += char(qRed(c));
    }
  return b;
}

// The fill colour is what every pixel a painter leaves untouched keeps; the tray icon relies on it
// for its transparent mask colour.
QImage Canvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QLinearGradient Vertical(int h, QColor top, QColor bottom) {
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// A speech bubble with three dots: the program's mark.
void DrawMark(QPainter& p, QRectF r, QColor body, QColor dots, bool antialias) {
  // antialias decides whether edges blend into the background; the tray icon turns it off, so each
  // edge pixel is either body or mask colour and ends up either opaque or exactly transparent.
  p.setRenderHint(QPainter::Antialiasing, antialias);
  QPainterPath path;
  // The body is a rounded rectangle over the top three quarters; the tail triangle starts inside
  // it and reaches into the bottom quarter.
  path.addRoundedRect(r.adjusted(0, 0, 0, -r.height() * 0.25), r.width() * 0.22, r.height() * 0.22);
  QPolygonF tail;
  tail << QPointF(r.left() + r.width() * 0.25, r.bottom() - r.height() * 0.3)
       << QPointF(r.left() + r.width() * 0.2, r.bottom())
       << QPointF(r.left() + r.width() * 0.5, r.bottom() - r.height() * 0.3);
  path.addPolygon(tail);
  // Winding fill plus simplified() merge body and tail into one outline, so the overlap is filled
  // once.
  path.setFillRule(Qt::WindingFill);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawPath(path.simplified());
  p.setBrush(dots);
  // Dots are at least 1.5 across (the 15-wide tray mark gives 15 * 0.13 = 1.95), centred
  // vertically in the body at 20, 44 and 68 per cent of the width.
  qreal d = std::max<qreal>(1.5, r.width() * 0.13);
  qreal y = r.top() + (r.height() * 0.75 - d) / 2;
  for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(r.left() + r.width() * (0.2 + 0.24 * i), y, d, d));
}

QImage TrayIcon(bool newMail) {
  // The mask-colour background is what Ico later writes as transparent.
  QImage image = Canvas(16, 16, kMask);
  QPainter p(&image);
  DrawMark(p, QRectF(0.5, 1.5, 15, 14), kDeepOrange, Qt::white, false);
  if (newMail) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kBorder);
    p.setBrush(Qt::white);
    // Envelope in the lower right: a frame plus two lines from its top corners meeting at (11,
    // 11).
    p.drawRect(7, 8, 8, 6);
    p.drawLine(7, 8, 11, 11);
    p.drawLine(15, 8, 11, 11);
  }
  return image;
}

QImage TitleButton(bool close) {
  QImage image = Canvas(14, 14, kBorder);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x8A, 0x8A, 0x8A));
  p.setBrush(QColor(0x76, 0x76, 0x76));
  // With a 1-pixel pen, drawRect(0,0,13,13) outlines the whole 14x14 image.
  p.drawRect(0, 0, 13, 13);
  p.setPen(QPen(Qt::white, 2));
  // Close draws a cross; otherwise a single bar near the bottom, for minimize.
  if (close) {
    p.drawLine(4, 4, 9, 9);
    p.drawLine(9, 4, 4, 9);
  } else {
    p.drawLine(4, 10, 9, 10);
  }
  return image;
}

// Title bar: rounded dark corner on the left, then the body as a soft grey gradient.
QImage TitleTemplate() {
  // Only 5 pixels wide: the left edge and the top get a dark outer and a light inner line over the
  // grey gradient.
  QImage image = Canvas(5, 20, kBorder);
  QPainter p(&image);
  p.fillRect(0, 0, 5, 20, Vertical(20, QColor(0x7C, 0x7C, 0x7C), QColor(0x55, 0x55, 0x55)));
  p.setPen(QColor(0x2E, 0x2E, 0x2E));
  p.drawLine(0, 0, 0, 19);
  p.drawLine(0, 0, 4, 0);
  p.setPen(QColor(0x9A, 0x9A, 0x9A));
  p.drawLine(1, 1, 1, 19);
  p.drawLine(1, 1, 4, 1);
  return image;
}

// A 5x18 grey gradient with a lighter top line.
QImage StatusTemplate() {
  QImage image = Canvas(5, 18, kBorder);
  QPainter p(&image);
  p.fillRect(0, 0, 5, 18, Vertical(18, QColor(0x70, 0x70, 0x70), QColor(0x58, 0x58, 0x58)));
  p.setPen(QColor(0x88, 0x88, 0x88));
  p.drawLine(0, 0, 4, 0);
  return image;
}

QImage Sizer() {
  QImage image = Canvas(18, 18, kBorder);
  QPainter p(&image);
  p.fillRect(0, 0, 18, 18, Vertical(18, QColor(0x70, 0x70, 0x70), QColor(0x58, 0x58, 0x58)));
  p.fillRect(0, 0, 18, 1, QColor(0x88, 0x88, 0x88));
  // Grip dots in a triangle toward the bottom right: row 0 has one dot at (13, 5), row 2 three at
  // x 13, 9 and 5, y 13. Each is a dark 2x2 shadow one pixel down and right, with the light dot
  // painted over it.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col <= row; ++col) {
      int x = 13 - col * 4, y = 5 + row * 4;
      p.fillRect(x + 1, y + 1, 2, 2, QColor(0x3A, 0x3A, 0x3A));
      p.fillRect(x, y, 2, 2, QColor(0xD0, 0xD0, 0xD0));
    }
  return image;
}

// Pale at the top, page colour at the bottom, 50 pixels high like the head images.
QLinearGradient HeadGradient() { return Vertical(50, QColor(0xFC, 0xEC, 0xCF), kPeach); }

// The head's background column as the 4-bit right image carries it, so that the three head
// images meet without a seam.
QImage HeadColumn();

QImage HeadLeft() {
  QImage image = Canvas(158, 50, kPeach);
  QPainter p(&image);
  // The 1x50 column is stretched over the whole width, so each background row repeats the column
  // the middle image is made of.
  p.drawImage(QRect(0, 0, 158, 50), HeadColumn());
  DrawMark(p, QRectF(10, 9, 32, 30), kDeepOrange, Qt::white, true);
  // setPixelSize replaces the point size 1, so the text sizes are in pixels: 21 for the name, 9
  // for the line below it.
  QFont font("DejaVu Sans", 1, QFont::Bold);
  font.setPixelSize(21);
  p.setFont(font);
  p.setPen(kText);
  p.drawText(QRect(48, 8, 110, 26), Qt::AlignLeft | Qt::AlignVCenter, "Quorvel");
  font.setPixelSize(9);
  font.setBold(false);
  p.setFont(font);
  p.setPen(QColor(0x8A, 0x5A, 0x1E));
  p.drawText(QRect(49, 31, 110, 12), Qt::AlignLeft | Qt::AlignVCenter, "SMS vom PC");
  return image;
}

// The middle image is the column itself; written at 24 bits, it keeps the column's colours
// exactly.
QImage HeadMiddle() { return HeadColumn(); }

// Right head image: a row of rising arcs in the page colours, like a signal.
QImage HeadRight() {
  QImage image = Canvas(179, 50, kPeach);
  QPainter p(&image);
  p.fillRect(0, 0, 179, 50, HeadGradient());
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(i % 2 ? kOrange : kDeepOrange, 3));
    // Four arcs with radii 12, 21, 30 and 39, alternating deep orange and orange, all centred on
    // (150, 42). Angles are in sixteenths of a degree, so each starts at 90 degrees and sweeps 90,
    // the quarter above and left of the centre.
    int r = 12 + i * 9;
    p.drawArc(QRect(150 - r, 42 - r, 2 * r, 2 * r), 90 * 16, 90 * 16);
  }
  p.setBrush(kDeepOrange);
  p.setPen(Qt::NoPen);
  // A filled 8x8 dot on the arcs' shared centre.
  p.drawEllipse(QRect(146, 38, 8, 8));
  return image;
}

QImage HeadColumn() {
  // Encodes the right image at 4 bits and decodes it again, so the column holds the palette
  // colours the 4-bit right image really carries, not the unquantized gradient; only its first
  // column, 1x50, is kept.
  Bytes right = Bmp(HeadRight(), 4);
  QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(right.data()), int(right.size()), "BMP");
  return decoded.copy(0, 0, 1, 50).convertToFormat(QImage::Format_RGB32);
}

QImage QuestionMark() {
  QImage image = Canvas(12, 12, kPeach);
  QPainter p(&image);
  // A 12x12 orange disc with the mark set pixel by pixel in white, no antialiasing.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(kDeepOrange);
  p.setBrush(kOrange);
  p.drawEllipse(0, 0, 11, 11);
  p.setPen(Qt::white);
  p.drawLine(4, 3, 7, 3);
  p.drawLine(7, 3, 7, 5);
  p.drawLine(6, 6, 6, 6);
  p.drawLine(5, 6, 5, 7);
  p.drawPoint(5, 9);
  return image;
}

// A telephone with its display at (26, 28); a 72 x 14 logo sits at (31, 33).
QImage CellPhone() {
  QImage image = Canvas(133, 100, kPeach);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient body(0, 0, 133, 0);
  body.setColorAt(0, QColor(0x5A, 0x5A, 0x5A));
  body.setColorAt(0.5, QColor(0x80, 0x80, 0x80));
  body.setColorAt(1, QColor(0x4A, 0x4A, 0x4A));
  p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
  p.setBrush(body);
  // The body runs down to y 116.5, past the 100-pixel canvas, so the phone is cut off at the
  // bottom.
  p.drawRoundedRect(QRectF(14.5, 6.5, 104, 110), 22, 22);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawRoundedRect(QRectF(22.5, 22.5, 88, 40), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB8, 0xD0, 0x9C));
  // The display area that the logo named in the comment above is placed on.
  p.drawRect(QRect(26, 28, 81, 24));
  p.setBrush(QColor(0x2A, 0x2A, 0x2A));
  p.drawRoundedRect(QRectF(52, 12, 29, 4), 2, 2);
  // Two rows of three keys, 25 pixels apart.
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    p.drawRoundedRect(QRectF(32 + i * 25, 72, 19, 9), 4, 4);
    p.drawRoundedRect(QRectF(32 + i * 25, 86, 19, 9), 4, 4);
  }
  p.setBrush(kOrange);
  p.drawEllipse(QRectF(59, 66.5, 15, 5));
  return image;
}

// Button pieces of one height: 0..8 = Default L M R, Hover L M R, Selected L M R.
std::vector<QImage> ButtonPieces(int h) {
  struct Look {
    QColor top, bottom, frame;
  } looks[3] = {
      {QColor(0xFF, 0xFF, 0xFF), QColor(0xE4, 0xE4, 0xE4), QColor(0x8C, 0x8C, 0x8C)},
      {QColor(0xFF, 0xF4, 0xE2), kOrange, QColor(0xC0, 0x7A, 0x24)},
      {QColor(0xE8, 0xA0, 0x40), QColor(0xFB, 0xD9, 0x9E), QColor(0x9A, 0x60, 0x1A)},
  };
  // Widths of the left, middle and right pieces per look; the selected look moves one column from
  // the right piece to the left.
  int widths[3][3] = {{4, 1, 4}, {4, 1, 4}, {5, 1, 3}};
  std::vector<QImage> out;
  for (int look = 0; look < 3; ++look) {
    // One whole button, cut into its three pieces; the corners round off into the panel colour.
    int w = widths[look][0] + 6 + widths[look][2];
    QImage whole = Canvas(w, h, kOrange);
    QPainter p(&whole);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(looks[look].frame);
    p.setBrush(Vertical(h, looks[look].top, looks[look].bottom));
    // The frame covers rows 0 to h-2, leaving the last row for a light line inset three pixels
    // from each end.
    p.drawRoundedRect(QRect(0, 0, w - 1, h - 2), 3, 3);
    p.setPen(QColor(0xFF, 0xE9, 0xC4));
    p.drawLine(3, h - 1, w - 4, h - 1);
    // Painting is ended before the image is cut, so every stroke is in the pieces.
    p.end();
    int l = widths[look][0], r = widths[look][2];
    out.push_back(whole.copy(0, 0, l, h));
    // The middle piece is the single column two past the left piece, x 6 for default and x 7 for
    // selected; the right piece is the last r columns.
    out.push_back(whole.copy(l + 2, 0, 1, h));
    out.push_back(whole.copy(w - r, 0, r, h));
  }
  return out;
}

std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Two upper-case digits a byte, high nibble first, e.g. 0xA7 gives "A7"; unsigned char keeps
  // bytes above 0x7F from indexing below the table.
  for (unsigned char c : bytes) { out += digits[c >> 4]; out += digits[c & 15]; }
  return out;
}

// One C++ string literal split over lines of 100 characters.
std::string Literal(const std::string& hex) {
  std::string out;
  // Each piece starts on a new indented line, and the compiler joins adjacent literals into one
  // string; 250 digits give pieces of 100, 100 and 50.
  for (size_t i = 0; i < hex.size(); i += 100) out += "\n    \"" + hex.substr(i, 100) + "\"";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 without an output path.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output.cpp> [<picture folder>]\n", argv[0]);
    return 2;
  }
  // Offscreen platform, set before the application is built, so QGuiApplication, needed for fonts
  // and painting, starts without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  struct Entry {
    std::string name;
    Bytes bytes;
    // Name in the picture folder, or nullptr for entries not written there: the bar templates and
    // the button pieces.
    const char* file;
  };
  std::vector<Entry> entries = {
      {"TRAY_ICON", Bmp(TrayIcon(false), 4), "tray_icon.bmp"},
      {"TRAY_ICON_NEW_MAIL", Bmp(TrayIcon(true), 4), "tray_icon_new_mail.bmp"},
      {"ICON", Ico(TrayIcon(false)), "icon.ico"},
      {"TITLE_BAR_BG_TEMPLATE", Template(TitleTemplate()), nullptr},
      {"TITLE_BAR_MINIMIZE_BUTTON", Bmp(TitleButton(false), 4), "title_bar_minimize_button.bmp"},
      {"TITLE_BAR_CLOSE_BUTTON", Bmp(TitleButton(true), 4), "title_bar_close_button.bmp"},
      {"STATUS_BAR_BG_TEMPLATE", Template(StatusTemplate()), nullptr},
      {"STATUS_BAR_SIZER", Bmp(Sizer(), 24), "status_bar_sizer.bmp"},
      {"IMAGE_HEAD_LEFT", Bmp(HeadLeft(), 8), "image_head_left.bmp"},
      {"IMAGE_HEAD_MIDDLE", Bmp(HeadMiddle(), 24), "image_head_middle.bmp"},
      {"IMAGE_HEAD_RIGHT", Bmp(HeadRight(), 4), "image_head_right.bmp"},
      {"QUESTION_MARK", Bmp(QuestionMark(), 4), "question_mark.bmp"},
      {"CELL_PHONE_SEND_LOGO", Bmp(CellPhone(), 8), "cell_phone_send_logo.bmp"},
  };
  // Three button heights, nine pieces each: BUTTON_0 to BUTTON_8 at 29 pixels, 9 to 17 at 27, 18
  // to 26 at 21.
  int heights[3] = {29, 27, 21};
  for (int k = 0; k < 3; ++k) {
    auto pieces = ButtonPieces(heights[k]);
    for (int i = 0; i < 9; ++i) entries.push_back({"BUTTON_" + std::to_string(k * 9 + i), Bmp(pieces[i], 4), nullptr});
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by tools/artwork/skinartwork.cpp (quorvel-skinartwork); run it again rather than\n"
         "// editing. Each built-in picture of the branding record as upper-case hexadecimal text.\n"
         "#include \"ui/main/resellerdefaults.h\"\n\n"
         "const TDefaultPicture DefaultPictures[] = {\n";
  for (const auto& e : entries) {
    std::string hex = Hex(e.bytes);
    // The two largest pictures are kept as two texts joined when the defaults are set.
    bool split = e.name == "IMAGE_HEAD_LEFT" || e.name == "CELL_PHONE_SEND_LOGO";
    // Half the digits, rounded down to an even count so no byte's two digits are split: 1002
    // digits give 501, then 250, then 500, and the second text gets 502. Other entries keep all
    // digits in the first text and an empty second.
    size_t half = split ? hex.size() / 2 / 2 * 2 : hex.size();
    out << "    {\"" << e.name << "\"," << Literal(hex.substr(0, half)) << ",";
    out << (split ? Literal(hex.substr(half)) : std::string(" \"\"")) << "},\n";
    // Picture files are written only with a folder argument and only for entries with a file name.
    if (argc > 2 && e.file) {
      std::ofstream f(std::string(argv[2]) + "/" + e.file, std::ios::binary);
      f << e.bytes;
    }
  }
  out << "};\n\nconst int DefaultPictureCount = " << entries.size() << ";\n";
  // Exit code 1 when writing the output failed, 0 otherwise.
  return out ? 0 : 1;
}
