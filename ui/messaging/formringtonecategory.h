#pragma once
// The ring-tone catalogue: the top 5 (listen or choose right there) and the categories, whose
// ring tones TFormRing lists. Where the service offers no ring tones, only its notice is shown.
#include <array>
#include <memory>
#include <string>

#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;
class TFormRing;

class TFormRingToneCategory : public TForm {
  Q_OBJECT
public:
  explicit TFormRingToneCategory(QWidget* owner = nullptr);
  ~TFormRingToneCategory() override;

  // Pages "Default" (top 5 and categories) and "NA" (the notice).
  QStackedWidget* NBRingtones;
  QWidget* PageDefault;
  QWidget* PageNA;
  QLabel* LHeadline;
  TClickLabel* LRefreshTop5;
  QTreeWidget* LVRing;
  std::array<QLabel*, 5> LPos{};  // "1." to "5."
  QScrollArea* ScrollBox1;
  QTreeWidget* LVCategory1;
  QTreeWidget* LVCategory2;
  QLabel *LNote1, *LNote2, *LNote3;
  QLabel* LMessageHeadline;
  QPlainTextEdit* MMessage;
  QPushButton* BtnRefresh;
  QPushButton* BtnClose;

  int SelectedId = -1;
  std::string SelectedName;
  std::unique_ptr<TFormRing> FormRing;

  void ShowTopList();
  // A click on a row of the top 5 (none: nothing happens).
  void LVRingClick(QTreeWidgetItem* item, int column);
  // A click on a category (none: nothing happens).
  void LVCategoryClick(QTreeWidgetItem* item);
  void BtnRefreshClick();
  void LRefreshTop5Click();

private:
  void FormShow();
  void FormHide();
  void FillCategories();
};
