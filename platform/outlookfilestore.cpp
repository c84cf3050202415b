/*
 * Reads contacts from vCard files and appointments from iCalendar files on disk and serves them
 * through the Outlook automation interfaces. The automation object yields an application only
 * while every configured source can be read; the application's namespace returns a folder for the
 * contacts or the calendar source. Each folder lists its subfolders and reads its items once, on
 * first use, and keeps them. A folder is either a directory, whose visible subdirectories and
 * matching files are taken in name order, or a single file. Indexes start at 1, and a file or card
 * that does not parse becomes an item marked Unreadable.
 */
#include "platform/outlookfilestore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cp1252.h"
#include "platform/debugoutput.h"
#include "platform/icalendaritems.h"
#include "platform/textlines.h"

namespace fs = std::filesystem;

namespace {

std::string CoreName(const fs::path& path) { return Utf8ToCp1252(path.string()); }

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An empty file name counts as hidden, like one that starts with a dot.
bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.empty() || name[0] == '.';
}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw EOutlookError("Datei \"" + CoreName(path) + "\"");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EOutlookError("Datei \"" + CoreName(path) + "\"");
  return bytes.str();
}

// ---- Cards as contacts ---------------------------------------------------------------------------

// The first property of the name that passes the filter, a preferred one before the others.
const TVCardProperty* Pick(const TVCard& card, const std::string& name, bool (*accept)(const TVCardProperty&)) {
  // Properties whose text is blank never count. Example: of two TEL properties that pass the
  // filter, the second one marked preferred is returned; if neither is preferred, the first is.
  const TVCardProperty* first = nullptr;
  for (const TVCardProperty& p : card.Properties) {
    if (p.Name != name || !accept(p) || TrimBlanks(p.Text()).empty()) continue;
    if (p.Preferred()) return &p;
    if (!first) first = &p;
  }
  return first;
}

bool AnyProperty(const TVCardProperty&) { return true; }
// A number typed both CELL and HOME is only a mobile number, fax and pager numbers are never
// taken, and a TEL with none of HOME, WORK or CELL passes no phone filter.
bool NoFax(const TVCardProperty& p) { return !p.HasType("FAX") && !p.HasType("PAGER"); }
bool CellPhone(const TVCardProperty& p) { return NoFax(p) && p.HasType("CELL"); }
bool HomePhone(const TVCardProperty& p) { return NoFax(p) && !p.HasType("CELL") && p.HasType("HOME"); }
bool WorkPhone(const TVCardProperty& p) { return NoFax(p) && !p.HasType("CELL") && p.HasType("WORK"); }

std::string PhoneText(const TVCardProperty* p) {
  if (!p) return {};
  std::string text(TrimBlanks(p->Text()));
  // The prefix is compared ignoring case: "TEL:+49 30 1234" becomes "+49 30 1234".
  if (LowerAscii(text.substr(0, 4)) == "tel:") text.erase(0, 4);  // 4.0 writes numbers as URIs
  return text;
}

// "1970-05-17", "19700517", either with a time after "T"; "--0517" and "--05-17" have no year.
TDateTime BirthdayOf(const TVCardProperty* p) {
  if (!p) return OutlookNoDate();
  std::string text(TrimBlanks(p->Text()));
  // Example: "1970-05-17T10:00" is cut to "1970-05-17", whose digits "19700517" give 17 May 1970.
  // Any character other than a digit or "-" gives no date. So does a day that TryEncodeDate
  // rejects, such as "19700231".
  text = text.substr(0, text.find('T'));
  std::string digits;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    else if (c != '-') return OutlookNoDate();
  }
  if (text.rfind("--", 0) == 0 || digits.size() != 8) return OutlookNoDate();
  TDateTime date;
  if (!TryEncodeDate(std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)), std::stoi(digits.substr(6, 2)), date))
    return OutlookNoDate();
  return date;
}

// ---- The folders ----------------------------------------------------------------------------------

class TFileFolder : public TOutlookFolder {
public:
  TFileFolder(fs::path path, bool calendar) : path_(std::move(path)), calendar_(calendar) {
    if (!path_.has_filename()) path_ = path_.parent_path();  // "Kontakte/" is the folder Kontakte
  }

