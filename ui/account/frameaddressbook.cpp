/*
 * The address book page, working on DataModuleAddresses' table and keeping no data of its own.
 * FillList rebuilds the rows from the table under the optional part-name filter. Each row stores
 * its entry's id and list flag in column 0, so edit, delete and SMS find entries by id rather than
 * by the table's cursor. Every change goes through a dialog, is posted to the table and then
 * passes through AfterChange: refill, birthdays, selection, and the file save last. Backup and
 * restore go through CommunicationScreen. A successful backup stores its date in AppParam and
 * saves the settings, reporting a file that cannot be written by what it names.
 */
#include "ui/account/frameaddressbook.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamoduleutil.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/application.h"
#include "platform/dateformat.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/communicationscreen.h"
#include "ui/account/addressbookprint.h"
#include "ui/account/formaskforaddrbooksaving.h"
#include "ui/account/formcontactproperties.h"
#include "ui/account/formeditgroup.h"
#include "ui/account/formnewversion.h"
#include "ui/account/receiverlistview.h"
#include "ui/main/formimages2.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"

TFrameAddressBook* FrameAddressBook = nullptr;

namespace {

constexpr int MsgUnknownServerError = 10901;
constexpr int MsgSeveralToEdit = 11106;
constexpr int MsgNothingSelected = 11109;
constexpr int MsgDeleteEntries = 20801;
constexpr int MsgLoadLosesChanges = 20803;
constexpr int MsgSaved = 30451;
constexpr int StatusSaveAddressBook = 50442;
constexpr int StatusLoadAddressBook = 50443;
constexpr int MsgContact = 51504;
constexpr int MsgContacts = 51505;
constexpr int MsgBackupDue = 51506;
constexpr int MsgTipEMail = 51511;
constexpr int MsgTipContact = 51516;
constexpr int MsgTipGroup = 51517;

// Compared with CommunicationScreen's ResultCode in SaveOnServer: this result asks DataModuleCust
// to confirm the account and then tries the backup again.
constexpr int ResultNotConfirmed = 5;
constexpr int NewVersionAfterServerAction = 1;

// What a failed settings save names.
constexpr const char* kBackupDate = "der Zeitpunkt der Sicherung des Adressbuchs";
constexpr const char* kNoReminder = "die Einstellung \"Nicht mehr erinnern\"";

// Both roles sit on column 0 of each row: IdRole holds ADDRESS_BOOK_ID and ListRole is true only
// for a distribution list's row.
constexpr int IdRole = Qt::UserRole;
constexpr int ListRole = Qt::UserRole + 1;

// A printer seen from the front: the print button's picture. The bottom-left pixel is the
// glyph's transparent colour.
QImage PrintGlyph() {
  QImage glyph(18, 16, QImage::Format_RGB32);
  // No shape reaches column 0 or row 15, so the bottom-left pixel keeps this fill colour.
  glyph.fill(QColor(255, 0, 255));
  QPainter p(&glyph);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(Qt::white);
  p.drawRect(5, 1, 8, 5);  // paper in
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  p.drawRect(1, 6, 16, 6);  // body
  p.setBrush(Qt::white);
  p.drawRect(5, 10, 8, 4);  // paper out
  p.setPen(QColor(0x20, 0xA0, 0x20));
  p.drawPoint(14, 8);
  return glyph;
}

// A count of 1 takes MsgContact and every other count, 0 included, takes MsgContacts, e.g. 3 gives
// "3 " followed by the MsgContacts text.
std::string CountText(int count) { return std::to_string(count) + " " + LoadStr(count == 1 ? MsgContact : MsgContacts); }

void FillBirthdays() {
  // The birthdays hook is optional: without it a change simply refreshes nothing there.
  if (StartupDialogs().FillBirthdays) StartupDialogs().FillBirthdays();
}

TClientDataSet& Book() { return DataModuleAddresses->CDSAddressBook; }

}  // namespace

