/*
 * Holds the reseller's branding (names, start addresses, colours, flags and picture bytes) in
 * TResellerCI. SetDefaults fills it with built-in values, and LoadFromDataSet overwrites it from
 * one row of a client data set. The Apply methods push these values onto the window's images,
 * shapes, labels and buttons. The matching Layout methods only place and size controls and repaint
 * bar backgrounds, so they can run again on a resize without loading pictures again. Apply reads
 * the fields at the time of the call, so a load must come first for its values to show.
 */
#include "ui/main/resellerci.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <exception>

#include "platform/clientdataset.h"
#include "platform/qtext.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerdefaults.h"
#include "ui/main/skincolor.h"
#include "ui/main/skinwidgets.h"

namespace {

// Maps '0'-'9' and upper-case 'A'-'F' to 0..15, e.g. 'C' to 12.
int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Turns each pair of hex digits into one byte, high digit first: "4A1F" gives the bytes 0x4A and
// 0x1F. A lone trailing digit is dropped, because the loop needs both characters of a pair.
std::string FromHex(const char* hex) {
  std::string out;
  for (; hex[0] && hex[1]; hex += 2) out += char(HexDigit(hex[0]) << 4 | HexDigit(hex[1]));
  return out;
}

// The built-in bytes of a picture column are its entry's two hex halves, decoded and joined in
// order. A column without an entry gives an empty string, which ApplyImage treats as no picture.
std::string DefaultPicture(const std::string& column) {
  for (int i = 0; i < DefaultPictureCount; ++i)
    if (column == DefaultPictures[i].Column)
      return FromHex(DefaultPictures[i].Hex) + FromHex(DefaultPictures[i].Hex2);
  return {};
}

// The web host of the browser pages and the maker's names.
constexpr char WebHost[] = "https://www.quorvel.invalid";

}  // namespace

// Paints a bar template onto picture and reports whether it could. The template starts with its
// width and height as big-endian 16-bit numbers, skips bytes 4 to 7, then holds width × height
// pixels of three bytes each, stored blue, green, red. Each column but the last is painted pixel
// by pixel; the last column's colour fills the rest of its row, so a narrow template covers any
// bar width. With mirror set, each painted column also appears at the other end.
bool PaintBarTemplate(const std::string& t, QImage& picture, bool mirror) {
  if (t.size() < 8) return false;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  int w = byte(0) << 8 | byte(1);
  int h = byte(2) << 8 | byte(3);
  // Refuses a zero width, a height other than the picture's, and a string too short for all
  // pixels; e.g. w 10 and h 20 need at least 8 + 600 bytes. Both callers then clear their image.
  if (w == 0 || h != picture.height() || t.size() < 8 + size_t(3) * w * h) return false;
  int W = picture.width();
  QPainter painter(&picture);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t at = 8 + (size_t(y) * w + x) * 3;
      // QColor takes red, green, blue, hence the reversed byte order.
      QColor c(byte(at + 2), byte(at + 1), byte(at));
      if (x < w - 1) {
        painter.setPen(c);
        painter.drawPoint(x, y);
        // Example: with W 100, column 3 also lands at 96.
        if (mirror) painter.drawPoint(W - x - 1, y);
      } else {
        // The end point itself is not painted: the line covers x .. end - 1.
        int end = mirror ? W - x : W;
        // Example for W 100 and w 10: mirrored, the last column fills 9 .. 90 next to the mirrored
        // column 8 at 91; without mirror it fills 9 .. 99. A bar too narrow for the template gives
        // end <= x, and nothing is filled.
        if (end > x) painter.fillRect(x, y, end - x, 1, c);
      }
    }
  }
  return true;
}

// Decodes the bytes and builds an icon whose mask comes from the pixels matching maskColor after
// SkinColor converts it. Unreadable or refused bytes give a null icon.
QIcon MaskedIcon(const std::string& bytes, std::int32_t maskColor) {
  QImage picture = PictureFromBytes(bytes);
  if (picture.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(picture);
  pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(SkinColor(maskColor).rgb(), Qt::MaskInColor)
                                        .convertToFormat(QImage::Format_Mono)));
  return QIcon(pixmap);
}

// Starting from the built-in branding means a failed or partial LoadFromDataSet still leaves the
// fields SetDefaults covers with usable values.
TResellerCI::TResellerCI() { SetDefaults(); }

