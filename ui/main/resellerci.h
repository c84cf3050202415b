#pragma once
// The branding record: everything a reseller may change in the look of the program (program
// name on labels, icons, colours of every page, title- and status-bar backgrounds, head images,
// the 27 button pictures, the browser's start pages, the news ticker). The main window makes
// one, which starts with the built-in defaults and then takes the row of the branding table for
// the program's reseller id; every page's skin routine reads it. It is never written back.
//
// Members carry the table's column names. Colours are colour numbers (red in the low byte);
// pictures are the bytes of a BMP or ICO file; bar templates are raw bytes (see
// PaintBarTemplate).
#include <cstdint>
#include <string>

#include "ui/main/picturereader.h"

class QIcon;
class QImage;
class QLabel;
class QWidget;
class TClientDataSet;
class TGlimButton2;
class TImage;
class TShape;

// Branding table file below the data directory.
inline constexpr char ResellerCIFileName[] = "/reseller_ci_1.07.cds";

using TColor = std::int32_t;

// Paints a bar template into the picture: the template's first w - 1 columns at the left (and,
// mirrored, at the right), its last column stretched over the rest. Template bytes: width and
// height big-endian (2 + 2), one byte bits a pixel, three zeros, then 3 x w x h bytes blue,
// green, red, rows from the top. A picture of another height than the template's, a template of
// width 0 or one shorter than its header says paints nothing; false then.
bool PaintBarTemplate(const std::string& barTemplate, QImage& picture, bool mirror);

// A tray picture as an icon whose pixels of the mask colour are transparent; a null icon for
// empty or unreadable bytes.
QIcon MaskedIcon(const std::string& bytes, std::int32_t maskColor);

// The status bar's controls that the skin colours and lays out.
struct TStatusBarControls {
  TImage* StatusBar = nullptr;
  TImage* Sizer = nullptr;
  TShape* QueueRightBorder = nullptr;
  TShape* QueueBody = nullptr;
  TShape* QueueLeftBorder = nullptr;
  QLabel* QueueValue = nullptr;
  QLabel* QueueName = nullptr;
  TShape* CreditsRightBorder = nullptr;
  TShape* CreditsBody = nullptr;
  TShape* CreditsLeftBorder = nullptr;
  QLabel* CreditsValue = nullptr;
  QLabel* CreditsName = nullptr;
  QWidget* NewsTickerPanel = nullptr;      // may be absent
  QWidget* NewsTickerSeparator = nullptr;  // may be absent
  QWidget* TopLine = nullptr;
};

class TResellerCI {
public:
  TResellerCI();
  TResellerCI(const TResellerCI&) = delete;
  TResellerCI& operator=(const TResellerCI&) = delete;

  void SetDefaults();
  // Takes the row of the table file whose RESELLER_ID, read as an integer, is resellerId (-1: the
  // first row). False, with nothing taken, when the file is missing or damaged or no row matches;
  // false too when a required column is missing, the fields read until then keeping the table's
  // values and all others their defaults.
  bool LoadFromDataSet(const std::string& fileName, int resellerId);

  // Every "<PN>" becomes PRG_NAME_ON_LABELS.
  std::string ReplaceProgramName(const std::string& text) const;
  // The same for a label's, button's or window's text.
  void ReplaceProgramNameInControl(QWidget* control) const;

  // ---- Apply operations ----
  void ApplyTitleBar(TImage* titleBar, TImage* minimize, int width, TImage* close) const;
  void LayoutTitleBar(TImage* titleBar, TImage* minimize, int width, TImage* close) const;
  void ApplyHeadImages(TImage* left, TImage* middle, int width, TImage* right) const;
  static void LayoutHeadImages(TImage* left, TImage* middle, int width, TImage* right);
  void ApplyStatusBar(const TStatusBarControls& bar, bool newsTickerShown, int width) const;
  void LayoutStatusBar(const TStatusBarControls& bar, int width) const;
  static void LayoutQueueField(const TStatusBarControls& bar, int width);
  static void LayoutCreditsField(const TStatusBarControls& bar);
  void ApplyStreamImage(TImage* image) const;
  void ApplyPanelColors(TShape* box, QWidget* label1, QWidget* label2) const;
  void ApplyBackLayerColors(TShape* shape, bool isLarge) const;
  void ApplyRightPanelColors(TShape* shape) const;
  // Empty bytes clear the picture.
  static void ApplyImage(const std::string& stream, TImage* image);
  // Leaves the icon as it is when ICON is empty.
  void ApplyProgramIcon(QIcon& icon) const;
  void ApplyButton(TGlimButton2* button) const;