TFrameAddressBook::TFrameAddressBook(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameAddressBook");
  setAutoFillBackground(true);
  resize(636, 335);

  ShapeBackLayer1 = new TShape(this);
  ShapeBackLayer2 = new TShape(this);
  ShapeLeftBox1 = new TShape(this);
  ShapeLeftBox2 = new TShape(this);
  LLeftBox1 = new TLabel(ToQString("Suchen nach:"), ShapeLeftBox1);
  LLeftBox2 = new TLabel(ToQString("Ihre Adressen:"), ShapeLeftBox2);
  for (QLabel* label : {LLeftBox1, LLeftBox2}) label->move(8, 6);

  ENameSearch = new QLineEdit(this);
  ENameSearch->setObjectName("ENameSearch");
  ENameSearch->setMaxLength(100);
  RBPartSearch = new QRadioButton(ToQString("Namensbestandteil"), this);
  RBNameSearch = new QRadioButton(ToQString("Anfangsbuchstaben"), this);
  auto* modes = new QButtonGroup(this);
  modes->addButton(RBPartSearch);
  modes->addButton(RBNameSearch);
  // Part search is the starting mode, so the first fill applies SearchFilter as soon as text is
  // typed.
  RBPartSearch->setChecked(true);

  LVAddressBook = new TSortedListView(this);
  LVAddressBook->setObjectName("LVAddressBook");
  LVAddressBook->SetColumns({"Name", "E-Mail", "Handy", "Tel. Privat", "Tel. B\xFCro", "Geburtstag"});
  const int widths[] = {120, 170, 146, 146, 146, 100};
  for (int c = 0; c < 6; ++c) LVAddressBook->setColumnWidth(c, widths[c]);
  // Column 5 holds the birthday text and sorts as a date without the year.
  LVAddressBook->SetDateColumn(5);
  LVAddressBook->SetDateColumnType(dctDateWithoutYear);
  LVAddressBook->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVAddressBook->setIconSize(QSize(16, 14));
  LVAddressBook->OnInfoTip = [this](const QTreeWidgetItem* item) { return LVAddressBookInfoTip(item); };
  LVAddressBook->setContextMenuPolicy(Qt::CustomContextMenu);
  // The rows a search or a new entry selected stay marked while a dialog has the focus.
  QPalette marked = LVAddressBook->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    marked.setColor(QPalette::Inactive, role, marked.color(QPalette::Active, role));
  LVAddressBook->setPalette(marked);

  LContactCount = new TLabel(this);
  LContactCount->setObjectName("LContactCount");
  LContactCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  PButtons2 = new QWidget(this);
  BtnNew = NewPageButton(PButtons2, "BtnNew", "Neu", [this] { BtnNewClick(); });
  SBtnNew = NewPageButton(PButtons2, "SBtnNew", "\xBB", [this] { SBtnNewClick(); });
  BtnDelete = NewPageButton(PButtons2, "BtnDelete", "L\xF6schen", [this] { BtnDeleteClick(); });
  BtnEdit = NewPageButton(PButtons2, "BtnEdit", "\xC4ndern", [this] { BtnEditClick(); });
  BtnSendSMS = NewPageButton(PButtons2, "BtnSendSMS", "SMS", [this] { BtnSendSMSClick(); });
  BtnNew->setGeometry(0, 0, 64, 21);
  SBtnNew->setGeometry(64, 0, 18, 21);
  BtnDelete->setGeometry(88, 0, 70, 21);
  BtnEdit->setGeometry(164, 0, 70, 21);
  BtnSendSMS->setGeometry(240, 0, 70, 21);

  PButtons = new QWidget(this);
  PButtons->setObjectName("PButtons");
  PButtons->setAutoFillBackground(true);
  BtnSave = NewPageButton(PButtons, "BtnSave", "Adressen sichern", [this] { BtnSaveClick(); });
  BtnLoad = NewPageButton(PButtons, "BtnLoad", "Adressen laden", [this] { BtnLoadClick(); });
  BtnReadOutlook =
      NewPageButton(PButtons, "BtnReadOutlook", "Kontaktdateien lesen", [this] { BtnReadOutlookClick(); });
  BtnImport = NewPageButton(PButtons, "BtnImport", "Importieren", [this] { BtnImportClick(); });
  BtnPrint = NewPageButton(PButtons, "BtnPrint", "", [this] { BtnPrintClick(); });
  BtnPrint->SetGlyph(PrintGlyph());
  BtnPrint->setToolTip(ToQString("Drucken"));
  BtnSave->setGeometry(8, 7, 140, 21);
  BtnLoad->setGeometry(156, 7, 140, 21);

  PopupMenuAddressBook = new QMenu(this);
  MIChangeContact = PopupMenuAddressBook->addAction(ToQString("\xC4ndern"));
  MIDeleteContact = PopupMenuAddressBook->addAction(ToQString("L\xF6schen"));
  PopupMenuAddressBook->addSeparator();
  MISendSMSToContact = PopupMenuAddressBook->addAction(ToQString("SMS an Kontakt senden"));
  PopupMenuNew = new QMenu(this);
  MenuItemNewContact = PopupMenuNew->addAction(ToQString("&Kontakt"));
  MenuItemNewDistributionList = PopupMenuNew->addAction(ToQString("&Verteilerliste"));

  // Connects one menu action's triggered signal to a member handler, so the menu items run the
  // same code as the buttons.
  const auto on = [this](QAction* action, void (TFrameAddressBook::*handler)()) {
    OnSignal(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on(MIChangeContact, &TFrameAddressBook::BtnEditClick);
  on(MIDeleteContact, &TFrameAddressBook::BtnDeleteClick);
  on(MISendSMSToContact, &TFrameAddressBook::BtnSendSMSClick);
  on(MenuItemNewContact, &TFrameAddressBook::BtnNewClick);
  on(MenuItemNewDistributionList, &TFrameAddressBook::BtnNewDistributionListClick);
  OnSignal(LVAddressBook, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuAddressBook->popup(LVAddressBook->viewport()->mapToGlobal(at)); });
  OnSignal(LVAddressBook, &QTreeWidget::itemDoubleClicked, this, [this] { BtnEditClick(); });
  OnSignal(ENameSearch, &QLineEdit::textChanged, this, [this] { ENameSearchChange(); });
  for (QRadioButton* mode : {RBPartSearch, RBNameSearch})
    OnSignal(mode, &QRadioButton::clicked, this, [this] { ENameSearchChange(); });

  // The import buttons start enabled only for the imports already installed, and the layout is
  // computed once for the designed size 636 x 335.
  EnableImports();
  FrameResize();
}

// Rows built by FillList always carry IdRole; a row without it would give id 0.
int TFrameAddressBook::RowId(const QTreeWidgetItem* item) { return item->data(0, IdRole).toInt(); }
bool TFrameAddressBook::RowIsList(const QTreeWidgetItem* item) { return item->data(0, ListRole).toBool(); }

// ---- The list ----------------------------------------------------------------------------------

std::string TFrameAddressBook::SearchFilter() const {
  const std::string text = FromQString(ENameSearch->text());
  if (!RBPartSearch->isChecked() || text.empty()) return {};
  // The text stands in quotes in the expression: each quote typed is doubled.
  std::string quoted;
  // Lowered first, so the match against Lower(NAME) ignores case. Example: typed "O'Brien" becomes
  // "o''brien", giving Lower(NAME) like '%o''brien%'.
  for (char c : LowerCase1252(text)) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  const std::string like = "Lower(NAME) like '%" + quoted + "%'";
  // A filter the profile already has on the table is kept and joined with "and", so the search can
  // only narrow it.
  const std::string own = Book().Filtered() ? Book().Filter() : std::string();
  return own.empty() ? like : own + " and " + like;
}

void TFrameAddressBook::RefreshList() {
  // A visible page, or no data module at all, takes the full FillList path; FillList itself
  // returns at once when the data module is missing.
  if (isVisible() || !DataModuleAddresses) {
    FillList();
    return;
  }
  // Ten thousand rows cost more than the rest of a start; nobody sees them before the page shows.
  TClientDataSet& book = Book();
  int count = 0;
  if (book.Active()) {
    // The count is taken under the same search filter the list would show, so the label matches
    // the rows filled later.
    const TTemporaryFilter search(book, SearchFilter());
    count = book.RecordCount();
  }
  LContactCount->setText(ToQString(CountText(count)));
  // FillIfStale, called when the page is next shown, does the real fill.
  listStale_ = true;
}

void TFrameAddressBook::FillIfStale() {
  if (listStale_) FillList();
}

void TFrameAddressBook::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The fill is handed to SafeDispatch instead of running inside the show event itself.
  SafeDispatch([this] { FillIfStale(); });
}

