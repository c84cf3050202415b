#pragma once
// "Adressbuch": the postal addresses of the logged-on profile by name, with new, change and
// delete. Each change goes to the service first; the local table keeps it only when the service
// took it, so that the list stays equal to the service's.
#include "platform/form.h"

class QListWidget;
class QPushButton;

class TFormYAAddressBook : public TForm {
  Q_OBJECT
public:
  explicit TFormYAAddressBook(QWidget* owner = nullptr);

  QListWidget* LBAddresses;  // double click: change
  QPushButton* BtnNew;
  QPushButton* BtnEdit;
  QPushButton* BtnDel;
  QPushButton* BtnClose;

  // The names of the profile's addresses, first to last.
  void FillAddressList();
  void FormShow();
  void BtnNewClick();
  void BtnEditClick();
  void BtnDelClick();

private:
  // The name of the selected line; empty when none is selected.
  std::string SelectedName() const;
  // The result of the change step: 0 kept (saved, list refilled); any other outcome shows its
  // message and undoes the unsaved changes.
  void FinishChange(int statusId, bool nameMayExist);
};
