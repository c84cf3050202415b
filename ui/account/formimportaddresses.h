#pragma once
// "Adressen importieren": reads a delimited text file, shows it as a table under the chosen
// delimiter and text qualifier, lets the user say which column holds which address field and
// hands the rows to the contact take-over dialog. Modal result 1 when that dialog took contacts
// over, 2 when cancelled.
#include <array>
#include <functional>
#include <string>

#include "platform/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TSortedListView;

class TFormImportAddresses : public TForm {
  Q_OBJECT
public:
  explicit TFormImportAddresses(QWidget* owner = nullptr);

  QPushButton* BtnLoad;
  QLabel* LFileName;
  QWidget* PanelFrom;
  QRadioButton* RBTab;
  QRadioButton* RBSem;
  QRadioButton* RBKom;
  QRadioButton* RBLee;
  QRadioButton* RBAnd;
  QLineEdit* EAnd;
  QComboBox* CBTBZ;
  TSortedListView* LVList;
  // Last name, first name, e-mail, home phone, work phone, cell phone, birthday.
  QComboBox *CBNam, *CBVor, *CBEma, *CBTelP, *CBTelB, *CBHan, *CBGeb;
  QPushButton* BtnNext;
  QPushButton* BtnCancel;

  // The open-file dialog: true with the chosen file (1252 path), false when cancelled. The
  // desktop's dialog unless a test puts its own here.
  std::function<bool(std::string& fileName)> OD1;

  std::string FileText;
  char Delimiter = ';';

  void BtnLoadClick();
  void RBDelimiterClick(QRadioButton* button);
  void RBAndClick();
  void EAndChange();
  void CBTBZChange();
  void CheckColumn(QComboBox* changed);
  void BtnNextClick();
  // Builds the preview and the column lists from the text.
  void Parse();

private:
  std::array<QComboBox*, 7> ColumnLists() const;
  bool parsing_ = false;
};
