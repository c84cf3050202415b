/*
 * Base of the two catalogue dialogs. The constructor puts the top list's head and the category box
 * on the given page, and the two buttons on the dialog itself. A click on a category makes it the
 * content module's current category and hands over to the subclass's ChooseInCategory. A choice
 * made there is stored in SelectedId and SelectedName and ends the dialog with mrOk. Refreshing
 * reloads the categories (and the top list files, where the subclass fetches them), then redraws
 * the lists and the top list.
 */
#include "ui/messaging/formcontentcategory.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <cstdio>

#include "data/datamodulecontent.h"
#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/frsendpage.h"

namespace {

constexpr int kHeadlineRingtones = 52055;
constexpr int kHeadlineLogos = 52056;
constexpr int kHeadlinePictures = 52057;
constexpr int kHeadlineScreensavers = 52058;
// Each category list is this wide; the right one starts at kRightList.
constexpr int kListWidth = 258;
constexpr int kRightList = 262;

}  // namespace

std::string TopListHeadline(const std::string& type, TDateTime date) {
  // Any type other than the three named ones, "PICTMSG" for example, gets the pictures headline.
  const int id = type == "LOGO"      ? kHeadlineLogos
                 : type == "SCRNSVR" ? kHeadlineScreensavers
                 : type == "RINGT"   ? kHeadlineRingtones
                                     : kHeadlinePictures;
  int year, month, day;
  DecodeDate(date, year, month, day);
  char text[256];
  // The loaded string is the format and receives day, month and year in that order; output beyond
  // 255 characters is cut off.
  std::snprintf(text, sizeof text, LoadStr(id).c_str(), day, month, year);
  return text;
}

TFormContentCategory::TFormContentCategory(const std::string& className, QWidget* owner, QWidget* page, int width,
                                           int buttonTop)
    : TForm(className, owner) {
  LTop5 = new TLabel(ToQString("Top 5"), page);
  LTop5->setGeometry(10, 8, 45, 18);
  SetFontBold(LTop5, true);
  LHeadline = new TLabel(page);
  LHeadline->setGeometry(55, 8, 390, 18);
  LRefreshTop5 = new TClickLabel(ToQString("aktualisieren"), page);
  LRefreshTop5->setGeometry(460, 8, 90, 18);
  LRefreshTop5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LRefreshTop5->setCursor(Qt::PointingHandCursor);
  LRefreshTop5->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LRefreshTop5Click(); }); };

  SBCategories = new QScrollArea(page);
  SBCategories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The holder starts only 10 high; ShowCategoryLists later gives it the lists' height, and the
  // scroll area scrolls it only vertically.
  auto* lists = new QWidget;
  lists->resize(width - 20, 10);
  LVCategory1 = CreateCategoryList(lists);
  LVCategory2 = CreateCategoryList(lists);
  LVCategory1->move(0, 0);
  // With lists 258 wide, starting the right one at 262 leaves a 4 pixel gap between them.
  LVCategory2->move(kRightList, 0);
  SBCategories->setWidget(lists);
  for (QTreeWidget* list : {LVCategory1, LVCategory2})
    OnSignal(list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SafeDispatch([this, item] { LVCategoryClick(item); }); });

  LNote1 = new TLabel(page);
  LNote2 = new TLabel(page);
  LNote3 = new TLabel(page);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetNoteFont(note);
  BtnRefresh = new QPushButton(ToQString("Aktualisieren"), this);
  BtnRefresh->setGeometry(10, buttonTop, 120, 25);
  // The literal is split so that the hex escape ends after DF; written together, the following "e"
  // would be read as part of the escape.
  BtnClose = new QPushButton(ToQString("Schlie\xDF" "en"), this);
  BtnClose->setGeometry(430, buttonTop, 120, 25);
  OnSignal(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Only the texts are copied; the labels themselves stay on the page.
void TFormContentCategory::SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3) {
  LNote1->setText(note1->text());
  LNote2->setText(note2->text());
  LNote3->setText(note3->text());
}

void TFormContentCategory::FillCategories() {
  ShowCategoryLists(*DataModuleContent, *LVCategory1, *LVCategory2, *SBCategories->widget(), kListWidth);
}

void TFormContentCategory::LVCategoryClick(QTreeWidgetItem* item) {
  if (!item) return;
  // Column 1 holds the category id as text. It must be the current category before
  // ChooseInCategory reads the items.
  DataModuleContent->SelectCategory(item->text(1).toInt());
  int id = -1;
  std::string name;
  if (ChooseInCategory(id, name)) {
    SelectedId = id;
    SelectedName = name;
    SetModalResult(mrOk);
    return;
  }
  // Without a choice the dialog stays open, and focus returns to the category box.
  SBCategories->setFocus();
}

void TFormContentCategory::BtnRefreshClick() {
  // The top list files are fetched only when loading the categories succeeds; the lists and the
  // top list are redrawn either way.
  if (DataModuleContent->LoadCategories()) FetchTopListFiles();
  FillCategories();
  ShowTopList();
}

void TFormContentCategory::LRefreshTop5Click() {
  // The result of LoadTopList is not checked; the top list is redrawn in any case.
  DataModuleContent->LoadTopList();
  ShowTopList();
}
