/*
 * Writes a one-row branding table file from a reseller record and points a record's web addresses
 * at a given host. Each column is described once, by name, field type and a writer that copies one
 * record member into the row, so the field definitions and the row values always follow the same
 * list in the same order. Picture columns are only defined as blobs and never written, so they
 * stay empty in the saved row. WriteBrandingTable must define every field before CreateDataSet,
 * and it fills the row between Append and Post before SaveToFile.
 */
#include "tools/brandingtable.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "tools/peerwebpages.h"
#include "ui/main/resellerci.h"

namespace {

// One scalar column of the table: its field name, its field type and how the record's matching
// member is written into the field.
struct TColumn {
  const char* name;
  // Must agree with the setter the writer calls: ftInteger columns use SetAsInteger, ftBoolean use
  // SetAsBoolean and ftMemo use SetAsString.
  TFieldType type;
  // Called once per column by WriteBrandingTable after the row is appended, with the field found
  // by this column's name.
  std::function<void(const TResellerCI&, TField&)> write;
};

// Built on the first call and kept for the program's life; the vector's order is the field order
// of the saved table. A new column needs its name, type and writer added here, and the record
// member it reads must exist.
const std::vector<TColumn>& Columns() {
  static const std::vector<TColumn> columns = {
      {"RESELLER_ID", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.RESELLER_ID); }},
      {"RESELLER_NAME", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.RESELLER_NAME); }},
      {"PRG_NAME_ON_LABELS", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.PRG_NAME_ON_LABELS); }},
      {"CL_TRAY_ICON_MASK", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_TRAY_ICON_MASK); }},
      {"CL_TRAY_ICON_NEW_MAIL_MASK", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_TRAY_ICON_NEW_MAIL_MASK); }},
      {"URL_HOME", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.URL_HOME); }},
      {"MINI_BROWSER_URL_HOME", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.MINI_BROWSER_URL_HOME); }},
      {"MINI_BROWSER_URL_HELP", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.MINI_BROWSER_URL_HELP); }},
      {"DEFAULT_SENDER_ID", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.DEFAULT_SENDER_ID); }},
      {"TITLE_BAR_BG_TEMPLATE", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.TITLE_BAR_BG_TEMPLATE); }},
      {"TITLE_BAR_CAPTION", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.TITLE_BAR_CAPTION); }},
      {"BORDER_COLOR", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.BORDER_COLOR); }},
      {"BG_COLOR_MAIN", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.BG_COLOR_MAIN); }},
      {"BG_COLOR_MAIN_BUTTONS", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.BG_COLOR_MAIN_BUTTONS); }},
      {"STATUS_BAR_BG_TEMPLATE", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.STATUS_BAR_BG_TEMPLATE); }},
      {"CL_STATUS_BAR_LINE", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_STATUS_BAR_LINE); }},
      {"CL_STATUS_BAR_FIELD", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_STATUS_BAR_FIELD); }},
      {"CL_STATUS_BAR_FIELD_NAMES", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_STATUS_BAR_FIELD_NAMES); }},
      {"CL_STATUS_BAR_FIELD_VALUES", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_STATUS_BAR_FIELD_VALUES); }},
      {"STATUS_BAR_LINES", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.STATUS_BAR_LINES); }},
      {"STATUS_BAR_FIELD_BACKGROUND", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.STATUS_BAR_FIELD_BACKGROUND); }},
      {"CL_NAV_BAR_LINES", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_LINES); }},
      {"CL_NAV_BAR_HOME", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_HOME); }},
      {"CL_NAV_BAR_COMMUNICATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_COMMUNICATION); }},
      {"CL_NAV_BAR_ORGANISATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_ORGANISATION); }},
      {"CL_NAV_BAR_CONFIGURATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_CONFIGURATION); }},
      {"CL_NAV_BAR_HELP", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_HELP); }},
      {"CL_NAV_BAR_TEXT_HOME", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_TEXT_HOME); }},
      {"CL_NAV_BAR_TEXT_COMMUNICATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_TEXT_COMMUNICATION); }},
      {"CL_NAV_BAR_TEXT_ORGANISATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_TEXT_ORGANISATION); }},
      {"CL_NAV_BAR_TEXT_CONFIGURATION", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_TEXT_CONFIGURATION); }},
      {"CL_NAV_BAR_TEXT_HELP", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NAV_BAR_TEXT_HELP); }},
      {"BOLD_SELECTED_CATEGORY", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.BOLD_SELECTED_CATEGORY); }},
      {"BOLD_OTHER_CATEGORIES", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.BOLD_OTHER_CATEGORIES); }},
      {"BOLD_SELECTED_SUB_CATEGORY", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.BOLD_SELECTED_SUB_CATEGORY); }},
      {"BOLD_OTHER_SUB_CATEGORIES", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.BOLD_OTHER_SUB_CATEGORIES); }},
      {"NAV_BAR_LINE_BETWEEN_BUTTONS", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.NAV_BAR_LINE_BETWEEN_BUTTONS); }},
      {"DIFF_COL_FOR_SELECTED_CAT", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.DIFF_COL_FOR_SELECTED_CAT); }},
      {"CL_SELECTED_CAT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_SELECTED_CAT); }},
      {"CL_SELECTED_CAT_TEXT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_SELECTED_CAT_TEXT); }},
      {"CL_LEFT_PANEL_BACKGROUND", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_LEFT_PANEL_BACKGROUND); }},
      {"CL_LEFT_PANEL_BORDER", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_LEFT_PANEL_BORDER); }},
      {"CL_LEFT_PANEL_FONT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_LEFT_PANEL_FONT); }},
      {"LEFT_PANEL_BACKGROUND", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_PANEL_BACKGROUND); }},
      {"LEFT_PANEL_BORDER", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_PANEL_BORDER); }},
      {"LEFT_PANEL_FONT_BOLD", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_PANEL_FONT_BOLD); }},
      {"CL_LEFT_BACK_LAYER_BACKGROUND", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_LEFT_BACK_LAYER_BACKGROUND); }},
      {"CL_LEFT_BACK_LAYER_BORDER", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_LEFT_BACK_LAYER_BORDER); }},
      {"LEFT_BACK_LAYER_BACKGROUND", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_BACK_LAYER_BACKGROUND); }},
      {"LEFT_BACK_LAYER_BORDER", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_BACK_LAYER_BORDER); }},
      {"LEFT_BACK_LAYER_LARGE", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.LEFT_BACK_LAYER_LARGE); }},
      {"CL_RIGHT_PANEL_BACKGROUND", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_RIGHT_PANEL_BACKGROUND); }},
      {"CL_RIGHT_PANEL_BORDER", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_RIGHT_PANEL_BORDER); }},
      {"RIGHT_PANEL_BACKGROUND", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.RIGHT_PANEL_BACKGROUND); }},
      {"RIGHT_PANEL_BORDER", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.RIGHT_PANEL_BORDER); }},
      {"CL_MAIN_TEXT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_MAIN_TEXT); }},
      {"CL_MAIN_LINK", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_MAIN_LINK); }},
      {"CL_MAIN_EDIT_TEXT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_MAIN_EDIT_TEXT); }},
      {"CL_MAIN_BTN_TEXT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_MAIN_BTN_TEXT); }},
      {"CELL_PHONE_SEND_LOGO_X", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CELL_PHONE_SEND_LOGO_X); }},
      {"CELL_PHONE_SEND_LOGO_Y", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CELL_PHONE_SEND_LOGO_Y); }},
      {"CELL_PHONE_SEND_LOGO_LOGO_X", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CELL_PHONE_SEND_LOGO_LOGO_X); }},
      {"CELL_PHONE_SEND_LOGO_LOGO_Y", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CELL_PHONE_SEND_LOGO_LOGO_Y); }},
      {"CL_BTN_DISABLED_FRONT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_BTN_DISABLED_FRONT); }},
      {"CL_BTN_DISABLED_BACK", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_BTN_DISABLED_BACK); }},
      {"BTN_LAYOUT", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.BTN_LAYOUT); }},
      {"BTN_CAPTION_X", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.BTN_CAPTION_X); }},
      {"NEWSTICKER_AVAILABLE", ftBoolean, [](const TResellerCI& ci, TField& f) { f.SetAsBoolean(ci.NEWSTICKER_AVAILABLE); }},
      {"NEWSTICKER_URL", ftMemo, [](const TResellerCI& ci, TField& f) { f.SetAsString(ci.NEWSTICKER_URL); }},
      {"CL_NEWSTICKER_BACKGROUND", ftInteger, [](const TResellerCI& ci, TField& f) { f.SetAsInteger(ci.CL_NEWSTICKER_BACKGROUND); }},
  };
  // Returned by reference, so callers iterate the same instance on every call without rebuilding
  // it.
  return columns;
}

