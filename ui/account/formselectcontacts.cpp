/*
 * The contacts take-over dialog: rows found in the import or read from another source go into the
 * left list and are moved to the right list by the shared take-over base. Every row carries hidden
 * columns for the first name, the last name and the fields, so the caption can be rebuilt when the
 * name order changes. BtnAddClick writes the right-hand rows into the address book, asking what to
 * do when a name already exists, then saves and closes with OK.
 */
#include "ui/account/formselectcontacts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/progresswindow.h"
#include "platform/dateformat.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formwhatdowithcontact.h"
#include "ui/account/importrules.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int MsgSelectContact = 11109;
constexpr int MsgTakingOverAddresses = 51553;
constexpr int MsgContactsCount = 52113;

// These are the column indices of each row: 0 is the caption, 1 to 5 are shown, and 6 and 7 hold
// the first and last name unseen; AddContact and FillFromColumns fill them in this order.
constexpr int SubEmail = 1, SubHome = 2, SubWork = 3, SubCell = 4, SubBirthday = 5, SubFirst = 6, SubLast = 7;

std::string Cell(const QTreeWidgetItem* row, int column) { return TSortedListView::Text(row, column); }

}  // namespace

TFormSelectContacts::TFormSelectContacts(QWidget* owner)
    : TFormTakeOver("TFormSelectContacts", "Zu \xFC" "bernehmende Kontakte ausw\xE4hlen", "In den Kontaktdateien gefunden:",
                    "\xDC" "bernehmen ins Quorvel Adressbuch:",
                    {{"Name", 120}, {"E-Mail", 120}, {"Tel. privat", 100}, {"Tel. B\xFCro", 100}, {"Handy", 100},
                     {"Geburtstag", 80}},
                    MsgContactsCount, MsgSelectContact, owner),
      LVAddressBook(LeftList),
      LVAddressBookCopy(RightList),
      LAddrBookContacts(LeftCount),
      LAddrBookCopyContacts(RightCount) {
  CentredOnScreen = true;
  BtnSelectCellPhones = NewButton(this, "Alle mit Handy >");
  // Inserted at position 3 of the side buttons, so it sits among the base's own buttons.
  SideButtons->insertWidget(3, BtnSelectCellPhones);
  Label1 = new TLabel(ToQString("Darstellung der Namen:"), this);
  RBLastNameFirstName = new QRadioButton(ToQString("Nachname, Vorname"), this);
  RBFirstNameLastName = new QRadioButton(ToQString("Vorname Nachname"), this);
  RBLastNameFirstName->setChecked(true);
  SideButtons->addSpacing(16);
  SideButtons->addWidget(Label1);
  SideButtons->addWidget(RBLastNameFirstName);
  SideButtons->addWidget(RBFirstNameLastName);
  SideButtons->addStretch();
  ConnectClick(BtnSelectCellPhones, [this] { BtnSelectCellPhonesClick(); });
  ConnectClick(RBLastNameFirstName, [this] { RBNameOrderClick(); });
  ConnectClick(RBFirstNameLastName, [this] { RBNameOrderClick(); });
}

void TFormSelectContacts::AddContact(const std::string& firstName, const std::string& lastName,
                                     const std::string& email, const std::string& homePhone,
                                     const std::string& workPhone, const std::string& cellPhone,
                                     const std::string& birthday) {
  // The caption follows the name-order button checked at the time the row is added.
  LVAddressBook->AddItem({ContactRowCaption(firstName, lastName, email, RBLastNameFirstName->isChecked()), email,
                          homePhone, workPhone, cellPhone, birthday, firstName, lastName});
}

void TFormSelectContacts::FillFromColumns(const QTreeWidget* source, const std::array<int, 7>& map) {
  for (int i = 0; i < source->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = source->topLevelItem(i);
    // A negative index in the map leaves that field empty.
    const auto column = [row](int k) { return k < 0 ? std::string() : TSortedListView::Text(row, k); };
    // The map order is last name, first name, e-mail, home, work, cell and birthday.
    const std::string last = column(map[0]), first = column(map[1]), email = column(map[2]);
    std::string caption = TrimCaption(last + " " + first);
    // A row with no name is captioned by its e-mail address.
    if (caption.empty()) caption = TrimCaption(email);
    LVAddressBook->AddItem({caption, email, column(map[3]), column(map[4]), column(map[5]), column(map[6]), first, last});
  }
  UpdateCounts();
}

// Only while the cell-phone selection is active does a row without a cell number report that it
// stays.
bool TFormSelectContacts::Stays(const QTreeWidgetItem* row) const { return CellPhonesOnly && Cell(row, SubCell).empty(); }

void TFormSelectContacts::BtnSelectAllClick() {
  // The flag is set before the base call, so the full selection and the cell-phone selection share
  // the same base code.
  CellPhonesOnly = false;
  TFormTakeOver::BtnSelectAllClick();
}

void TFormSelectContacts::BtnSelectCellPhonesClick() {
  CellPhonesOnly = true;
  TFormTakeOver::BtnSelectAllClick();
}