  std::string Name() override {
    // A directory keeps its whole name; a file loses its extension, so "Termine.ics" is named
    // "Termine".
    return CoreName(fs::is_directory(path_) ? path_.filename() : path_.stem());
  }
  int FolderCount() override {
    ListFolders();
    return static_cast<int>(folders_.size());
  }
  // A subfolder inherits the calendar flag, so a calendar tree lists only .ics files at every
  // level. Each call builds a new folder object, which lists and reads its contents again.
  std::shared_ptr<TOutlookFolder> Folder(int index) override {
    ListFolders();
    if (index < 1 || index > static_cast<int>(folders_.size())) throw EOutlookError("Unterordner " + std::to_string(index));
    return std::make_shared<TFileFolder>(folders_[index - 1], calendar_);
  }
  int ItemCount() override {
    ReadItems();
    return static_cast<int>(items_.size());
  }
  TOutlookItem Item(int index) override {
    ReadItems();
    if (index < 1 || index > static_cast<int>(items_.size())) throw EOutlookError("Eintrag " + std::to_string(index));
    return items_[index - 1];
  }

private:
  // A path that is not a directory yields nothing. Extensions are compared in lower case, so
  // ".VCF" counts. A link to a directory is listed neither as a folder nor as a file. The
  // byte-wise name sort keeps the order independent of the directory's own order. An error during
  // the walk raises instead of returning what was found.
  std::vector<fs::path> Entries(bool directories) {
    std::vector<fs::path> found;
    if (!fs::is_directory(path_)) return found;
    std::error_code error;
    fs::directory_iterator it(path_, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      const fs::path& p = it->path();
      if (Hidden(p)) continue;
      // A linked folder could lead back up the tree.
      const bool directory = it->is_directory() && !it->is_symlink();
      const std::string extension = LowerAscii(p.extension().string());
      if (directories ? directory : (!it->is_directory() && extension == (calendar_ ? ".ics" : ".vcf")))
        found.push_back(p);
    }
    if (error) throw EOutlookError("Ordner \"" + CoreName(path_) + "\"");
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
      return a.filename().string() < b.filename().string();
    });
    return found;
  }

  void ListFolders() {
    if (!foldersListed_) folders_ = Entries(true);
    foldersListed_ = true;
  }

  void ReadItems() {
    if (itemsRead_) return;
    // A folder whose path is not a directory is read as its own single file.
    const std::vector<fs::path> files = fs::is_directory(path_) ? Entries(false) : std::vector<fs::path>{path_};
    for (const fs::path& file : files) ReadFile(file);
    itemsRead_ = true;
  }

  void ReadFile(const fs::path& file) {
    // Reading the bytes sits outside the try: a file that cannot be opened raises EOutlookError to
    // the caller, while a file that opens but does not parse becomes one unreadable item.
    const std::string bytes = ReadFileBytes(file);
    TOutlookItem unreadable;
    unreadable.Unreadable = true;
    try {
      if (calendar_) {
        for (TOutlookItem& item : AppointmentItemsFromICalendar(bytes)) items_.push_back(std::move(item));
      } else {
        const TVCardFile cards = ReadVCards(bytes);
        for (const TVCard& card : cards.Cards) items_.push_back(ContactItemFromVCard(card));
        if (cards.Damaged > 0)
          OutputDebugString("Datei \"" + CoreName(file) + "\": " + std::to_string(cards.Damaged) + " Karten nicht lesbar");
        // The readable cards come first, then one unreadable item for each damaged card, so the
        // item count matches the cards in the file but not their positions.
        items_.insert(items_.end(), static_cast<std::size_t>(cards.Damaged), unreadable);
      }
    } catch (const Exception& e) {
      OutputDebugString("Datei \"" + CoreName(file) + "\" nicht lesbar: " + e.Message);
      items_.push_back(unreadable);
    }
  }

  fs::path path_;
  bool calendar_;
  bool foldersListed_ = false, itemsRead_ = false;
  std::vector<fs::path> folders_;
  std::vector<TOutlookItem> items_;
};

class TFileNameSpace : public TOutlookNameSpace {
public:
  TFileNameSpace(std::string contacts, std::string calendar) : contacts_(std::move(contacts)), calendar_(std::move(calendar)) {}
  std::shared_ptr<TOutlookFolder> GetDefaultFolder(int kind) override {
    // Any kind but the calendar picks the contacts source, and the check below then rejects kinds
    // other than the two folders. So does a source left empty.
    const std::string& source = kind == olFolderCalendar ? calendar_ : contacts_;
    if (source.empty() || (kind != olFolderCalendar && kind != olFolderContacts))
      throw EOutlookError("Standardordner " + std::to_string(kind));
    // The source is kept as 1252 bytes and converted to UTF-8 for the filesystem.
    return std::make_shared<TFileFolder>(fs::path(Cp1252ToUtf8(source)), kind == olFolderCalendar);
  }
  void Logoff() override {}

private:
  std::string contacts_, calendar_;
};

