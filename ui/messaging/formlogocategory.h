#pragma once
// The catalogue of logos, picture messages or screensavers (the content module's current type):
// the top list as a gallery and the categories in two lists. A click on a top-list entry chooses
// it; a click on a category opens its pictures (TFormLogo), where the choice is made.
#include <memory>
#include <string>

#include "platform/datetime.h"
#include "platform/form.h"
#include "ui/messaging/contentviews.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;
class TFormLogo;

class TFormLogoCategory : public TForm {
  Q_OBJECT
public:
  explicit TFormLogoCategory(QWidget* owner = nullptr);
  ~TFormLogoCategory() override;

  QLabel* LTop5;
  QLabel* LHeadline;
  TClickLabel* LRefreshTop5;  // "aktualisieren"
  QWidget* PTop10;
  QLabel* LCategories;
  QScrollArea* SBCategories;
  QTreeWidget* LVCategory1;
  QTreeWidget* LVCategory2;
  QLabel *LNote1, *LNote2, *LNote3;
  QPushButton* BtnRefresh;
  QPushButton* BtnClose;

  int SelectedId = -1;
  std::string SelectedName;
  std::unique_ptr<TFormLogo> FormLogo;
  TGalleryEntries TopItems;

  void ShowTopList();
  void TopItemClick(int id, const std::string& name);
  // A click on an entry of either category list; nothing without an entry.
  void LVCategoryClick(QTreeWidgetItem* item);
  void BtnRefreshClick();
  void LRefreshTop5Click();

private:
  void FormShow();
  void ArrangeByType();
  void FillCategories();
};

// The headline of the top list of a type, with the list's date.
std::string TopListHeadline(const std::string& type, TDateTime date);
