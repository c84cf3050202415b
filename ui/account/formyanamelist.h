#pragma once
// The account dialogs that keep records of the logged-on profile by name (postal addresses,
// payment methods): the names in a list, and beside it new, change (also a double click),
// delete and close. A dialog fills the list from its table and answers the three buttons.
#include <string>

#include "platform/form.h"

class QListWidget;
class QPushButton;
class TClientDataSet;

class TFormYANameList : public TForm {
  Q_OBJECT
public:
  TFormYANameList(const char* className, const char* title, QWidget* owner);

  QListWidget* LBNames;
  QPushButton* BtnNew;
  QPushButton* BtnEdit;
  QPushButton* BtnDel;
  QPushButton* BtnClose;

  virtual void BtnNewClick() = 0;
  virtual void BtnEditClick() = 0;
  virtual void BtnDelClick() = 0;

protected:
  // The list holds NICK_NAME of every record, first to last.
  void FillNames(TClientDataSet& table);
  // The name of the selected line; empty when none is selected.
  std::string SelectedName() const;
};
