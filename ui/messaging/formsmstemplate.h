#pragma once
// "Textvorgaben": the logged-on user's SMS templates; one can be inserted into the SMS text, and
// templates are created, edited and deleted here (the dialog saves the template table itself).
#include <string>

#include "platform/form.h"

class QPushButton;
class QTreeWidgetItem;
class TClientDataSet;
class TSortedListView;

class TFormSMSTemplate : public TForm {
  Q_OBJECT
public:
  explicit TFormSMSTemplate(QWidget* owner = nullptr);

  TSortedListView* LVList;
  QPushButton* BtnNew;
  QPushButton* BtnEdit;
  QPushButton* BtnDelete;
  QPushButton* BtnInsert;
  QPushButton* BtnCancel;

  // The caption of the selected item (what the SMS page inserts after OK); empty without one.
  std::string SelectedTemplate() const;

  void BtnInsertClick();
  void BtnNewClick();
  void BtnEditClick();
  void BtnDeleteClick();

private:
  void FormShow();
  QTreeWidgetItem* Selected() const;
  // Makes the first row whose text is the given one current; false when there is none.
  static bool LocateTemplate(TClientDataSet& templates, const std::string& text);
};