void TFrameAddressBook::FillList() {
  if (!DataModuleAddresses) return;
  // Cleared first, so a refresh while hidden after this fill marks the list stale again.
  listStale_ = false;
  TClientDataSet& book = Book();
  // Painting stays off while the rows are cleared and replaced, and all rows are added in one
  // addTopLevelItems call instead of one by one.
  LVAddressBook->setUpdatesEnabled(false);
  LVAddressBook->clear();
  QList<QTreeWidgetItem*> rows;
  if (book.Active()) {
    const TTemporaryFilter search(book, SearchFilter());
    const TAddressBookFields f(book);
    const QIcon group = GroupImageList(0);
    rows.reserve(book.RecordCount());
    for (book.First(); !book.Eof(); book.Next()) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, ToQString(f.Name->AsString()));
      item->setData(0, IdRole, f.Id->AsInteger());
      // A distribution list ("L") gets only its name, the group icon and the list flag; its
      // contact columns stay empty, which LVAddressBookInfoTip relies on to skip them.
      if (f.Type->AsString() == "L") {
        item->setIcon(0, group);
        item->setData(0, ListRole, true);
      } else {
        item->setText(1, ToQString(f.EMail->AsString()));
        item->setText(2, ToQString(f.Cell->AsString()));
        item->setText(3, ToQString(f.Home->AsString()));
        item->setText(4, ToQString(f.Work->AsString()));
        // A null birthday leaves column 5 empty rather than showing a date.
        if (!f.Birthday->IsNull()) item->setText(5, ToQString(BirthdayText(f.Birthday->AsDateTime())));
      }
      rows.push_back(item);
    }
  }
  LVAddressBook->addTopLevelItems(rows);
  LVAddressBook->setUpdatesEnabled(true);
  LContactCount->setText(ToQString(CountText(static_cast<int>(rows.size()))));
  // Records which mode this fill used; ENameSearchChange compares it with the current mode to
  // decide whether the rows must be rebuilt.
  searchMode_ = RBPartSearch->isChecked() ? 'P' : RBNameSearch->isChecked() ? 'N' : 'C';
}

