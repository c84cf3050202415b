#pragma once
// "Auto Ordner": the options of the automatic folder structure. The dialog has no code of its
// own; the organizer reads CBRemoveExistingTreeStructure and RBOrderUnderOneFolder after any
// result but cancel (2).
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFormAutoCopy : public TForm {
  Q_OBJECT
public:
  explicit TFormAutoCopy(QWidget* owner = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QCheckBox* CBRemoveExistingTreeStructure;
  QRadioButton* RBOrderUnderSubFolders;
  QRadioButton* RBOrderUnderOneFolder;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
};
