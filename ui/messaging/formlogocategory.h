#pragma once
// The catalogue of logos, picture messages or screensavers (the content module's current type):
// the top list as a gallery and the categories in two lists. A click on a top-list entry chooses
// it; a click on a category opens its pictures (TFormLogo), where the choice is made.
#include <memory>
#include <string>

#include "ui/messaging/contentviews.h"
#include "ui/messaging/formcontentcategory.h"

class QLabel;
class TFormLogo;

class TFormLogoCategory : public TFormContentCategory {
  Q_OBJECT
public:
  explicit TFormLogoCategory(QWidget* owner = nullptr);
  ~TFormLogoCategory() override;

  QWidget* PTop10;
  QLabel* LCategories;

  std::unique_ptr<TFormLogo> FormLogo;
  TGalleryEntries TopItems;

  void ShowTopList() override;
  void TopItemClick(int id, const std::string& name);

protected:
  bool ChooseInCategory(int& id, std::string& name) override;
  void FetchTopListFiles() override;

private:
  void FormShow();
  void ArrangeByType();
};
