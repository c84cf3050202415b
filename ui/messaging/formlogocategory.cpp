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
#include "platform/qtext.h"
#include "transactions/comtaskloadcontent.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/formlogo.h"
#include "ui/messaging/frsendpage.h"

namespace {

constexpr int kHeadlineLogos = 52056;
constexpr int kHeadlinePictures = 52057;
constexpr int kHeadlineScreensavers = 52058;
constexpr int kTopCount = 10;
constexpr int kTopColumns = 5;
constexpr int kWidth = 540;

std::string FormatDate(int id, TDateTime date) {
  int year, month, day;
  DecodeDate(date, year, month, day);
  char text[256];
  std::snprintf(text, sizeof text, LoadStr(id).c_str(), day, month, year);
  return text;
}


}  // namespace

std::string TopListHeadline(const std::string& type, TDateTime date) {
  const int id = type == "LOGO" ? kHeadlineLogos : type == "SCRNSVR" ? kHeadlineScreensavers : kHeadlinePictures;
  return FormatDate(id, date);
}

TFormLogoCategory::TFormLogoCategory(QWidget* owner)
    : TForm("TFormLogoCategory", owner), FormLogo(std::make_unique<TFormLogo>(this)) {
  setWindowTitle(ToQString("Logos"));
  setFixedSize(kWidth + 20, 550);
  LTop5 = new QLabel(ToQString("Top 5"), this);
  LTop5->setGeometry(10, 8, 45, 18);
  SetFontBold(LTop5, true);
  LHeadline = new QLabel(this);
  LHeadline->setGeometry(55, 8, 390, 18);
  LRefreshTop5 = new TClickLabel(ToQString("aktualisieren"), this);
  LRefreshTop5->setGeometry(460, 8, 90, 18);
  LRefreshTop5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LRefreshTop5->setCursor(Qt::PointingHandCursor);
  LRefreshTop5->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LRefreshTop5Click(); }); };
  PTop10 = new QWidget(this);
  PTop10->setGeometry(10, 28, kWidth, 122);

  LCategories = new QLabel(ToQString("Kategorien"), this);
  SetFontBold(LCategories, true);
  SBCategories = new QScrollArea(this);
  SBCategories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* lists = new QWidget;
  lists->resize(kWidth - 20, 10);
  LVCategory1 = CreateCategoryList(lists);
  LVCategory2 = CreateCategoryList(lists);
  LVCategory1->move(0, 0);
  LVCategory2->move(262, 0);
  SBCategories->setWidget(lists);
  for (QTreeWidget* list : {LVCategory1, LVCategory2})
    connect(list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SafeDispatch([this, item] { LVCategoryClick(item); }); });

  LNote1 = new QLabel(this);
  LNote2 = new QLabel(this);
  LNote3 = new QLabel(this);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetNoteFont(note);
  BtnRefresh = new QPushButton(ToQString("Aktualisieren"), this);
  BtnRefresh->setGeometry(10, 515, 120, 25);
  BtnClose = new QPushButton(ToQString("Schlie\xDF" "en"), this);
  BtnClose->setGeometry(430, 515, 120, 25);
  connect(BtnRefresh, &QPushButton::clicked, this, [this] { SafeDispatch([this] { BtnRefreshClick(); }); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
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
  int top = boxTop + boxHeight + 4;
  for (QLabel* note : {LNote1, LNote2, LNote3}) {
    note->setGeometry(10, top, kWidth, 15);
    top += 15;
  }
}

void TFormLogoCategory::FormShow() {
  SelectedId = -1;
  SelectedName.clear();
  ArrangeByType();
  TDataModuleContent& content = *DataModuleContent;
  content.CategoriesAreCurrent();
  content.TopListIsCurrent();
  // The categories' download brings the top list but not its pictures; only the missing files
  // are asked for, so a complete cache sends nothing.
  content.LoadContentData(false, true, false);
  FillCategories();
  ShowTopList();
}

void TFormLogoCategory::FillCategories() {
  ShowCategoryLists(*DataModuleContent, *LVCategory1, *LVCategory2, *SBCategories->widget(), 258);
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

void TFormLogoCategory::LVCategoryClick(QTreeWidgetItem* item) {
  if (!item) return;
  DataModuleContent->SelectCategory(item->text(1).toInt());
  FormLogo->SetNotes(LNote1, LNote2, LNote3);
  if (FormLogo->ShowModal() == mrOk) {
    SelectedId = FormLogo->SelectedId;
    SelectedName = FormLogo->SelectedName;
    SetModalResult(mrOk);
    return;
  }
  SBCategories->setFocus();
}

void TFormLogoCategory::BtnRefreshClick() {
  DataModuleContent->LoadCategories();
  FillCategories();
  ShowTopList();
}

void TFormLogoCategory::LRefreshTop5Click() {
  DataModuleContent->LoadTopList();
  ShowTopList();
}