void TFrameAddressBook::ENameSearchChange() {
  const bool part = RBPartSearch->isChecked();
  const bool hasText = !ENameSearch->text().isEmpty();
  // Refills when the part filter must go (it was on, now initial letters with text), must come
  // (part search just chosen with text) or must follow the text (part search stayed on). Typing in
  // initial-letters mode keeps the rows and only moves the selection.
  if ((searchMode_ == 'P' && !part && hasText) || (searchMode_ != 'P' && part && hasText) ||
      (searchMode_ == 'P' && part))
    FillList();
  // In initial-letters mode the full list stays and the first matching name is selected instead of
  // filtering.
  if (RBNameSearch->isChecked()) {
    searchMode_ = 'N';
    SelectByPrefix(FromQString(ENameSearch->text()));
  }
}

void TFrameAddressBook::SelectByPrefix(const std::string& text) {
  const int count = LVAddressBook->topLevelItemCount();
  if (count == 0) return;
  if (text.empty()) {
    LVAddressBook->clearSelection();
    return;
  }
  // Scrolling to the end first leaves the found row near the top.
  LVAddressBook->scrollToItem(LVAddressBook->topLevelItem(count - 1));
  LVAddressBook->clearSelection();
  const std::string wanted = LowerCase1252(text);
  QTreeWidgetItem* found = nullptr;
  for (int row = 0; row < count && !found; ++row) {
    QTreeWidgetItem* item = LVAddressBook->topLevelItem(row);
    // Compares only the first wanted.size() characters, ignoring case: "an" matches "Anna", while
    // "annabelle" does not match "Anna", because the shorter name is compared whole.
    if (LowerCase1252(FromQString(item->text(0)).substr(0, wanted.size())) == wanted) found = item;
  }
  if (!found) return;
  found->setSelected(true);
  // NoUpdate makes the found row current without changing the selection just set.
  LVAddressBook->setCurrentItem(found, 0, QItemSelectionModel::NoUpdate);
  LVAddressBook->scrollToItem(found, QAbstractItemView::PositionAtTop);
}