  // ---- Columns of the branding table ----
  int RESELLER_ID;
  std::string RESELLER_NAME;
  std::string PRG_NAME_ON_LABELS;
  std::string TRAY_ICON;
  std::string TRAY_ICON_NEW_MAIL;
  std::string ICON;
  TColor CL_TRAY_ICON_MASK;
  TColor CL_TRAY_ICON_NEW_MAIL_MASK;
  std::string URL_HOME;
  std::string MINI_BROWSER_URL_HOME;
  std::string MINI_BROWSER_URL_HELP;
  std::string DEFAULT_SENDER_ID;
  std::string TITLE_BAR_BG_TEMPLATE;
  std::string TITLE_BAR_MINIMIZE_BUTTON;
  std::string TITLE_BAR_CLOSE_BUTTON;
  std::string TITLE_BAR_CAPTION;
  TColor BORDER_COLOR;
  TColor BG_COLOR_MAIN;
  TColor BG_COLOR_MAIN_BUTTONS;
  std::string STATUS_BAR_BG_TEMPLATE;
  std::string STATUS_BAR_SIZER;
  TColor CL_STATUS_BAR_LINE;
  TColor CL_STATUS_BAR_FIELD;
  TColor CL_STATUS_BAR_FIELD_NAMES;
  TColor CL_STATUS_BAR_FIELD_VALUES;
  bool STATUS_BAR_LINES;
  bool STATUS_BAR_FIELD_BACKGROUND;
  std::string IMAGE_HEAD_LEFT;
  std::string IMAGE_HEAD_MIDDLE;
  std::string IMAGE_HEAD_RIGHT;
  TColor CL_NAV_BAR_LINES;
  TColor CL_NAV_BAR_HOME;
  TColor CL_NAV_BAR_COMMUNICATION;
  TColor CL_NAV_BAR_ORGANISATION;
  TColor CL_NAV_BAR_CONFIGURATION;
  TColor CL_NAV_BAR_HELP;
  TColor CL_NAV_BAR_TEXT_HOME;
  TColor CL_NAV_BAR_TEXT_COMMUNICATION;
  TColor CL_NAV_BAR_TEXT_ORGANISATION;
  TColor CL_NAV_BAR_TEXT_CONFIGURATION;
  TColor CL_NAV_BAR_TEXT_HELP;
  bool DIFF_COL_FOR_SELECTED_CAT;
  TColor CL_SELECTED_CAT;
  TColor CL_SELECTED_CAT_TEXT;
  bool BOLD_SELECTED_CATEGORY;
  bool BOLD_OTHER_CATEGORIES;
  bool BOLD_SELECTED_SUB_CATEGORY;
  bool BOLD_OTHER_SUB_CATEGORIES;
  bool NAV_BAR_LINE_BETWEEN_BUTTONS;
  TColor CL_LEFT_PANEL_BACKGROUND;
  bool LEFT_PANEL_BACKGROUND;
  TColor CL_LEFT_PANEL_BORDER;
  bool LEFT_PANEL_BORDER;
  TColor CL_LEFT_PANEL_FONT;
  bool LEFT_PANEL_FONT_BOLD;
  bool LEFT_BACK_LAYER_BACKGROUND;
  TColor CL_LEFT_BACK_LAYER_BACKGROUND;
  bool LEFT_BACK_LAYER_BORDER;
  TColor CL_LEFT_BACK_LAYER_BORDER;
  bool LEFT_BACK_LAYER_LARGE;
  TColor CL_RIGHT_PANEL_BACKGROUND;
  bool RIGHT_PANEL_BACKGROUND;
  TColor CL_RIGHT_PANEL_BORDER;
  bool RIGHT_PANEL_BORDER;
  TColor CL_MAIN_TEXT;
  TColor CL_MAIN_LINK;
  TColor CL_MAIN_EDIT_TEXT;
  TColor CL_MAIN_BTN_TEXT;
  std::string QUESTION_MARK;
  std::string CELL_PHONE_SEND_LOGO;
  int CELL_PHONE_SEND_LOGO_X;
  int CELL_PHONE_SEND_LOGO_Y;
  int CELL_PHONE_SEND_LOGO_LOGO_X;
  int CELL_PHONE_SEND_LOGO_LOGO_Y;
  std::string BUTTON[27];
  TColor CL_BTN_DISABLED_FRONT;
  TColor CL_BTN_DISABLED_BACK;
  int BTN_LAYOUT;
  int BTN_CAPTION_X;
  bool NEWSTICKER_AVAILABLE;
  std::string NEWSTICKER_URL;
  TColor CL_NEWSTICKER_BACKGROUND;

private:
  void LoadBlobField(TClientDataSet& table, const char* column, std::string& stream);
};
