#pragma once
// "Kontakt/Gruppe hinzufuegen": what an import does with an entry whose name the address book
// already holds. The caller sets LContactName and reads the modal result: the x00y results are
// for this entry, the 200y results for this and every later conflict of the same import. After
// a rename the new name stands in LContactName.
#include "platform/form.h"

class QLabel;
class QPushButton;

constexpr int mrRenameEntry = 1001;
constexpr int mrReplaceEntry = 1002;
constexpr int mrIgnoreEntry = 1003;
constexpr int mrAddEntry = 1004;
constexpr int mrReplaceAll = 2002;
constexpr int mrIgnoreAll = 2003;
constexpr int mrAddAll = 2004;

class TFormWhatDoWithContact : public TForm {
  Q_OBJECT
public:
  explicit TFormWhatDoWithContact(QWidget* owner = nullptr);

  QLabel* LDescription;
  QLabel* LContactName;
  QPushButton* BtnRename;
  QPushButton* BtnReplace;
  QPushButton* BtnIgnore;
  QPushButton* BtnAdd;
  QPushButton* BtnReplaceAll;
  QPushButton* BtnIgnoreAll;
  QPushButton* BtnAddAll;

  // Asks for the new name; a name that is empty, holds ';' or (unless confirmed) exists keeps
  // the dialog open.
  void BtnRenameClick();
};
