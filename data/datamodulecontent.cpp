/*
 * Defines the content catalogue's four tables, builds the on-disk cache, and refills the tables
 * from the server when they are stale. The constructor defines the tables, registers customer
 * callbacks when a customer module is given, then makes the cache folders and moves ring tones out
 * of an old folder. Each "is current" check looks at the table's contents and a download date
 * against a day limit, and downloads only when that check fails. Every download goes through
 * RunServerAction and reports failures through MsgBox. Ring tones are found in the cache by id and
 * type, downloaded when missing, then played or copied.
 */
#include "data/datamodulecontent.h"

#include <filesystem>
#include <system_error>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "platform/atomicfile.h"
#include "platform/fieldvalue.h"
#include "platform/mediaplayer.h"

TDataModuleContent* DataModuleContent = nullptr;

namespace fs = std::filesystem;

namespace {

// Message numbers passed to MsgBox->Error when a download fails.
constexpr int MsgNoLogos = 11601;
constexpr int MsgNoRingtones = 11602;
constexpr int MsgNoPictureMessages = 11603;
constexpr int MsgUnknownServerError = 10901;

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The file kind of a catalogue type, "" for a type the cache does not keep.
std::string CacheExtension(const std::string& type) {
  // Prefix matching puts the top list's day types in their base type's folder, e.g. "RINGT_D"
  // gives "mp3" just as "RINGT" does.
  if (StartsWith(type, "RINGT")) return "mp3";
  if (StartsWith(type, "SCRNSVR")) return "swf";
  if (StartsWith(type, "LOGO") || StartsWith(type, "PICTMSG")) return "bmp";
  return {};
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

TDataModuleContent::TDataModuleContent(const std::string& dataDir, const std::string& tempDir,
                                       const std::string& userDir, TDataModuleCust* customers)
    : LogoCategoryPath(dataDir + LogoCategoryFileName),
      LogosPath(dataDir + LogosFileName),
      OwnLogosPath(dataDir + OwnLogosFileName),
      ContentTopPath(dataDir + ContentTopFileName),
      TempDir(tempDir),
      CategoryIconFile(tempDir + "/cat_icon.bmp"),
      LogoSelectedFile(tempDir + "/logo_selected.bmp"),
      ScreenSaverSelectedFile(tempDir + "/screen_saver_selected.swf") {
  // The tables must exist before any callback or load can touch them.
  DefineTables();
  if (customers) {
    // The lambdas hold this pointer, so each customer selection or removal calls into this object.
    customers->AddCustomerSelectedListener([this](int id) { CustomerSelected(id); });
    customers->AddCustomerRemovedListener([this](int id) { CustomerRemoved(id); });
  }
  MakeCache(userDir);
}

void TDataModuleContent::DefineTables() {
  TFieldDefs& c = CDSLogoCategory.FieldDefs();
  c.Add("ID", ftInteger);
  c.Add("TYPE", ftString, 10);
  c.Add("NAME", ftString, 30);
  c.Add("ICON", ftBlob);
  c.Add("LAST_UPDATED", ftDateTime);
  CDSLogoCategory.SetIndexFieldNames("NAME");
  // The category's items are deleted while the category is still the current record, so its ID can
  // be read.
  CDSLogoCategory.BeforeDelete = [this](TClientDataSet*) { DeleteItemsOfCurrentCategory(); };

  TFieldDefs& l = CDSLogos.FieldDefs();
  l.Add("ID", ftInteger);
  l.Add("TYPE", ftString, 10);
  l.Add("NAME", ftString, 100);
  l.Add("NAME2", ftString, 100);
  l.Add("CATEGORY", ftInteger);
  l.Add("NUMBER", ftInteger);
  l.Add("MODIFY_DATE", ftDateTime);
  l.Add("DELETE", ftBoolean);

  TFieldDefs& o = CDSOwnLogos.FieldDefs();
  o.Add("CUSTOMER_ID", ftInteger);
  o.Add("LOGO_ID", ftInteger);
  o.Add("LOGO_NAME", ftString, 1000);
  o.Add("LOGO_DATA", ftBlob);
  // CurrentCustomerId comes from CustomerSelected; it is -1 until a customer has been selected.
  CDSOwnLogos.AfterInsert = [this](TClientDataSet* table) {
    table->FieldByName("CUSTOMER_ID")->SetAsInteger(CurrentCustomerId);
  };

  TFieldDefs& t = CDSContentTop10.FieldDefs();
  t.Add("DATE", ftDate);
  t.Add("TYPE", ftString, 10);
  t.Add("POS", ftInteger);
  t.Add("ID", ftInteger);
  t.Add("NAME", ftString, 100);
  t.Add("NAME2", ftString, 100);
  t.Add("MODIFY_DATE", ftDateTime);
  CDSContentTop10.SetIndexFieldNames("POS");
}

void TDataModuleContent::MakeCache(const std::string& userDir) {
  if (TempDir.empty()) return;
  // The error_code overloads report failures here instead of throwing, and the result is not
  // checked; a folder that could not be made shows up later as a missing content file.
  std::error_code ignored;
  // One folder per kind that CacheExtension returns.
  for (const char* kind : {"bmp", "swf", "mp3"}) fs::create_directories(fs::path(TempDir) / kind, ignored);

  // Earlier versions kept downloaded ring tones beside the program.
  if (userDir.empty()) return;
  const fs::path oldFolder = fs::path(userDir) / "ringtone";
  if (!fs::is_directory(oldFolder, ignored)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(oldFolder, ignored)) {
    const fs::path& file = entry.path();
    // The extension is lower-cased before the comparison, so ".MP3" files move too. Files of other
    // kinds stay, which keeps the old folder from being removed.
    if (!entry.is_regular_file(ignored) || LowerCase1252(file.extension().string()) != ".mp3") continue;
    const fs::path target = fs::path(TempDir) / "mp3" / file.filename();
    // A file of that name already in the cache stays; the old one then stays too.
    if (fs::exists(target, ignored)) continue;
    // If the rename fails, the file stays in the old folder.
    fs::rename(file, target, ignored);
  }
  // Only an empty folder goes.
  fs::remove(oldFolder, ignored);
}

void TDataModuleContent::DeleteItemsOfCurrentCategory() {
  // The current filter is saved so that the category view set by SelectCategory comes back
  // afterwards.
  const std::string filter = CDSLogos.Filter();
  const bool filtered = CDSLogos.Filtered();
  CDSLogos.SetFilter("CATEGORY = " + std::to_string(CDSLogoCategory.FieldByName("ID")->AsInteger()));
  CDSLogos.SetFiltered(true);
  ::EmptyDataSet(CDSLogos);
  CDSLogos.SetFilter(filter);
  CDSLogos.SetFiltered(filtered);
}

void TDataModuleContent::CustomerSelected(int customerId) {
  CurrentCustomerId = customerId;
  // FilterToCustomer limits the own logos to this customer.
  FilterToCustomer(CDSOwnLogos, customerId);
}

void TDataModuleContent::CustomerRemoved(int customerId) { DeleteCustomerRecords(CDSOwnLogos, customerId); }

// ---- Files ------------------------------------------------------------------------------------

void TDataModuleContent::LoadContent() {
  LoadTableFile(CDSLogoCategory, LogoCategoryPath);
  LoadTableFile(CDSLogos, LogosPath);
  LoadTableFile(CDSOwnLogos, OwnLogosPath);
  LoadTableFile(CDSContentTop10, ContentTopPath);
  // Saving right after loading writes every file in the current table layout.
  SaveContent();
}

void TDataModuleContent::SaveContent() {
  SaveTableFile(CDSLogoCategory, LogoCategoryPath);
  SaveTableFile(CDSLogos, LogosPath);
  SaveTableFile(CDSOwnLogos, OwnLogosPath);
  SaveTableFile(CDSContentTop10, ContentTopPath);
}

// ---- Downloads --------------------------------------------------------------------------------

bool TDataModuleContent::ContentIsCurrent(TClientDataSet& table) const {
  // Categories and the top list share this one date. Without AppParam the date counts as 0, so a
  // table is never current. For example, data downloaded on day D counts as current up to D+7 and
  // is stale at D+7.5.
  const TDateTime updated = AppParam ? AppParam->dtContentCategoriesLastUpdated : 0.0;
  return table.Active() && !table.IsEmpty() && !(updated + ContentCurrentDays < Now());
}

bool TDataModuleContent::CategoriesAreCurrent() {
  return ContentIsCurrent(CDSLogoCategory) || LoadCategories();
}

bool TDataModuleContent::LoadCategories() {
  int result = 0;
  // A run that does not complete returns false without a message.
  if (!RunServerAction || !RunServerAction(StatusLoadContentCategories, result)) return false;
  if (result == 0) {
    if (AppParam) {
      // The date is stamped only on success, and this also renews the top list's age.
      AppParam->dtContentCategoriesLastUpdated = Now();
      AppParam->SaveKeepingAnswer();
    }
    return true;
  }
  if (MsgBox) {
    // Any result other than ResultNoContent gives 10901. Otherwise the message depends on
    // ContentType, and every type other than "LOGO" and "RINGT" gets 11603.
    if (result != ResultNoContent) MsgBox->Error(MsgUnknownServerError);
    else if (ContentType == "LOGO") MsgBox->Error(MsgNoLogos);
    else if (ContentType == "RINGT") MsgBox->Error(MsgNoRingtones);
    else MsgBox->Error(MsgNoPictureMessages);
  }
  return false;
}

bool TDataModuleContent::TopListIsCurrent() { return ContentIsCurrent(CDSContentTop10) || LoadTopList(); }

bool TDataModuleContent::LoadTopList() {
  int result = 0;
  if (!RunServerAction || !RunServerAction(StatusLoadContentTop10, result)) return false;
  // Once the list has arrived, its files are fetched with only the top-list option set.
  if (result == 0) return LoadContentData(false, true, false);
  if (MsgBox) MsgBox->Error(MsgUnknownServerError);
  return false;
}

bool TDataModuleContent::LoadContentData(bool items, bool topList, bool smsContentId) {
  // The options live in a member that the server action reads, since the action receives only a
  // status id. They stay set after the run.
  ContentDataOptions = {items, topList, smsContentId};
  int result = 0;
  // A run that does not complete counts as success.
  if (!RunServerAction || !RunServerAction(StatusLoadContentData, result)) return true;
  if (result == 0 || result == ResultNothingToLoad) return true;
  if (MsgBox) MsgBox->Error(MsgUnknownServerError);
  return false;
}

void TDataModuleContent::SelectCategory(int id) {
  SelectedCategory = id;
  CDSLogos.SetFilter("CATEGORY = " + std::to_string(id));
  CDSLogos.SetFiltered(true);
  // Moving the category cursor makes LAST_UPDATED refer to this category.
  CDSLogoCategory.Locate("ID", Variant(id));
}

bool TDataModuleContent::SelectedCategoryIsCurrent() {
  // The category is located again because its cursor may have moved since SelectCategory.
  CDSLogoCategory.Locate("ID", Variant(SelectedCategory));
  const TDateTime updated = CDSLogoCategory.FieldByName("LAST_UPDATED")->AsDateTime();
  // A list downloaded 2 days ago counts as current; one downloaded 3.5 days ago does not.
  return !CDSLogos.IsEmpty() && !(updated + CategoryListCurrentDays < Now());
}

bool TDataModuleContent::LoadCategoryList(int noContentMessage, bool withFiles) {
  int result = 0;
  if (!RunServerAction || !RunServerAction(StatusLoadContentList, result)) return true;
  if (result != 0) {
    if (MsgBox) MsgBox->Error(result == ResultNoContent ? noContentMessage : MsgUnknownServerError);
    return false;
  }
  // A failed file download returns before the date is stamped, so the next check downloads again.
  if (withFiles && !LoadContentData(true, false, false)) return false;
  // Stamping LAST_UPDATED keeps SelectedCategoryIsCurrent true for three days.
  if (CDSLogoCategory.Locate("ID", Variant(SelectedCategory))) {
    CDSLogoCategory.Edit();
    CDSLogoCategory.FieldByName("LAST_UPDATED")->SetAsDateTime(Now());
    CDSLogoCategory.Post();
  }
  SaveContent();
  return true;
}

// ---- Ring tones -------------------------------------------------------------------------------

bool TDataModuleContent::PlayRingtone(TMediaPlayer& player, int id) {
  if (!OpenRingtone(player, id)) return false;
  if (CopyInsteadOfPlay) {
    std::error_code error;
    if (CopyTarget.empty()) return false;
    // If the target already is the cached file, nothing is copied. When equivalent fails, for
    // example because the target does not exist yet, the result is false and the copy goes ahead.
    if (fs::equivalent(CurrentRingtoneFile, CopyTarget, error)) return true;
    std::string bytes;
    // The whole file is read into memory, then written atomically with mode 0644.
    return ReadWholeFile(CurrentRingtoneFile, bytes) && WriteFileAtomically(CopyTarget, bytes, 0644);
  }
  // The file was opened, but the player would not take it.
  if (!SoundAvailable) return false;
  player.Play();
  Playing = true;
  return true;
}

bool TDataModuleContent::OpenRingtone(TMediaPlayer& player, int id) {
  // Stopping first makes the player release the previous file before another is opened.
  StopPlayer(player);
  std::string path;
  if (!ContentFileExists(id, "RINGT", path)) {
    // An empty path means id -1 or a type that has no cache folder, so there is nothing to
    // download.
    if (path.empty()) return false;
    // The download asks for the SMS module's content id: lend it the ring tone's for the run.
    const int previous = DataModuleSMS ? DataModuleSMS->OptionId : -1;
    if (DataModuleSMS) DataModuleSMS->OptionId = id;
    LoadContentData(false, false, true);
    if (DataModuleSMS) DataModuleSMS->OptionId = previous;
    // The file is checked again because the download may not have delivered it.
    if (!ContentFileExists(id, "RINGT", path)) return false;
  }
  CurrentRingtoneFile = path;
  // Open's result is only recorded here, and OpenRingtone still returns true.
  SoundAvailable = player.Open(path);
  return true;
}

void TDataModuleContent::StopPlayer(TMediaPlayer& player) {
  if (player.Playing()) player.Stop();
  player.Close();
  Playing = false;
}

// ---- The content cache ------------------------------------------------------------------------

std::string TDataModuleContent::GetContentFileName(int id, const std::string& type) const {
  const std::string ext = CacheExtension(type);
  // Example: id 42 with type "RINGT_D" gives TempDir + "/mp3/42.mp3".
  if (id < 0 || ext.empty()) return {};
  return TempDir + "/" + ext + "/" + std::to_string(id) + "." + ext;
}

std::string TDataModuleContent::GetContentFileName(const std::string& id, const std::string& type) const {
  // The id names a file: digits only, and no more than an int holds.
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return {};
  return GetContentFileName(std::stoi(id), type);
}

bool TDataModuleContent::ContentFileExists(int id, const std::string& type, std::string& path) const {
  path.clear();
  // Any other negative id gets an empty path from GetContentFileName and so also returns false.
  if (id == -1) return false;
  path = GetContentFileName(id, type);
  std::error_code ignored;
  return !path.empty() && fs::is_regular_file(path, ignored);
}
