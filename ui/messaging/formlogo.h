#pragma once
// The pictures of one catalogue category (logos, picture messages or screensavers) as a gallery;
// a click on a picture or its name chooses it. The category's list is downloaded when the
// category has no items yet or its list is older than three days.
#include <string>

#include "platform/form.h"
#include "platform/timer.h"
#include "ui/messaging/contentviews.h"

class QLabel;
class QPushButton;
class QScrollArea;

class TFormLogo : public TForm {
  Q_OBJECT
public:
  explicit TFormLogo(QWidget* owner = nullptr);
  ~TFormLogo() override;

  QLabel* LCategory;
  QLabel *LNote1, *LNote2, *LNote3;
  QScrollArea* SBLogo;
  QWidget* POnScrollBox;
  QPushButton* BtnRefresh;
  QPushButton* BtnClose;  // "Zurück zu den Kategorien"
  // Closes the dialog with Cancel after a failed download: the show step cannot close it itself.
  TTimer TimerCancel;

  int SelectedId = -1;
  std::string SelectedName;
  TGalleryEntries Items;

  void SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3);
  // Downloads the selected category's list and the files of its items; false after a message.
  // A cancelled download counts as done: the cached list stays.
  bool LoadList();
  void BuildGallery();
  void ItemClick(int id, const std::string& name);
  void BtnRefreshClick();

private:
  void FormShow();
};