std::string TFrameAddressBook::LVAddressBookInfoTip(const QTreeWidgetItem* item) const {
  // Every tip starts with a header line, list or contact, and the name, so it ends in "\r\n" and
  // the final resize can always drop two characters.
  std::string tip = LoadStr(RowIsList(item) ? MsgTipGroup : MsgTipContact) + FromQString(item->text(0)) + "\r\n";
  for (int column = 1; column <= 5; ++column) {
    const std::string value = FromQString(item->text(column));
    // The labels are consecutive messages: column 1 (e-mail) uses MsgTipEMail, column 3 (home)
    // MsgTipEMail + 2, up to column 5 (birthday).
    if (!value.empty()) tip += LoadStr(MsgTipEMail + column - 1) + value + "\r\n";
  }
  tip.resize(tip.size() - 2);
  return tip;
}

QTreeWidgetItem* TFrameAddressBook::SingleSelection() {
  const QList<QTreeWidgetItem*> selected = LVAddressBook->selectedItems();
  if (selected.isEmpty()) {
    // Edit needs exactly one row: none and several each get their own error, and the caller stops
    // on nullptr.
    MsgBox->Error(MsgNothingSelected);
    return nullptr;
  }
  if (selected.size() > 1) {
    MsgBox->Error(MsgSeveralToEdit);
    return nullptr;
  }
  return selected.front();
}

// ---- Changes -----------------------------------------------------------------------------------

void TFrameAddressBook::AfterChange(bool birthdays, const std::string& select) {
  // The refill comes before the selection because FillList clears every row, the old selection
  // included.
  FillList();
  if (birthdays) FillBirthdays();
  if (!select.empty()) SelectByPrefix(select);
  // Written last: a file that cannot be written is told over the list as the change left it.
  DataModuleAddresses->SaveAddressBook();
}

namespace {

void WriteContact(TClientDataSet& book, const TFormContactProperties& d) {
  book.FieldByName("NAME")->SetAsString(FromQString(d.EName->text()));
  book.FieldByName("EMAIL_ADDRESS")->SetAsString(FromQString(d.EEMail->text()));
  book.FieldByName("HOME_PHONE")->SetAsString(FromQString(d.EHomePhone->text()));
  book.FieldByName("WORK_PHONE")->SetAsString(FromQString(d.EOfficePhone->text()));
  book.FieldByName("CELL_PHONE")->SetAsString(FromQString(d.ECellPhone->text()));
  // A birthday of 0 means none and leaves the field null, which FillList shows as empty and
  // BtnEditClick turns back into 0.
  if (d.Birthday == 0)
    book.FieldByName("BIRTHDAY")->Clear();
  else
    book.FieldByName("BIRTHDAY")->SetAsDateTime(d.Birthday);
}

}  // namespace

void TFrameAddressBook::BtnNewClick() {
  TFormContactProperties dialog(this);
  dialog.EditMode = false;
  // An empty OldName with EditMode off tells the dialog there is no existing entry.
  dialog.OldName.clear();
  if (dialog.ShowModal() != mrOk) return;
  TClientDataSet& book = Book();
  book.Append();
  // The id is handed out by post-increment, so the next new entry gets the following number.
  book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(DataModuleAddresses->NextAddressBookId++);
  book.FieldByName("TYPE")->SetAsString("C");
  WriteContact(book, dialog);
  book.Post();
  // The new contact is selected by its name after the refill.
  AfterChange(true, FromQString(dialog.EName->text()));
}