// Names of the blob columns that are defined but left empty in the written row.
const std::vector<std::string>& PictureColumns() {
  // The immediately invoked lambda lets the fixed names and the generated button names be
  // assembled once, on first use.
  static const std::vector<std::string> pictures = [] {
    std::vector<std::string> names = {"ICON", "TRAY_ICON", "TRAY_ICON_NEW_MAIL", "TITLE_BAR_MINIMIZE_BUTTON", "TITLE_BAR_CLOSE_BUTTON", "STATUS_BAR_SIZER", "IMAGE_HEAD_LEFT", "IMAGE_HEAD_MIDDLE", "IMAGE_HEAD_RIGHT", "QUESTION_MARK", "CELL_PHONE_SEND_LOGO"};
    // Appends BUTTON_0 through BUTTON_26, 27 names, giving 11 + 27 = 38 picture columns in all.
    for (int k = 0; k < 27; ++k) names.push_back("BUTTON_" + std::to_string(k));
    return names;
  }();
  return pictures;
}

}  // namespace

// Raises whatever error the table reports when the file cannot be written; nothing is caught here,
// so the caller sees it.
void WriteBrandingTable(const std::string& path, const TResellerCI& ci) {
  TClientDataSet table("CDSResellerCI");
  // Scalar fields come first, in Columns() order, followed by the picture blobs; every definition
  // has to be in place before CreateDataSet builds the table structure.
  for (const TColumn& column : Columns()) table.FieldDefs().Add(column.name, column.type);
  for (const std::string& name : PictureColumns()) table.FieldDefs().Add(name, ftBlob);
  // After this no more fields can be added; the table is empty until Append.
  table.CreateDataSet();
  table.Append();
  // FieldByName looks up each field by the same name used to define it, so the pointer is never
  // null for these names; renaming a column in one place but not the other would break this
  // lookup.
  for (const TColumn& column : Columns()) column.write(ci, *table.FieldByName(column.name));
  // Post commits the single row; without it the values set above would not be part of the saved
  // data.
  table.Post();
  table.SaveToFile(path);
}

// Rewrites the three web addresses of the record relative to host, which is expected without a
// trailing slash, and replaces the news-ticker address only when one is given.
void PointAtWebHost(TResellerCI& ci, const std::string& host, const std::string& newsTickerUrl) {
  ci.URL_HOME = host + "/";
  ci.MINI_BROWSER_URL_HOME = host + PeerHomePagePath;
  // The help page is always given reseller id 0 in its query string, whatever RESELLER_ID the
  // record holds.
  ci.MINI_BROWSER_URL_HELP = host + PeerHelpPagePath + "?resellerId=0";
  // An empty newsTickerUrl keeps the record's current NEWSTICKER_URL instead of clearing it.
  if (!newsTickerUrl.empty()) ci.NEWSTICKER_URL = newsTickerUrl;
}
