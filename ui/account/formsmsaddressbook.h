#pragma once
// The receiver picker: contacts with a mobile number and, when asked for, distribution lists of
// the address book, with an incremental search by name. Chosen rows become receivers of
// DataModuleAddresses, or one chosen name is handed back in SelectedName.
#include <string>

#include "platform/form.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;
class TSortedListView;
class QWidget;

class TFormSMSAddressBook : public TForm {
  Q_OBJECT
public:
  explicit TFormSMSAddressBook(QWidget* owner = nullptr);

  // Set by the caller before ShowModal.
  bool SingleSelect = false;
  bool ShowGroups = true;
  bool AddToReceiverList = true;
  // The chosen row's name when AddToReceiverList is off.
  std::string SelectedName;

  QStackedWidget* Notebook1;
  QWidget* PageDefault;  // "Default"
  QWidget* PageEmpty;    // "Empty": the address book holds no entry at all
  QLineEdit* ENameSearch;
  TSortedListView* ListView1;  // caption = name, column 1 = mobile number; item data = ADDRESS_BOOK_ID
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  QPushButton* BtnClose;

  void FormShow();
  void ENameSearchChange();
  void BtnOKClick();
};