bool TFrameAddressBook::EditList(int listId, int savePoint, TDateTime lastChange, std::string& name) {
  TFormEditGroup dialog(listId, this);
  if (dialog.ShowModal() == mrOk) {
    // The name is only set on OK; the caller uses it to select the list after the refill.
    name = FromQString(dialog.EName->text());
    return true;
  }
  // The dialog posts members as they are added or removed, so Cancel takes back every change
  // since the dialog was asked for, and the time of the last change with them.
  Book().SetSavePoint(savePoint);
  // After rolling the table back, the data module's list ids are rebuilt from the restored table.
  DataModuleAddresses->RefreshListIds();
  // The settings are written only when the time of the last change really moved, so Cancel without
  // edits saves nothing.
  if (AppParam && AppParam->dtLastAddrBookChange != lastChange) {
    AppParam->dtLastAddrBookChange = lastChange;
    SaveSettingsOrReport("der Zeitpunkt der letzten \xC4nderung des Adressbuchs");
  }
  return false;
}

void TFrameAddressBook::BtnNewDistributionListClick() {
  // Save point and change time are taken before the list is appended, so Cancel in the dialog also
  // removes the new empty list.
  const int savePoint = Book().SavePoint();
  const TDateTime lastChange = AppParam ? AppParam->dtLastAddrBookChange : 0;
  const int id = DataModuleAddresses->AppendDistributionList();
  std::string name;
  if (!EditList(id, savePoint, lastChange, name)) return;
  AfterChange(false, name);
}

void TFrameAddressBook::BtnEditClick() {
  QTreeWidgetItem* row = SingleSelection();
  if (!row) return;
  const int id = RowId(row);
  TClientDataSet& book = Book();
  // The row's stored id finds the entry; if it is no longer in the table, nothing happens.
  if (!book.Locate("ADDRESS_BOOK_ID", id)) return;
  if (book.FieldByName("TYPE")->AsString() == "L") {
    std::string name;
    // A distribution list goes to the list dialog with the current save point, so Cancel undoes
    // its member edits.
    if (!EditList(id, book.SavePoint(), AppParam ? AppParam->dtLastAddrBookChange : 0, name)) return;
    AfterChange(false, name);
    return;
  }
  TFormContactProperties dialog(this);
  dialog.EName->setText(ToQString(book.FieldByName("NAME")->AsString()));
  dialog.EEMail->setText(ToQString(book.FieldByName("EMAIL_ADDRESS")->AsString()));
  dialog.EHomePhone->setText(ToQString(book.FieldByName("HOME_PHONE")->AsString()));
  dialog.EOfficePhone->setText(ToQString(book.FieldByName("WORK_PHONE")->AsString()));
  dialog.ECellPhone->setText(ToQString(book.FieldByName("CELL_PHONE")->AsString()));
  TField* birthday = book.FieldByName("BIRTHDAY");
  dialog.SetBirthday(birthday->IsNull() ? 0 : birthday->AsDateTime());
  // The name as the list shows it, for the dialog's duplicate check against the other entries.
  dialog.OldName = FromQString(row->text(0));
  dialog.EditMode = true;
  if (dialog.ShowModal() != mrOk) return;
  // The dialog's duplicate check moved the cursor.
  if (!book.Locate("ADDRESS_BOOK_ID", id)) return;
  book.Edit();
  WriteContact(book, dialog);
  book.Post();
  AfterChange(true, FromQString(dialog.EName->text()));
}

void TFrameAddressBook::BtnDeleteClick() {
  const QList<QTreeWidgetItem*> selected = LVAddressBook->selectedItems();
  if (selected.isEmpty()) {
    MsgBox->Error(MsgNothingSelected);
    return;
  }
  if (MsgBox->Question(MsgDeleteEntries) != IDYES) return;
  // Entries are deleted by the ids stored in the rows, so deleting moves no row and the walk still
  // sees every selected one.
  for (int row = 0; row < LVAddressBook->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = LVAddressBook->topLevelItem(row);
    if (item->isSelected()) DataModuleAddresses->DeleteEntry(RowId(item));
  }
  // No name is passed: after a delete nothing is selected.
  AfterChange(true);
}

// ---- SMS ---------------------------------------------------------------------------------------

