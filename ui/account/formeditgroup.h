#pragma once
// "Verteilerliste bearbeiten": the name and the members of one distribution list. The dialog
// writes into the address-book table itself (members at once, the name on OK) and never saves:
// the caller saves after OK and puts the table back as it was after Cancel.
#include <string>

#include "platform/form.h"

class QLineEdit;
class QPushButton;
class TSortedListView;

class TFormEditGroup : public TForm {
  Q_OBJECT
public:
  // The list with that ADDRESS_BOOK_ID; -1: none (an empty OldName).
  explicit TFormEditGroup(int listId, QWidget* owner = nullptr);

  QLineEdit* EName;
  TSortedListView* LVMember;
  QPushButton* BtnAdd;
  QPushButton* BtnDelete;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  int ListId;
  std::string OldName;  // the list's name when the dialog was made

  void FormShow();
  void FillMembers();
  void BtnAddClick();
  void BtnDeleteClick();
  void BtnOKClick();
};
