#include "ui/messaging/formlogocategory.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <algorithm>

#include "data/datamodulecontent.h"
#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "transactions/comtaskloadcontent.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formlogo.h"
#include "ui/messaging/frsendpage.h"

namespace {

constexpr int kTopCount = 10;
constexpr int kTopColumns = 5;
constexpr int kWidth = 540;

}  // namespace

TFormLogoCategory::TFormLogoCategory(QWidget* owner)
    : TFormContentCategory("TFormLogoCategory", owner, this, kWidth, 515), FormLogo(std::make_unique<TFormLogo>(this)) {
  setWindowTitle(ToQString("Logos"));
  setFixedSize(kWidth + 20, 550);
  PTop10 = new QWidget(this);
  PTop10->setGeometry(10, 28, kWidth, 122);
  LCategories = new TLabel(ToQString("Kategorien"), this);
  SetFontBold(LCategories, true);
  OnShow = [this] { FormShow(); };
}

TFormLogoCategory::~TFormLogoCategory() { FreeItemList(TopItems); }

void TFormLogoCategory::ArrangeByType() {
  const bool logos = DataModuleContent->ContentType == "LOGO";
  const int panelHeight = logos ? 122 : 150;
  const int labelTop = logos ? 178 : 206;
  const int boxTop = logos ? 206 : 236;
  const int boxHeight = logos ? 252 : 227;
  // The gallery gives its owner its height and 30 pixels below the last row: the panel grows
  // into that room when two rows of the larger logos would otherwise lose their names.
  const int galleryHeight = PTop10->minimumHeight() - 30;
  PTop10->setMinimumHeight(0);
  PTop10->resize(kWidth, std::clamp(galleryHeight, panelHeight, labelTop - PTop10->y() - 2));
  LCategories->setGeometry(10, labelTop, 200, 20);
  SBCategories->setGeometry(10, boxTop, kWidth, boxHeight);
  StackNotes({LNote1, LNote2, LNote3}, 10, boxTop + boxHeight + 4, kWidth);
}

void TFormLogoCategory::FormShow() {
  SelectedId = -1;
  SelectedName.clear();
  ArrangeByType();
  TDataModuleContent& content = *DataModuleContent;
  content.CategoriesAreCurrent();
  content.TopListIsCurrent();
  FetchTopListFiles();
  FillCategories();
  ShowTopList();
}

void TFormLogoCategory::FetchTopListFiles() {
  // The categories' download brings the top list but not its pictures; only the missing files
  // are asked for, so a complete cache sends nothing.
  DataModuleContent->LoadContentData(false, true, false);
}

void TFormLogoCategory::ShowTopList() {
  TDataModuleContent& content = *DataModuleContent;
  TClientDataSet& top = content.CDSContentTop10;
  {
    // The gallery is built from the filtered list at once; the list keeps the filter others set.
    TFilterKeeper keep(top);
    top.SetFilter("TYPE = '" + content.ContentType + "'");
    top.SetFiltered(true);
    top.First();
    LHeadline->setText(top.IsEmpty() ? QString()
                                     : ToQString(TopListHeadline(content.ContentType,
                                                                 top.FieldByName("DATE")->AsDateTime())));
    const int cellWidth = (PTop10->width() - 16) / kTopColumns;
    BuildItemGallery(content, *PTop10, top, kTopCount, content.ContentType == "SCRNSVR", TopItems, kTopColumns,
                     cellWidth, [this](int id, const std::string& name) { TopItemClick(id, name); });
  }
  // The gallery sets its owner's height; the panel keeps the one the type gives it.
  ArrangeByType();
}

void TFormLogoCategory::TopItemClick(int id, const std::string& name) {
  SelectedId = id;
  SelectedName = name;
  SetModalResult(mrOk);
}

bool TFormLogoCategory::ChooseInCategory(int& id, std::string& name) {
  FormLogo->SetNotes(LNote1, LNote2, LNote3);
  if (FormLogo->ShowModal() != mrOk) return false;
  id = FormLogo->SelectedId;
  name = FormLogo->SelectedName;
  return true;
}
