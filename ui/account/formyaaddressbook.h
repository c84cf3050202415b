#pragma once
// "Adressbuch": the postal addresses of the logged-on profile by name, with new, change and
// delete. Each change goes to the service first; the local table keeps it only when the service
// took it, so that the list stays equal to the service's.
#include "ui/account/formyanamelist.h"

class TFormYAAddressBook : public TFormYANameList {
  Q_OBJECT
public:
  explicit TFormYAAddressBook(QWidget* owner = nullptr);

  // The names of the profile's addresses, first to last.
  void FillAddressList();
  void FormShow();
  void BtnNewClick() override;
  void BtnEditClick() override;
  void BtnDelClick() override;

private:
  // The result of the change step: 0 kept (saved, list refilled); any other outcome shows its
  // message and undoes the unsaved changes.
  void FinishChange(int statusId, bool nameMayExist);
};
