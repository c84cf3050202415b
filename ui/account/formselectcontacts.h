#pragma once
// "Zu übernehmende Kontakte auswählen": the contacts an import found (left) and those to go into
// the address book (right). "Übernehmen" writes the right list into the address book, asking
// the import-conflict dialog about each name the book already holds, and saves it once.
//
// A row: caption the shown name; sub-items 0 e-mail, 1 home phone, 2 work phone, 3 cell phone,
// 4 birthday (short date, may be empty), 5 first name, 6 last name (5 and 6 have no column:
// they keep the name parts for the name order).
#include <array>
#include <string>

#include "ui/account/formtakeover.h"

class QRadioButton;
class QTreeWidget;

class TFormSelectContacts : public TFormTakeOver {
  Q_OBJECT
public:
  explicit TFormSelectContacts(QWidget* owner = nullptr);

  TSortedListView* const LVAddressBook;
  TSortedListView* const LVAddressBookCopy;
  QLabel* const LAddrBookContacts;
  QLabel* const LAddrBookCopyContacts;
  QPushButton* BtnSelectCellPhones;
  QLabel* Label1;
  QRadioButton* RBLastNameFirstName;
  QRadioButton* RBFirstNameLastName;
  bool CellPhonesOnly = false;

  // A found contact at the end of the left list, named in the chosen order.
  void AddContact(const std::string& firstName, const std::string& lastName, const std::string& email,
                  const std::string& homePhone, const std::string& workPhone, const std::string& cellPhone,
                  const std::string& birthday);
  // The rows of a text import's preview: map holds the columns (0 the row's caption, k its
  // sub-item k - 1, negative none) of last name, first name, e-mail, home phone, work phone,
  // cell phone and birthday. The caption starts as last name, blank, first name.
  void FillFromColumns(const QTreeWidget* source, const std::array<int, 7>& map);

  void BtnSelectAllClick() override;
  void BtnSelectCellPhonesClick();
  void BtnRemoveAllClick() override;
  void RBNameOrderClick();
  void ApplyNameOrder(TSortedListView* list);
  void BtnAddClick() override;
  // Writes the row into the address book's current record (in edit or insert) and posts it.
  void WriteContact(const QTreeWidgetItem* row, const std::string& name);

protected:
  bool Stays(const QTreeWidgetItem* row) const override;
};