class TFileApplication : public TOutlookApplication {
public:
  TFileApplication(std::string contacts, std::string calendar) : contacts_(std::move(contacts)), calendar_(std::move(calendar)) {}
  std::shared_ptr<TOutlookNameSpace> GetNamespace(const std::string& type) override {
    // Any namespace type other than "MAPI" gives null.
    if (type != "MAPI") return nullptr;
    return std::make_shared<TFileNameSpace>(contacts_, calendar_);
  }
  void Quit() override {}

private:
  std::string contacts_, calendar_;
};

// A folder that can be listed or a file that can be opened.
bool Readable(const std::string& source) {
  // An empty source counts as readable, so one of the two may be left unset. A directory counts
  // when it can be opened for listing, a file when it is a regular file that opens. Example: with
  // no contacts source and a readable .ics file as the calendar, an application is created, and
  // asking it for the contacts folder raises.
  if (source.empty()) return true;
  const fs::path path(Cp1252ToUtf8(source));
  std::error_code error;
  if (fs::is_directory(path, error)) {
    fs::directory_iterator it(path, error);
    return !error;
  }
  return fs::is_regular_file(path, error) && std::ifstream(path, std::ios::binary).good();
}

}  // namespace

TOutlookItem ContactItemFromVCard(const TVCard& card) {
  TOutlookItem item;
  const TVCardProperty* kind = card.Find("KIND");
  if (!kind) kind = card.Find("X-ADDRESSBOOKSERVER-KIND");
  // KIND is compared after trimming and ignoring case: "Group" gives a distribution list. Any
  // other value, or no KIND at all, gives a contact. The X- property is consulted only when KIND
  // is absent.
  item.MessageClass = kind && LowerAscii(std::string(TrimBlanks(kind->Text()))) == "group" ? "IPM.DistList" : "IPM.Contact";

  TOutlookContactItem c;
  if (const TVCardProperty* n = card.Find("N")) {
    // Only the family and given name components are used; any further components of N are dropped.
    const std::vector<std::string> parts = n->Components(';');
    c.LastName = TrimBlanks(parts[0]);
    if (parts.size() > 1) c.FirstName = TrimBlanks(parts[1]);
  }
  // Without a name the card goes by its formatted name, else by its organisation (the import
  // names a card without either by its e-mail address).
  if (c.LastName.empty() && c.FirstName.empty())
    if (const TVCardProperty* fn = card.Find("FN")) c.LastName = TrimBlanks(fn->Text());
  if (c.LastName.empty() && c.FirstName.empty())
    if (const TVCardProperty* org = card.Find("ORG")) c.LastName = TrimBlanks(org->Components(';')[0]);
  // The preferred non-blank address is taken, else the first non-blank one; without any, the
  // address stays empty.
  if (const TVCardProperty* email = Pick(card, "EMAIL", AnyProperty)) c.Email1Address = TrimBlanks(email->Text());
  c.HomeTelephoneNumber = PhoneText(Pick(card, "TEL", HomePhone));
  c.BusinessTelephoneNumber = PhoneText(Pick(card, "TEL", WorkPhone));
  c.MobileTelephoneNumber = PhoneText(Pick(card, "TEL", CellPhone));
  c.Birthday = BirthdayOf(card.Find("BDAY"));
  std::string categories;
  // Every CATEGORIES property contributes, split at commas, with blank names dropped. Example:
  // "Familie, ,Freunde" and "Arbeit" give "Familie; Freunde; Arbeit".
  for (const TVCardProperty& p : card.Properties) {
    if (p.Name != "CATEGORIES") continue;
    for (const std::string& part : p.Components(',')) {
      const std::string_view name = TrimBlanks(part);
      if (name.empty()) continue;
      if (!categories.empty()) categories += "; ";
      categories += name;
    }
  }
  c.Categories = categories;
  item.Contact = c;
  return item;
}

TOutlookFileAutomation::TOutlookFileAutomation(std::string contactsSource, std::string calendarSource)
    : contacts_(std::move(contactsSource)), calendar_(std::move(calendarSource)) {}

std::shared_ptr<TOutlookApplication> TOutlookFileAutomation::GetActiveObject(const std::string& progId) {
  // Checked at each call: a different id, no configured source, or a configured source that cannot
  // be read gives null.
  if (progId != "Outlook.Application" || (contacts_.empty() && calendar_.empty())) return nullptr;
  if (!Readable(contacts_) || !Readable(calendar_)) return nullptr;
  return std::make_shared<TFileApplication>(contacts_, calendar_);
}

// Always null, whatever the id, so a caller gets the files only through GetActiveObject.
std::shared_ptr<TOutlookApplication> TOutlookFileAutomation::CreateOleObject(const std::string&) { return nullptr; }