void TFrameAddressBook::BtnSendSMSClick() {
  if (LVAddressBook->selectedItems().isEmpty()) {
    MsgBox->Error(MsgNothingSelected);
    return;
  }
  // The receivers are rebuilt from scratch in list order from the selected rows, each with its id,
  // list flag, name and the mobile column (2).
  DataModuleAddresses->ClearReceivers();
  for (int row = 0; row < LVAddressBook->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = LVAddressBook->topLevelItem(row);
    if (!item->isSelected()) continue;
    DataModuleAddresses->AddReceiver(
        {RowId(item), RowIsList(item), FromQString(item->text(0)), FromQString(item->text(2))});
  }
  DataModuleAddresses->ShowReceiversInFields();
  // Marks the receiver list as set by this page before the SMS page is shown; with no page switch
  // hook set, the receivers are only prepared.
  DataModuleAddresses->ReceiverListValid = true;
  if (OnShowPage) OnShowPage(PageSendSMS);
}

// ---- The server --------------------------------------------------------------------------------

void TFrameAddressBook::BtnSaveClick() { SaveOnServer(kBackupDate); }

bool TFrameAddressBook::SaveOnServer(const std::string& what) {
  for (;;) {
    // A return of 2 from Execute ends the backup at once, with no message here.
    if (CommunicationScreen->Execute(StatusSaveAddressBook, false) == 2) return false;
    const int result = CommunicationScreen->ResultCode;
    if (result == ResultNotConfirmed) {
      // After the account is confirmed the loop runs the backup again; a refused or impossible
      // confirmation ends it.
      if (DataModuleCust && DataModuleCust->ConfirmAccount()) continue;
      return false;
    }
    if (result != 0) {
      MsgBox->Error(MsgUnknownServerError);
      return false;
    }
    break;
  }
  // The date is set only after ResultCode 0, so a failed backup leaves the reminder's date as it
  // was.
  AppParam->dtLastAddrBookSave = Now();
  // The backup is on the server whether or not its date reaches the settings file.
  SaveSettingsOrReport(what);
  MsgBox->Info(MsgSaved);
  TFormNewVersion::ShowNewVersionDialog(NewVersionAfterServerAction);
  return true;
}

void TFrameAddressBook::BtnLoadClick() {
  // Loading replaces the local book, so the user must agree first; a no leaves everything
  // untouched.
  if (MsgBox->Question(MsgLoadLosesChanges) != IDYES) return;
  if (CommunicationScreen->Execute(StatusLoadAddressBook, false) == 2) return;
  if (CommunicationScreen->ResultCode != 0) {
    MsgBox->Error(MsgUnknownServerError);
    return;
  }
  // The table now holds the server's book: list and birthdays are rebuilt, and nothing is saved
  // back.
  FillList();
  FillBirthdays();
  TFormNewVersion::ShowNewVersionDialog(NewVersionAfterServerAction);
}

void TFrameAddressBook::AskForBackup() {
  // Runs before the reminder test, so each show updates the import buttons even when no reminder
  // is due.
  EnableImports();
  if (!AppParam || !AppParam->ShouldRemindAddrBookSave()) return;
  TFormAskForAddrBookSaving dialog(this);
  std::string text = LoadStr(MsgBackupDue);
  const std::size_t at = text.find("%s");
  // Only the first "%s" in the message takes the date of the last change; a message without one is
  // shown unchanged.
  if (at != std::string::npos) text.replace(at, 2, DateToStr(AppParam->dtLastAddrBookChange));
  dialog.LText->setText(ToQString(text));
  const bool backUp = dialog.ShowModal() == mrOk;
  // The "do not remind" choice is taken whether or not the user agreed to back up.
  AppParam->bDoNotRemindSaving = dialog.CBRemind->isChecked();
  // A backup saves the settings with its date, the choice with them: one report at most.
  if (backUp && SaveOnServer(std::string(kBackupDate) + " und " + kNoReminder)) return;
  // Reached when the backup was declined or failed: the choice still has to reach the settings
  // file.
  SaveSettingsOrReport(kNoReminder);
}

