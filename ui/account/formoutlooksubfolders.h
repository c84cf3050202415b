#pragma once
// "Unterordner importieren?": whether the import reads the folder named in LFolderName. Modal
// results: 6 yes, 10 yes to all, 7 no (this folder and its subfolders), 9 no to all.
#include "platform/form.h"

class QLabel;
class QPushButton;

constexpr int mrYesToAllFolders = 10;
constexpr int mrNoToAllFolders = 9;

class TFormOutlookSubFolders : public TForm {
  Q_OBJECT
public:
  explicit TFormOutlookSubFolders(QWidget* owner = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* LFolderName;
  QPushButton* BtnYes;
  QPushButton* BtnYesToAll;
  QPushButton* BtnNo;
  QPushButton* BtnNoToAll;
};
