#pragma once
// The ring tones of one catalogue category, sorted by title, by artist or (in the "Top 100"
// category) by position. Each row offers "anhören", which plays the ring tone and keeps the
// dialog open, and "auswählen", which chooses it.
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/timer.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMediaPlayer;

// The ring-tone lists of the catalogue: no header, hot tracking, the columns name 320,
// "anhören" 84 and "auswählen" 90 pixels wide, so that choosing begins at x 404.
void PrepareRingtoneList(QTreeWidget& view);
// A click on a row of such a list: the row is deselected; in the choose column its ring tone is
// opened (downloaded when missing) and true returned; elsewhere it is played.
bool RingtoneListClick(QTreeWidgetItem& item, int column, TMediaPlayer& player, int& id, std::string& name);

class TFormRing : public TForm {
  Q_OBJECT
public:
  explicit TFormRing(QWidget* owner = nullptr);
  ~TFormRing() override;

  QLabel* LCategory;
  QLabel* LSort;  // "Sortieren nach:"
  QRadioButton* RBTop100;
  QRadioButton* RBOrderByTitle;
  QRadioButton* RBOrderByAuthor;
  QTreeWidget* LVRing;
  std::unique_ptr<TMediaPlayer> MPlayer;
  QLabel *LNote1, *LNote2, *LNote3;
  QPushButton* BtnRefresh;
  QPushButton* BtnClose;  // "Zurück zu den Kategorien"
  TTimer TimerCloseForm;

  int SelectedId = -1;
  std::string SelectedName;
  bool TopMode = false;

  void SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3);
  // The selected category's list; false after a message, true also when cancelled.
  bool LoadList();
  void FillList();
  // A click on a row (none: nothing happens).
  void LVRingClick(QTreeWidgetItem* item, int column);
  void BtnRefreshClick();

private:
  void FormShow();
  void FormHide();
  std::string savedIndex_;
};