void TFormSelectContacts::BtnRemoveAllClick() {
  CellPhonesOnly = false;
  TFormTakeOver::BtnRemoveAllClick();
}

void TFormSelectContacts::RBNameOrderClick() {
  ApplyNameOrder(LVAddressBook);
  ApplyNameOrder(LVAddressBookCopy);
}

void TFormSelectContacts::ApplyNameOrder(TSortedListView* list) {
  const bool lastFirst = RBLastNameFirstName->isChecked();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    // The caption is rebuilt from the hidden name columns, so switching the order loses nothing.
    row->setText(0, ToQString(ContactRowCaption(Cell(row, SubFirst), Cell(row, SubLast), Cell(row, SubEmail), lastFirst)));
  }
}

// Writes into the current record, which the caller has put into Append or Edit, and posts it.
void TFormSelectContacts::WriteContact(const QTreeWidgetItem* row, const std::string& name) {
  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  book.FieldByName("NAME")->SetAsString(name);
  book.FieldByName("TYPE")->SetAsString("C");
  book.FieldByName("EMAIL_ADDRESS")->SetAsString(Cell(row, SubEmail));
  book.FieldByName("HOME_PHONE")->SetAsString(Cell(row, SubHome));
  book.FieldByName("WORK_PHONE")->SetAsString(Cell(row, SubWork));
  book.FieldByName("CELL_PHONE")->SetAsString(Cell(row, SubCell));
  TDateTime birthday;
  // A birthday that does not parse leaves the field untouched, so a replaced entry keeps its old
  // birthday.
  if (!Cell(row, SubBirthday).empty() && TryStrToDateTime(Cell(row, SubBirthday), birthday))
    book.FieldByName("BIRTHDAY")->SetAsDateTime(DateOf(birthday));
  book.Post();
}

void TFormSelectContacts::BtnAddClick() {
  const int rows = LVAddressBookCopy->topLevelItemCount();
  if (rows == 0) return MsgBox->Error(MsgSelectContact);
  TDataModuleAddresses& addresses = *DataModuleAddresses;
  TClientDataSet& book = addresses.CDSAddressBook;
  std::unique_ptr<TProgressWindow> progress = CreateProgressWindow();
  progress->Start(LoadStr(MsgTakingOverAddresses), rows);
  bool forAll = false, listReplaced = false;
  int result = 0, nameless = 0;
  for (int i = 0; i < rows; ++i) {
    // The progress window is moved only on every second row.
    if (i % 2 == 0) progress->SetPosition(i);
    const QTreeWidgetItem* row = LVAddressBookCopy->topLevelItem(i);
    std::string name = TakeOverName(FromQString(row->text(0)));
    // A row without a name or an e-mail address would become an entry nobody can address.
    if (name.empty()) {
      ++nameless;
      continue;
    }
    // LocateByName leaves the cursor on the existing entry, which is why its id can be read on the
    // next line.
    if (addresses.LocateByName(name)) {
      // The dialog's rename looks names up in the same table: the entry replaced is found again by its own id.
      const Variant conflictId(book.FieldByName("ADDRESS_BOOK_ID")->AsInteger());
      if (!forAll) {
        TFormWhatDoWithContact conflict(this);
        conflict.LContactName->setText(ToQString(name));
        result = conflict.ShowModal();
        // A result of 2000 or more is a "for all" answer: 1000 is taken off to get the single
        // answer, which is then applied to every later conflict without asking.
        if (result >= 2000) {
          result -= 1000;
          forAll = true;
        }
        // Only an asked conflict takes the name from the dialog; under a "for all" answer the
        // row's own name is used.
        name = FromQString(conflict.LContactName->text());
      }
      // When the earlier entry can no longer be found by its id, the replace falls through and the
      // row is appended as a new entry.
      if (result == mrReplaceEntry && book.Locate("ADDRESS_BOOK_ID", conflictId)) {
        book.Edit();
        // A list replaced by a contact must not keep its members.
        if (book.FieldByName("TYPE")->AsString() == "L") {
          book.FieldByName("DIST_LIST_ELEMENTS")->SetAsString("");
          listReplaced = true;
        }
        WriteContact(row, name);
        continue;
      }
      if (result == mrIgnoreEntry) continue;
    }
    book.Append();
    // New entries take the next free id, which is then advanced.
    book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(addresses.NextAddressBookId++);
    WriteContact(row, name);
  }
  progress->SetPosition(rows);
  addresses.SaveAddressBook();
  // The list ids are refreshed only when a list was turned into a contact.
  if (listReplaced) addresses.RefreshListIds();
  progress->Finish();
  // Nameless rows are reported only after saving, with singular forms when there is one.
  if (nameless > 0)
    MsgBox->InfoText((nameless == 1 ? std::string("Ein Kontakt wurde") : std::to_string(nameless) + " Kontakte wurden") +
                     " nicht \xFC" "bernommen, weil " + (nameless == 1 ? "er" : "sie") +
                     " weder einen Namen noch eine E-Mail-Adresse " + (nameless == 1 ? "hat." : "haben."));
  SetModalResult(mrOk);
}