// ---- Imports and print -------------------------------------------------------------------------

void TFrameAddressBook::EnableImports() {
  // Each button is enabled exactly while its import hook is set.
  BtnReadOutlook->SetEnabled(static_cast<bool>(StartupDialogs().ImportFromOutlook));
  BtnImport->SetEnabled(static_cast<bool>(StartupDialogs().ImportAddressFile));
}

void TFrameAddressBook::BtnReadOutlookClick() {
  const auto& import = StartupDialogs().ImportFromOutlook;
  // The list and birthdays are rebuilt only when the import reports success.
  if (!import || !import(false)) return;
  FillList();
  FillBirthdays();
}

void TFrameAddressBook::BtnImportClick() {
  const auto& import = StartupDialogs().ImportAddressFile;
  if (!import || import() != mrOk) return;
  FillList();
  FillBirthdays();
}

void TFrameAddressBook::BtnPrintClick() {
  TPrinter printer;
  if (!printer.Execute()) return;
  printer.SetOrientation(poLandscape);
  // The print gets the same rows as the list in part search; initial-letters mode filters nothing,
  // so all entries are printed.
  const TTemporaryFilter search(Book(), SearchFilter());
  PrintAddressBook(printer, Book());
}

// The menu opens at BtnNew's bottom-left corner, as a drop-down of the split button.
void TFrameAddressBook::SBtnNewClick() { PopupMenuNew->popup(BtnNew->mapToGlobal(QPoint(0, BtnNew->height()))); }

// ---- Look --------------------------------------------------------------------------------------

void TFrameAddressBook::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TFrameAddressBook::FrameResize() {
  const int W = width(), H = height();
  // Fixed parts at the designed places; the rows below the list keep to the bottom edge.
  ShapeLeftBox1->setGeometry(8, 8, 152, 62);
  // Everything below the top row grows with the height: at the designed height 335 the left box is
  // 179 high and the list 175.
  ShapeLeftBox2->setGeometry(8, 78, 152, H - 156);
  ShapeBackLayer1->setGeometry(164, 8, W - 168, 62);
  ShapeBackLayer2->setGeometry(164, 78, W - 168, H - 156);
  ENameSearch->setGeometry(168, 14, W - 176, 21);
  RBPartSearch->setGeometry(168, 42, 150, 20);
  RBNameSearch->setGeometry(326, 42, 150, 20);
  LVAddressBook->setGeometry(168, 82, W - 176, H - 160);
  PButtons2->setGeometry(168, H - 72, 320, 22);
  LContactCount->setGeometry(W - 140, H - 72, 132, 21);
  PButtons->setGeometry(0, H - 36, W, 36);
  // Both import buttons move by half of the extra width: at W = 636 they start at 312 and 458, at
  // W = 836 at 412 and 558, while Print stays on the right edge.
  BtnReadOutlook->setGeometry(W - 324 - (W - 636) / 2, 7, 140, 21);
  BtnImport->setGeometry(W - 178 - (W - 636) / 2, 7, 112, 21);
  BtnPrint->setGeometry(W - 58, 7, 50, 21);
}

void TFrameAddressBook::ApplySkin(const TResellerCI& ci) {
  for (TGlimButton2* b :
       {BtnNew, SBtnNew, BtnDelete, BtnEdit, BtnSendSMS, BtnSave, BtnLoad, BtnReadOutlook, BtnImport, BtnPrint})
    ci.ApplyButton(b);
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QWidget* w : std::initializer_list<QWidget*>{LVAddressBook, ENameSearch}) SetFontColor(w, ci.CL_MAIN_EDIT_TEXT);
  for (QWidget* w : std::initializer_list<QWidget*>{BtnNew, BtnDelete, BtnEdit, BtnSendSMS, PButtons})
    SetFontColor(w, ci.CL_MAIN_BTN_TEXT);
  ci.ApplyPanelColors(ShapeLeftBox1, LLeftBox1, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox2, LLeftBox2, nullptr);
  ci.ApplyBackLayerColors(ShapeBackLayer1, false);
  ci.ApplyBackLayerColors(ShapeBackLayer2, false);
}
