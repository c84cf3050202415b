#include "ui/messaging/formringtonecategory.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>

#include "data/datamodulecontent.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "transactions/comtaskloadcontent.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/formring.h"

namespace {

constexpr int kHeadlineTop5 = 52055;
constexpr int kTopCount = 5;
constexpr int kWidth = 540;


}  // namespace

TFormRingToneCategory::TFormRingToneCategory(QWidget* owner)
    : TForm("TFormRingToneCategory", owner), FormRing(std::make_unique<TFormRing>(this)) {
  setWindowTitle(ToQString("Klingelt\xF6ne"));
  setFixedSize(kWidth + 20, 545);
  NBRingtones = new QStackedWidget(this);
  NBRingtones->setGeometry(0, 0, kWidth + 20, 505);
  PageDefault = new QWidget;
  PageNA = new QWidget;
  NBRingtones->addWidget(PageDefault);
  NBRingtones->addWidget(PageNA);

  auto* top5 = new QLabel(ToQString("Top 5"), PageDefault);
  top5->setGeometry(10, 8, 45, 18);
  SetFontBold(top5, true);
  LHeadline = new QLabel(PageDefault);
  LHeadline->setGeometry(55, 8, 390, 18);
  LRefreshTop5 = new TClickLabel(ToQString("aktualisieren"), PageDefault);
  LRefreshTop5->setGeometry(460, 8, 90, 18);
  LRefreshTop5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LRefreshTop5->setCursor(Qt::PointingHandCursor);
  LRefreshTop5->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LRefreshTop5Click(); }); };
  LVRing = new QTreeWidget(PageDefault);
  PrepareRingtoneList(*LVRing);
  LVRing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int i = 0; i < kTopCount; ++i) LPos[i] = new QLabel(QString::number(i + 1) + ".", PageDefault);
  connect(LVRing, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    SafeDispatch([this, item, column] { LVRingClick(item, column); });
  });

  auto* categories = new QLabel(ToQString("Kategorien"), PageDefault);
  categories->setGeometry(10, 160, 200, 20);
  SetFontBold(categories, true);
  ScrollBox1 = new QScrollArea(PageDefault);
  ScrollBox1->setGeometry(10, 184, kWidth, 260);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* lists = new QWidget;
  lists->resize(kWidth - 20, 10);
  LVCategory1 = CreateCategoryList(lists);
  LVCategory2 = CreateCategoryList(lists);
  LVCategory1->move(0, 0);
  LVCategory2->move(262, 0);
  ScrollBox1->setWidget(lists);
  for (QTreeWidget* list : {LVCategory1, LVCategory2})
    connect(list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SafeDispatch([this, item] { LVCategoryClick(item); }); });
  LNote1 = new QLabel(PageDefault);
  LNote2 = new QLabel(PageDefault);
  LNote3 = new QLabel(PageDefault);
  int top = 450;
  for (QLabel* note : {LNote1, LNote2, LNote3}) {
    SetNoteFont(note);
    note->setGeometry(10, top, kWidth, 15);
    top += 15;
  }

  LMessageHeadline = new QLabel(PageNA);
  LMessageHeadline->setGeometry(10, 8, kWidth, 20);
  SetFontBold(LMessageHeadline, true);
  MMessage = new QPlainTextEdit(PageNA);
  MMessage->setGeometry(10, 34, kWidth, 460);
  MMessage->setReadOnly(true);

  BtnRefresh = new QPushButton(ToQString("Aktualisieren"), this);
  BtnRefresh->setGeometry(10, 512, 120, 25);
  BtnClose = new QPushButton(ToQString("Schlie\xDF" "en"), this);
  BtnClose->setGeometry(430, 512, 120, 25);
  connect(BtnRefresh, &QPushButton::clicked, this, [this] { SafeDispatch([this] { BtnRefreshClick(); }); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

TFormRingToneCategory::~TFormRingToneCategory() = default;

void TFormRingToneCategory::FormShow() {
  SelectedId = -1;
  SelectedName.clear();
  TDataModuleContent& content = *DataModuleContent;
  content.CategoriesAreCurrent();
  content.TopListIsCurrent();
  if (AppParam && AppParam->bNoRingtones) {
    NBRingtones->setCurrentWidget(PageNA);
    LMessageHeadline->setText(ToQString(AppParam->sNoRingtonesHead));
    MMessage->setPlainText(ToQString(ReplaceAll(AppParam->sNoRingtonesBody, "<br>", "\n")));
    return;
  }
  NBRingtones->setCurrentWidget(PageDefault);
  FillCategories();
  ShowTopList();
}

void TFormRingToneCategory::FormHide() {
  if (DataModuleContent) DataModuleContent->StopPlayer(*FormRing->MPlayer);
}

void TFormRingToneCategory::FillCategories() {
  ShowCategoryLists(*DataModuleContent, *LVCategory1, *LVCategory2, *ScrollBox1->widget(), 258);
}

void TFormRingToneCategory::ShowTopList() {
  TClientDataSet& top = DataModuleContent->CDSContentTop10;
  int count = 0;
  {
    TFilterKeeper keep(top);
    top.SetFilter("TYPE = 'RINGT'");
    top.SetFiltered(true);
    top.First();
    LHeadline->clear();
    if (!top.IsEmpty()) {
      int year, month, day;
      DecodeDate(top.FieldByName("DATE")->AsDateTime(), year, month, day);
      char text[256];
      std::snprintf(text, sizeof text, LoadStr(kHeadlineTop5).c_str(), day, month, year);
      LHeadline->setText(ToQString(text));
    }
    count = FillRingtoneList(top, *LVRing, false, kTopCount);
  }
  // The position labels stand beside the rows.
  const int rowHeight = std::max(LVRing->sizeHintForRow(0), 18);
  const int listTop = 30;
  LVRing->setGeometry(30, listTop, 520, kTopCount * rowHeight + 2 * LVRing->frameWidth());
  for (int i = 0; i < kTopCount; ++i) {
    LPos[i]->setGeometry(10, listTop + LVRing->frameWidth() + i * rowHeight, 20, rowHeight);
    LPos[i]->setVisible(i < count);
  }
}

void TFormRingToneCategory::LVRingClick(QTreeWidgetItem* item, int column) {
  if (!item) return;
  int id = -1;
  std::string name;
  if (!RingtoneListClick(*item, column, *FormRing->MPlayer, id, name)) return;
  SelectedId = id;
  SelectedName = name;
  SetModalResult(mrOk);
}

void TFormRingToneCategory::LVCategoryClick(QTreeWidgetItem* item) {
  if (!item) return;
  DataModuleContent->StopPlayer(*FormRing->MPlayer);
  DataModuleContent->SelectCategory(item->text(1).toInt());
  FormRing->SetNotes(LNote1, LNote2, LNote3);
  if (FormRing->ShowModal() == mrOk) {
    SelectedId = FormRing->SelectedId;
    SelectedName = FormRing->SelectedName;
    SetModalResult(mrOk);
    return;
  }
  ScrollBox1->setFocus();
}

void TFormRingToneCategory::BtnRefreshClick() {
  DataModuleContent->LoadCategories();
  FillCategories();
  ShowTopList();
}

void TFormRingToneCategory::LRefreshTop5Click() {
  DataModuleContent->LoadTopList();
  ShowTopList();
}
