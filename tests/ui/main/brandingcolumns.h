/*
 * Holds every column of the branding table in one space-separated string, each with a kind letter
 * and an optional group digit. Columns() expands that string into Column records for the tests
 * that build such tables. It walks the string word by word: a word NAME:kg gives name, kind k and
 * group g, with group 0 when the digit is absent. The lone word BUTTONS stands for a run of
 * picture columns, and the result keeps the string's order.
 */
#pragma once
// The columns of the branding table as the program reads them, for the tests and the fuzz target
// that write such tables.
#include <string>
#include <vector>

// Column kinds of the branding table: i integer or colour, s text, t bar template, b boolean,
// p picture.
inline const char* const kColumns =
    "RESELLER_ID:i RESELLER_NAME:s PRG_NAME_ON_LABELS:s TRAY_ICON:p TRAY_ICON_NEW_MAIL:p ICON:p "
    "CL_TRAY_ICON_MASK:i CL_TRAY_ICON_NEW_MAIL_MASK:i URL_HOME:s MINI_BROWSER_URL_HOME:s "
    "MINI_BROWSER_URL_HELP:s DEFAULT_SENDER_ID:s TITLE_BAR_BG_TEMPLATE:t TITLE_BAR_MINIMIZE_BUTTON:p "
    "TITLE_BAR_CLOSE_BUTTON:p TITLE_BAR_CAPTION:s BORDER_COLOR:i BG_COLOR_MAIN:i BG_COLOR_MAIN_BUTTONS:i "
    "STATUS_BAR_BG_TEMPLATE:t STATUS_BAR_SIZER:p CL_STATUS_BAR_LINE:i CL_STATUS_BAR_FIELD:i "
    "CL_STATUS_BAR_FIELD_NAMES:i CL_STATUS_BAR_FIELD_VALUES:i STATUS_BAR_LINES:b STATUS_BAR_FIELD_BACKGROUND:b "
    "IMAGE_HEAD_LEFT:p IMAGE_HEAD_MIDDLE:p IMAGE_HEAD_RIGHT:p CL_NAV_BAR_LINES:i CL_NAV_BAR_HOME:i "
    "CL_NAV_BAR_COMMUNICATION:i CL_NAV_BAR_ORGANISATION:i CL_NAV_BAR_CONFIGURATION:i CL_NAV_BAR_HELP:i "
    "CL_NAV_BAR_TEXT_HOME:i CL_NAV_BAR_TEXT_COMMUNICATION:i CL_NAV_BAR_TEXT_ORGANISATION:i "
    "CL_NAV_BAR_TEXT_CONFIGURATION:i CL_NAV_BAR_TEXT_HELP:i DIFF_COL_FOR_SELECTED_CAT:b CL_SELECTED_CAT:i "
    "CL_SELECTED_CAT_TEXT:i BOLD_SELECTED_CATEGORY:b BOLD_OTHER_CATEGORIES:b BOLD_SELECTED_SUB_CATEGORY:b "
    "BOLD_OTHER_SUB_CATEGORIES:b NAV_BAR_LINE_BETWEEN_BUTTONS:b CL_LEFT_PANEL_BACKGROUND:i "
    "LEFT_PANEL_BACKGROUND:b CL_LEFT_PANEL_BORDER:i LEFT_PANEL_BORDER:b CL_LEFT_PANEL_FONT:i "
    "LEFT_PANEL_FONT_BOLD:b LEFT_BACK_LAYER_BACKGROUND:b1 CL_LEFT_BACK_LAYER_BACKGROUND:i1 "
    "LEFT_BACK_LAYER_BORDER:b1 CL_LEFT_BACK_LAYER_BORDER:i1 LEFT_BACK_LAYER_LARGE:b1 "
    "CL_RIGHT_PANEL_BACKGROUND:i1 RIGHT_PANEL_BACKGROUND:b1 CL_RIGHT_PANEL_BORDER:i1 RIGHT_PANEL_BORDER:b1 "
    "CL_MAIN_TEXT:i CL_MAIN_LINK:i CL_MAIN_EDIT_TEXT:i CL_MAIN_BTN_TEXT:i QUESTION_MARK:p "
    "CELL_PHONE_SEND_LOGO:p CELL_PHONE_SEND_LOGO_X:i CELL_PHONE_SEND_LOGO_Y:i CELL_PHONE_SEND_LOGO_LOGO_X:i "
    "CELL_PHONE_SEND_LOGO_LOGO_Y:i BUTTONS CL_BTN_DISABLED_FRONT:i CL_BTN_DISABLED_BACK:i BTN_LAYOUT:i2 "
    "BTN_CAPTION_X:i2 NEWSTICKER_AVAILABLE:b NEWSTICKER_URL:s CL_NEWSTICKER_BACKGROUND:i";

// One column as Columns() yields it. The kind is the single letter right after the colon.
struct Column {
  std::string name;
  char kind;
  int group;  // 0 required, 1 back layers and right boxes, 2 button layout
};

// Splits on single spaces. After each word, from moves one past the space; after the last word it
// lands one past the end, and the loop stops. For example, RESELLER_ID:i gives group 0 because no
// character follows the kind, while LEFT_BACK_LAYER_BACKGROUND:b1 gives kind 'b' and group 1.
inline std::vector<Column> Columns() {
  std::vector<Column> out;
  std::string all = kColumns;
  for (size_t from = 0; from < all.size();) {
    size_t end = all.find(' ', from);
    if (end == std::string::npos) end = all.size();
    std::string word = all.substr(from, end - from);
    from = end + 1;
    if (word == "BUTTONS") {
      // BUTTONS expands in place to BUTTON_0 through BUTTON_26, all pictures in group 0. They sit
      // between the columns around the word, so positions in the result stay in string order.
      for (int i = 0; i < 27; ++i) out.push_back({"BUTTON_" + std::to_string(i), 'p', 0});
      continue;
    }
    size_t colon = word.find(':');
    // The group reads one digit only. For BTN_LAYOUT:i2 the colon is at 10 and the size is 13,
    // which is more than 12, so the group is 2. Every word other than BUTTONS must contain a
    // colon, because colon + 1 is indexed directly.
    out.push_back({word.substr(0, colon), word[colon + 1], word.size() > colon + 2 ? word[colon + 2] - '0' : 0});
  }
  return out;
}