// The built-in branding the constructor starts from: pictures come from the hex tables through
// DefaultPicture, and the rest are literals.
void TResellerCI::SetDefaults() {
  RESELLER_ID = 0;
  RESELLER_NAME = "Quorvel Mobile";
  PRG_NAME_ON_LABELS = "Quorvel";
  TRAY_ICON = DefaultPicture("TRAY_ICON");
  TRAY_ICON_NEW_MAIL = DefaultPicture("TRAY_ICON_NEW_MAIL");
  ICON = DefaultPicture("ICON");
  CL_TRAY_ICON_MASK = 0xC0C0C0;
  CL_TRAY_ICON_NEW_MAIL_MASK = 0xC0C0C0;
  URL_HOME = std::string(WebHost) + "/";
  MINI_BROWSER_URL_HOME = std::string(WebHost) + "/quorvel/client-sites/kv/home.jsp";
  MINI_BROWSER_URL_HELP = std::string(WebHost) + "/quorvel/client-sites/all/help.jsp?resellerId=0";
  DEFAULT_SENDER_ID = "Quorvel";  // a sender text may hold 11 characters
  TITLE_BAR_BG_TEMPLATE = DefaultPicture("TITLE_BAR_BG_TEMPLATE");
  TITLE_BAR_MINIMIZE_BUTTON = DefaultPicture("TITLE_BAR_MINIMIZE_BUTTON");
  TITLE_BAR_CLOSE_BUTTON = DefaultPicture("TITLE_BAR_CLOSE_BUTTON");
  TITLE_BAR_CAPTION = "Quorvel Mobile - Quorvel";
  BORDER_COLOR = 0x636363;
  BG_COLOR_MAIN = 0xA7DCF9;
  BG_COLOR_MAIN_BUTTONS = 0x4BB3F3;
  STATUS_BAR_BG_TEMPLATE = DefaultPicture("STATUS_BAR_BG_TEMPLATE");
  STATUS_BAR_SIZER = DefaultPicture("STATUS_BAR_SIZER");
  CL_STATUS_BAR_LINE = 0xFFFFFF;
  CL_STATUS_BAR_FIELD = 0x636363;
  CL_STATUS_BAR_FIELD_NAMES = 0xFFFFFF;
  CL_STATUS_BAR_FIELD_VALUES = 0xFFFFFF;
  STATUS_BAR_LINES = false;
  STATUS_BAR_FIELD_BACKGROUND = false;
  IMAGE_HEAD_LEFT = DefaultPicture("IMAGE_HEAD_LEFT");
  IMAGE_HEAD_MIDDLE = DefaultPicture("IMAGE_HEAD_MIDDLE");
  IMAGE_HEAD_RIGHT = DefaultPicture("IMAGE_HEAD_RIGHT");
  CL_NAV_BAR_LINES = 0xFFFFFF;
  // Chained assignment gives all five category backgrounds one colour, just as the five text
  // colours below share one.
  CL_NAV_BAR_HOME = CL_NAV_BAR_COMMUNICATION = CL_NAV_BAR_ORGANISATION = CL_NAV_BAR_CONFIGURATION =
      CL_NAV_BAR_HELP = 0xE1E1E1;
  CL_NAV_BAR_TEXT_HOME = CL_NAV_BAR_TEXT_COMMUNICATION = CL_NAV_BAR_TEXT_ORGANISATION =
      CL_NAV_BAR_TEXT_CONFIGURATION = CL_NAV_BAR_TEXT_HELP = 0x414141;
  DIFF_COL_FOR_SELECTED_CAT = true;
  CL_SELECTED_CAT = 0x4BB3F3;
  CL_SELECTED_CAT_TEXT = 0x000000;
  BOLD_SELECTED_CATEGORY = true;
  BOLD_OTHER_CATEGORIES = false;
  BOLD_SELECTED_SUB_CATEGORY = true;
  BOLD_OTHER_SUB_CATEGORIES = false;
  NAV_BAR_LINE_BETWEEN_BUTTONS = true;
  CL_LEFT_PANEL_BACKGROUND = 0xFFFFFF;
  LEFT_PANEL_BACKGROUND = true;
  CL_LEFT_PANEL_BORDER = 0x808080;
  LEFT_PANEL_BORDER = true;
  CL_LEFT_PANEL_FONT = 0x000000;
  LEFT_PANEL_FONT_BOLD = false;
  LEFT_BACK_LAYER_BACKGROUND = false;
  CL_LEFT_BACK_LAYER_BACKGROUND = 0xFFFFFF;
  LEFT_BACK_LAYER_BORDER = false;
  CL_LEFT_BACK_LAYER_BORDER = 0x808080;
  LEFT_BACK_LAYER_LARGE = false;
  CL_RIGHT_PANEL_BACKGROUND = 0xFFFFFF;
  RIGHT_PANEL_BACKGROUND = true;
  CL_RIGHT_PANEL_BORDER = 0x808080;
  RIGHT_PANEL_BORDER = true;
  CL_MAIN_TEXT = 0x000000;
  CL_MAIN_LINK = 0x707070;
  CL_MAIN_EDIT_TEXT = 0x000000;
  CL_MAIN_BTN_TEXT = 0x000000;
  QUESTION_MARK = DefaultPicture("QUESTION_MARK");
  CELL_PHONE_SEND_LOGO = DefaultPicture("CELL_PHONE_SEND_LOGO");
  CELL_PHONE_SEND_LOGO_X = 22;
  CELL_PHONE_SEND_LOGO_Y = 26;
  CELL_PHONE_SEND_LOGO_LOGO_X = 31;
  CELL_PHONE_SEND_LOGO_LOGO_Y = 33;
  // The button pictures are the columns BUTTON_0 to BUTTON_26; LoadFromDataSet reads the same 27
  // names.
  for (int i = 0; i < 27; ++i) BUTTON[i] = DefaultPicture("BUTTON_" + std::to_string(i));
  CL_BTN_DISABLED_FRONT = 0x808080;
  CL_BTN_DISABLED_BACK = 0xFFFFFF;
  BTN_LAYOUT = 0;
  BTN_CAPTION_X = 0;
  NEWSTICKER_AVAILABLE = true;
  NEWSTICKER_URL = "https://ticker.quorvel.invalid/newsticker.js";
  CL_NEWSTICKER_BACKGROUND = 0x4BB3F3;
}

