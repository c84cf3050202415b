#pragma once
// What the two catalogue dialogs share (TFormLogoCategory, TFormRingToneCategory): the top list's
// head ("Top 5", its headline, "aktualisieren"), the categories in two lists in a scrolling box,
// the notes, "Aktualisieren" and "Schließen", and the choice: a click on a category opens its
// items in the dialog's item form, whose choice becomes the dialog's.
#include <string>

#include "platform/datetime.h"
#include "platform/form.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClickLabel;

// The headline of the top list of a type ("LOGO", "PICTMSG", "SCRNSVR", "RINGT"), with its date.
std::string TopListHeadline(const std::string& type, TDateTime date);

class TFormContentCategory : public TForm {
  Q_OBJECT
public:
  QLabel* LTop5;
  QLabel* LHeadline;
  TClickLabel* LRefreshTop5;  // "aktualisieren"
  QScrollArea* SBCategories;
  QTreeWidget* LVCategory1;
  QTreeWidget* LVCategory2;
  QLabel *LNote1, *LNote2, *LNote3;
  QPushButton* BtnRefresh;
  QPushButton* BtnClose;

  int SelectedId = -1;
  std::string SelectedName;

  // The notes of the page that opens the dialog.
  void SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3);
  virtual void ShowTopList() = 0;
  // A click on an entry of either category list; nothing without an entry.
  void LVCategoryClick(QTreeWidgetItem* item);
  void BtnRefreshClick();
  void LRefreshTop5Click();

protected:
  // The head and the category box go on page (the dialog or one of its pages); the buttons at
  // buttonTop on the dialog.
  TFormContentCategory(const std::string& className, QWidget* owner, QWidget* page, int width, int buttonTop);
  void FillCategories();
  // The categories' download brings a new top list: its files, where the dialog shows them.
  virtual void FetchTopListFiles() {}
  // The category's items in the dialog's item form: true when one was chosen (id and name).
  virtual bool ChooseInCategory(int& id, std::string& name) = 0;
};
