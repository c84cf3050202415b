#pragma once
// The options of a contact or calendar import: where the files are (a folder tree or one export
// file, remembered in the settings per kind), whether every folder is read or each one asked
// for, and which categories of contacts are taken. RunOutlookImport runs the whole import.
#include <functional>
#include <string>

#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TFormOutlookImportSelector : public TForm {
  Q_OBJECT
public:
  TFormOutlookImportSelector(QWidget* owner, bool calendar);

  QLabel* Label1;
  QLabel* LSourceCaption;
  QLabel* LSource;
  QPushButton* BtnSource;
  QLabel* Label2;
  QRadioButton* RBAllFolders;
  QRadioButton* RBSelectedFolders;
  QLabel* Label3;
  QRadioButton* RBAllCategories;
  QRadioButton* RBAskForCategories;
  QRadioButton* RBSelectedCategories;
  QPlainTextEdit* MCategories;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  bool Calendar;
  // The chosen folder or file (1252 path); empty: none yet.
  std::string Source;
  // Asks for a folder or a file, starting at the current one; empty when cancelled. The
  // desktop's file dialogs unless a test puts its own here.
  std::function<std::string(bool calendar, const std::string& current)> ChooseSource;

  void FormShow();
  void BtnSourceClick();
  void RBCategoriesClick();
  void BtnOKClick();

private:
  void ShowSource();
};

// The whole import: options, run, take-over. True when the take-over dialog took rows over.
bool RunOutlookImport(bool calendar);