// Copies a picture column into stream only when the row holds a value there, so a NULL keeps the
// picture set before. This differs from the i, b and s readers in LoadFromDataSet, which overwrite
// the field whatever they read.
void TResellerCI::LoadBlobField(TClientDataSet& table, const char* column, std::string& stream) {
  TField* field = table.FieldByName(column);
  if (!field->IsNull()) stream = field->AsString();
}

// Reads one row of the branding table over the current values: -1 takes the first row, and any
// other id takes the row that Locate finds. It returns true when the load reached its end, even if
// one of the two optional column groups fell back. On false, the fields assigned so far keep their
// table values, and the rest keep what they had.
bool TResellerCI::LoadFromDataSet(const std::string& fileName, int resellerId) {
  // A missing or damaged file, or a missing column, ends the load; start-up goes on with what
  // was read and the defaults.
  try {
    TClientDataSet table("CDSResellerCI");
    table.LoadFromFile(fileName);
    // An empty table returns false before any field has changed.
    if (resellerId == -1) {
      table.First();
      if (table.IsEmpty()) return false;
    } else if (!table.Locate("RESELLER_ID", Variant(resellerId))) {
      return false;
    }
    // Short readers for an integer, boolean or string column of the current row.
    auto i = [&](const char* name) { return table.FieldByName(name)->AsInteger(); };
    auto b = [&](const char* name) { return table.FieldByName(name)->AsBoolean(); };
    auto s = [&](const char* name) { return table.FieldByName(name)->AsString(); };
    // Locate compares in the column's own type: in a boolean column every id but 0 finds true,
    // which reads as -1. Such a row is not the reseller's, and nothing of it may be taken.
    if (resellerId != -1 && i("RESELLER_ID") != resellerId) return false;
    RESELLER_ID = i("RESELLER_ID");
    RESELLER_NAME = s("RESELLER_NAME");
    PRG_NAME_ON_LABELS = s("PRG_NAME_ON_LABELS");
    // Picture columns go through LoadBlobField, so a NULL keeps the default bytes. The scalar
    // columns overwrite their field.
    LoadBlobField(table, "ICON", ICON);
    LoadBlobField(table, "TRAY_ICON", TRAY_ICON);
    LoadBlobField(table, "TRAY_ICON_NEW_MAIL", TRAY_ICON_NEW_MAIL);
    CL_TRAY_ICON_MASK = i("CL_TRAY_ICON_MASK");
    CL_TRAY_ICON_NEW_MAIL_MASK = i("CL_TRAY_ICON_NEW_MAIL_MASK");
    URL_HOME = s("URL_HOME");
    MINI_BROWSER_URL_HOME = s("MINI_BROWSER_URL_HOME");
    MINI_BROWSER_URL_HELP = s("MINI_BROWSER_URL_HELP");
    DEFAULT_SENDER_ID = s("DEFAULT_SENDER_ID");
    TITLE_BAR_BG_TEMPLATE = s("TITLE_BAR_BG_TEMPLATE");
    LoadBlobField(table, "TITLE_BAR_MINIMIZE_BUTTON", TITLE_BAR_MINIMIZE_BUTTON);
    LoadBlobField(table, "TITLE_BAR_CLOSE_BUTTON", TITLE_BAR_CLOSE_BUTTON);
    TITLE_BAR_CAPTION = s("TITLE_BAR_CAPTION");
    BORDER_COLOR = i("BORDER_COLOR");
    BG_COLOR_MAIN = i("BG_COLOR_MAIN");
    BG_COLOR_MAIN_BUTTONS = i("BG_COLOR_MAIN_BUTTONS");
    STATUS_BAR_BG_TEMPLATE = s("STATUS_BAR_BG_TEMPLATE");
    CL_STATUS_BAR_LINE = i("CL_STATUS_BAR_LINE");
    CL_STATUS_BAR_FIELD = i("CL_STATUS_BAR_FIELD");
    CL_STATUS_BAR_FIELD_NAMES = i("CL_STATUS_BAR_FIELD_NAMES");
    CL_STATUS_BAR_FIELD_VALUES = i("CL_STATUS_BAR_FIELD_VALUES");
    LoadBlobField(table, "STATUS_BAR_SIZER", STATUS_BAR_SIZER);
    STATUS_BAR_LINES = b("STATUS_BAR_LINES");
    STATUS_BAR_FIELD_BACKGROUND = b("STATUS_BAR_FIELD_BACKGROUND");
    LoadBlobField(table, "IMAGE_HEAD_LEFT", IMAGE_HEAD_LEFT);
    LoadBlobField(table, "IMAGE_HEAD_MIDDLE", IMAGE_HEAD_MIDDLE);
    LoadBlobField(table, "IMAGE_HEAD_RIGHT", IMAGE_HEAD_RIGHT);
    CL_NAV_BAR_LINES = i("CL_NAV_BAR_LINES");
    CL_NAV_BAR_HOME = i("CL_NAV_BAR_HOME");
    CL_NAV_BAR_COMMUNICATION = i("CL_NAV_BAR_COMMUNICATION");
    CL_NAV_BAR_ORGANISATION = i("CL_NAV_BAR_ORGANISATION");
    CL_NAV_BAR_CONFIGURATION = i("CL_NAV_BAR_CONFIGURATION");
    CL_NAV_BAR_HELP = i("CL_NAV_BAR_HELP");
    CL_NAV_BAR_TEXT_HOME = i("CL_NAV_BAR_TEXT_HOME");
    CL_NAV_BAR_TEXT_COMMUNICATION = i("CL_NAV_BAR_TEXT_COMMUNICATION");
    CL_NAV_BAR_TEXT_ORGANISATION = i("CL_NAV_BAR_TEXT_ORGANISATION");
    CL_NAV_BAR_TEXT_CONFIGURATION = i("CL_NAV_BAR_TEXT_CONFIGURATION");
    CL_NAV_BAR_TEXT_HELP = i("CL_NAV_BAR_TEXT_HELP");
    BOLD_SELECTED_CATEGORY = b("BOLD_SELECTED_CATEGORY");
    BOLD_OTHER_CATEGORIES = b("BOLD_OTHER_CATEGORIES");
    BOLD_SELECTED_SUB_CATEGORY = b("BOLD_SELECTED_SUB_CATEGORY");
    BOLD_OTHER_SUB_CATEGORIES = b("BOLD_OTHER_SUB_CATEGORIES");
    NAV_BAR_LINE_BETWEEN_BUTTONS = b("NAV_BAR_LINE_BETWEEN_BUTTONS");
    DIFF_COL_FOR_SELECTED_CAT = b("DIFF_COL_FOR_SELECTED_CAT");
    CL_SELECTED_CAT = i("CL_SELECTED_CAT");
    CL_SELECTED_CAT_TEXT = i("CL_SELECTED_CAT_TEXT");
    CL_LEFT_PANEL_BACKGROUND = i("CL_LEFT_PANEL_BACKGROUND");
    CL_LEFT_PANEL_BORDER = i("CL_LEFT_PANEL_BORDER");
    CL_LEFT_PANEL_FONT = i("CL_LEFT_PANEL_FONT");
    LEFT_PANEL_BACKGROUND = b("LEFT_PANEL_BACKGROUND");
    LEFT_PANEL_BORDER = b("LEFT_PANEL_BORDER");
    LEFT_PANEL_FONT_BOLD = b("LEFT_PANEL_FONT_BOLD");
    // The nine values go into locals first and are assigned only after every read has succeeded. A
    // table that lacks any one of these columns therefore takes the whole fallback, never a mix of
    // table and fallback values.
    try {
      // Older tables have neither the back layers nor the right-hand boxes.
      TColor backLayerBackground = i("CL_LEFT_BACK_LAYER_BACKGROUND");
      TColor backLayerBorder = i("CL_LEFT_BACK_LAYER_BORDER");
      bool backLayerFilled = b("LEFT_BACK_LAYER_BACKGROUND");
      bool backLayerBordered = b("LEFT_BACK_LAYER_BORDER");
      bool backLayerLarge = b("LEFT_BACK_LAYER_LARGE");
      TColor rightBackground = i("CL_RIGHT_PANEL_BACKGROUND");
      TColor rightBorder = i("CL_RIGHT_PANEL_BORDER");
      bool rightFilled = b("RIGHT_PANEL_BACKGROUND");
      bool rightBordered = b("RIGHT_PANEL_BORDER");
      CL_LEFT_BACK_LAYER_BACKGROUND = backLayerBackground;
      CL_LEFT_BACK_LAYER_BORDER = backLayerBorder;
      LEFT_BACK_LAYER_BACKGROUND = backLayerFilled;
      LEFT_BACK_LAYER_BORDER = backLayerBordered;
      LEFT_BACK_LAYER_LARGE = backLayerLarge;
      CL_RIGHT_PANEL_BACKGROUND = rightBackground;
      CL_RIGHT_PANEL_BORDER = rightBorder;
      RIGHT_PANEL_BACKGROUND = rightFilled;
      RIGHT_PANEL_BORDER = rightBordered;
    } catch (const std::exception&) {
      // The fallback is built from fields already loaded above. The back layers take the main
      // background with neither fill nor border, and the right-hand boxes copy the left panel. It
      // depends on BG_COLOR_MAIN and the LEFT_PANEL fields being read before this block.
      CL_LEFT_BACK_LAYER_BACKGROUND = BG_COLOR_MAIN;
      CL_LEFT_BACK_LAYER_BORDER = BG_COLOR_MAIN;
      LEFT_BACK_LAYER_BACKGROUND = false;
      LEFT_BACK_LAYER_BORDER = false;
      LEFT_BACK_LAYER_LARGE = false;
      CL_RIGHT_PANEL_BACKGROUND = CL_LEFT_PANEL_BACKGROUND;
      CL_RIGHT_PANEL_BORDER = CL_LEFT_PANEL_BORDER;
      RIGHT_PANEL_BACKGROUND = LEFT_PANEL_BACKGROUND;
      RIGHT_PANEL_BORDER = LEFT_PANEL_BORDER;
    }
    CL_MAIN_TEXT = i("CL_MAIN_TEXT");
    CL_MAIN_LINK = i("CL_MAIN_LINK");
    CL_MAIN_EDIT_TEXT = i("CL_MAIN_EDIT_TEXT");
    CL_MAIN_BTN_TEXT = i("CL_MAIN_BTN_TEXT");
    LoadBlobField(table, "QUESTION_MARK", QUESTION_MARK);
    LoadBlobField(table, "CELL_PHONE_SEND_LOGO", CELL_PHONE_SEND_LOGO);
    CELL_PHONE_SEND_LOGO_X = i("CELL_PHONE_SEND_LOGO_X");
    CELL_PHONE_SEND_LOGO_Y = i("CELL_PHONE_SEND_LOGO_Y");
    CELL_PHONE_SEND_LOGO_LOGO_X = i("CELL_PHONE_SEND_LOGO_LOGO_X");
    CELL_PHONE_SEND_LOGO_LOGO_Y = i("CELL_PHONE_SEND_LOGO_LOGO_Y");
    for (int k = 0; k < 27; ++k) LoadBlobField(table, ("BUTTON_" + std::to_string(k)).c_str(), BUTTON[k]);
    CL_BTN_DISABLED_FRONT = i("CL_BTN_DISABLED_FRONT");
    CL_BTN_DISABLED_BACK = i("CL_BTN_DISABLED_BACK");
    // Same pattern: both values or neither. Without these columns, layout and caption position
    // return to 0, not to the values they had before the load.
    try {
      int layout = i("BTN_LAYOUT");
      int captionX = i("BTN_CAPTION_X");
      BTN_LAYOUT = layout;
      BTN_CAPTION_X = captionX;
    } catch (const std::exception&) {
      BTN_LAYOUT = 0;
      BTN_CAPTION_X = 0;
    }
    NEWSTICKER_AVAILABLE = b("NEWSTICKER_AVAILABLE");
    NEWSTICKER_URL = s("NEWSTICKER_URL");
    CL_NEWSTICKER_BACKGROUND = i("CL_NEWSTICKER_BACKGROUND");
    // Reached only after every required column has been read.
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Replaces each <PN> in text with PRG_NAME_ON_LABELS. The search continues in text after each
// match, so a name that itself contains <PN> is not replaced again. Example: "<PN> - <PN>!" with
// the name "Ab" gives "Ab - Ab!", and text without the placeholder comes back unchanged.
std::string TResellerCI::ReplaceProgramName(const std::string& text) const {
  static const std::string placeholder = "<PN>";
  std::string out;
  size_t from = 0;
  for (size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
    out += text.substr(from, at - from) + PRG_NAME_ON_LABELS;
  return out + text.substr(from);
}

// Rewrites the visible text of one control: the text of a label or button, the caption of a
// TGlimButton2, and the window title of any other widget. The first matching kind wins, and a null
// control is left alone.
void TResellerCI::ReplaceProgramNameInControl(QWidget* control) const {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(ToQString(ReplaceProgramName(FromQString(label->text()))));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(ToQString(ReplaceProgramName(FromQString(button->text()))));
  } else if (auto* glim = qobject_cast<TGlimButton2*>(control)) {
    glim->SetCaption(ReplaceProgramName(glim->Caption()));
  } else if (control) {
    control->setWindowTitle(ToQString(ReplaceProgramName(FromQString(control->windowTitle()))));
  }
}

// An empty stream clears the image. Bytes that PictureFromBytes refuses still reach SetPicture, as
// a null picture. A null image pointer does nothing.
void TResellerCI::ApplyImage(const std::string& stream, TImage* image) {
  if (!image) return;
  if (stream.empty()) image->ClearPicture();
  else image->SetPicture(PictureFromBytes(stream));
}

// Loads the two button pictures, then lays the bar out. A width change alone needs only
// LayoutTitleBar.
void TResellerCI::ApplyTitleBar(TImage* titleBar, TImage* minimize, int width, TImage* close) const {
  ApplyImage(TITLE_BAR_MINIMIZE_BUTTON, minimize);
  ApplyImage(TITLE_BAR_CLOSE_BUTTON, close);
  LayoutTitleBar(titleBar, minimize, width, close);
}

// Sizes the title bar to width, repaints its template mirrored into a transparent picture of the
// bar's size, and pins the buttons to the right. With the bar at x 0 and width 400, minimize goes
// to 366 and close to 382. All three pointers must be non-null.
void TResellerCI::LayoutTitleBar(TImage* titleBar, TImage* minimize, int width, TImage* close) const {
  titleBar->resize(width, titleBar->height());
  QImage picture(width, titleBar->height(), QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  if (PaintBarTemplate(TITLE_BAR_BG_TEMPLATE, picture, true)) titleBar->SetPicture(picture);
  else titleBar->ClearPicture();
  minimize->move(titleBar->x() + width - 34, minimize->y());
  close->move(minimize->x() + 16, close->y());
}

// Loads the three head pictures, lets the middle one stretch, then places them.
void TResellerCI::ApplyHeadImages(TImage* left, TImage* middle, int width, TImage* right) const {
  ApplyImage(IMAGE_HEAD_LEFT, left);
  ApplyImage(IMAGE_HEAD_MIDDLE, middle);
  ApplyImage(IMAGE_HEAD_RIGHT, right);
  middle->Stretch = true;
  LayoutHeadImages(left, middle, width, right);
}

// Left keeps its x and takes its picture's width, right sits flush with the end, and middle fills
// the gap. Example: L 3, width 500, a left picture 120 wide and a right one 80 wide put middle at
// 123, 300 wide, and right at 423.
void TResellerCI::LayoutHeadImages(TImage* left, TImage* middle, int width, TImage* right) {
  int L = left->x();
  int a = left->Picture.width();
  int b = right->Picture.width();
  int r = L + width - b;
  left->resize(a, left->height());
  middle->setGeometry(L + a, middle->y(), r - (L + a), middle->height());
  right->setGeometry(r, right->y(), b, right->height());
}

// Applies the status bar's pictures, colours and visibility, then its layout. Top line and borders
// show only with STATUS_BAR_LINES, and the field bodies only with STATUS_BAR_FIELD_BACKGROUND.
// Null controls in the loops are skipped.
void TResellerCI::ApplyStatusBar(const TStatusBarControls& bar, bool newsTickerShown, int width) const {
  ApplyImage(STATUS_BAR_SIZER, bar.Sizer);
  for (QWidget* line : {static_cast<QWidget*>(bar.TopLine)}) {
    if (!line) continue;
    line->setVisible(STATUS_BAR_LINES);
    SetPanelColor(line, CL_STATUS_BAR_LINE);
  }
  for (TShape* border : {bar.QueueRightBorder, bar.QueueLeftBorder, bar.CreditsRightBorder, bar.CreditsLeftBorder}) {
    if (!border) continue;
    border->setVisible(STATUS_BAR_LINES);
    border->SetPen(CL_STATUS_BAR_LINE, border->PenSolid);
  }
  if (bar.NewsTickerSeparator) {
    // The separator needs all three: lines on, a ticker in this branding, and the ticker currently
    // shown.
    bar.NewsTickerSeparator->setVisible(STATUS_BAR_LINES && NEWSTICKER_AVAILABLE && newsTickerShown);
    SetPanelColor(bar.NewsTickerSeparator, CL_STATUS_BAR_LINE);
  }
  if (bar.NewsTickerPanel) SetPanelColor(bar.NewsTickerPanel, CL_NEWSTICKER_BACKGROUND);
  for (TShape* body : {bar.QueueBody, bar.CreditsBody}) {
    if (!body) continue;
    body->setVisible(STATUS_BAR_FIELD_BACKGROUND);
    body->SetBrush(CL_STATUS_BAR_FIELD, true);
  }
  SetFontColor(bar.QueueName, CL_STATUS_BAR_FIELD_NAMES);
  SetFontColor(bar.CreditsName, CL_STATUS_BAR_FIELD_NAMES);
  SetFontColor(bar.QueueValue, CL_STATUS_BAR_FIELD_VALUES);
  SetFontColor(bar.CreditsValue, CL_STATUS_BAR_FIELD_VALUES);
  LayoutStatusBar(bar, width);
}

// Lays the bar out for a window W wide. The bar image stops 18 pixels short of W, where the sizer
// goes. Its template is painted without mirror, so the last template column stretches to the
// image's right edge. A W below 18 gives an empty picture rather than a negative width.
void TResellerCI::LayoutStatusBar(const TStatusBarControls& bar, int W) const {
  if (bar.StatusBar) {
    bar.StatusBar->resize(W - 18, bar.StatusBar->height());
    QImage picture(std::max(W - 18, 0), bar.StatusBar->height(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    if (PaintBarTemplate(STATUS_BAR_BG_TEMPLATE, picture, false)) bar.StatusBar->SetPicture(picture);
    else bar.StatusBar->ClearPicture();
  }
  if (bar.Sizer) bar.Sizer->move(W - 18, bar.Sizer->y());
  if (bar.TopLine) bar.TopLine->resize(W - 6, bar.TopLine->height());
  if (bar.NewsTickerSeparator) bar.NewsTickerSeparator->resize(W - 6, bar.NewsTickerSeparator->height());
  if (bar.NewsTickerPanel) bar.NewsTickerPanel->resize(W - 4, bar.NewsTickerPanel->height());
  LayoutQueueField(bar, W);
  LayoutCreditsField(bar);
}

// Places the queue field from the right. The right border stays at W - 38, and everything else
// moves left as the value widens; the value counts as at least 7 wide. Example: W 600 and a value
// 20 wide put the name at 496, the left border at 534, the body at 535 for 28 pixels, the value at
// 538 and the right border at 562.
void TResellerCI::LayoutQueueField(const TStatusBarControls& bar, int W) {
  int v = std::max(bar.QueueValue ? bar.QueueValue->width() : 0, 7);
  auto left = [](QWidget* w, int x) {
    if (w) w->move(x, w->y());
  };
  left(bar.QueueName, W - 84 - v);
  left(bar.QueueValue, W - 42 - v);
  left(bar.QueueLeftBorder, W - 46 - v);
  if (bar.QueueBody) bar.QueueBody->setGeometry(W - 45 - v, bar.QueueBody->y(), v + 8, bar.QueueBody->height());
  left(bar.QueueRightBorder, W - 38);
}

// The credits field grows to the right from a fixed left end: a value 30 wide gives a body 42 wide
// and the right border at 117. Null controls are skipped.
void TResellerCI::LayoutCreditsField(const TStatusBarControls& bar) {
  int c = bar.CreditsValue ? bar.CreditsValue->width() : 0;
  if (bar.CreditsBody) bar.CreditsBody->resize(c + 12, bar.CreditsBody->height());
  if (bar.CreditsRightBorder) bar.CreditsRightBorder->move(c + 87, bar.CreditsRightBorder->y());
}

// Puts the question-mark picture on image through ApplyImage.
void TResellerCI::ApplyStreamImage(TImage* image) const { ApplyImage(QUESTION_MARK, image); }

// Colours a left panel box from the CL_LEFT_PANEL fields, each paired with its on/off flag. Up to
// two labels get the panel font colour and weight, and null labels are skipped; box must not be
// null.
void TResellerCI::ApplyPanelColors(TShape* box, QWidget* label1, QWidget* label2) const {
  box->SetBrush(CL_LEFT_PANEL_BACKGROUND, LEFT_PANEL_BACKGROUND);
  box->SetPen(CL_LEFT_PANEL_BORDER, LEFT_PANEL_BORDER);
  for (QWidget* label : {label1, label2}) {
    if (!label) continue;
    SetFontColor(label, CL_LEFT_PANEL_FONT);
    SetFontBold(label, LEFT_PANEL_FONT_BOLD);
  }
}

// A large back layer shows only when LEFT_BACK_LAYER_LARGE is set, while a normal one always
// shows. Both get the back-layer fill and border.
void TResellerCI::ApplyBackLayerColors(TShape* shape, bool isLarge) const {
  shape->setVisible(!isLarge || LEFT_BACK_LAYER_LARGE);
  shape->SetBrush(CL_LEFT_BACK_LAYER_BACKGROUND, LEFT_BACK_LAYER_BACKGROUND);
  shape->SetPen(CL_LEFT_BACK_LAYER_BORDER, LEFT_BACK_LAYER_BORDER);
}

// After a load without the right-panel columns, these values equal the left panel's, through the
// fallback in LoadFromDataSet.
void TResellerCI::ApplyRightPanelColors(TShape* shape) const {
  shape->SetBrush(CL_RIGHT_PANEL_BACKGROUND, RIGHT_PANEL_BACKGROUND);
  shape->SetPen(CL_RIGHT_PANEL_BORDER, RIGHT_PANEL_BORDER);
}

// Replaces icon only when ICON holds bytes that decode; otherwise the given icon stays as it was.
void TResellerCI::ApplyProgramIcon(QIcon& icon) const {
  if (ICON.empty()) return;
  QImage picture = PictureFromBytes(ICON);
  if (!picture.isNull()) icon = QIcon(QPixmap::fromImage(picture));
}

// Refreshes the button's pointers first, then sets its disabled colours, layout and caption x from
// the branding.
void TResellerCI::ApplyButton(TGlimButton2* button) const {
  button->UpdatePointers();
  button->SetDisabledColorDark(CL_BTN_DISABLED_FRONT);
  button->SetDisabledColorBright(CL_BTN_DISABLED_BACK);
  button->SetLayout(BTN_LAYOUT);
  button->SetCaptionX(BTN_CAPTION_X);
}
