/*
 * Extends TFormContentCategory with a two-page stack. The default page holds a top-5 ring-tone
 * list with position labels beside it, plus the category area; the notice page is shown when
 * AppParam reports no ring tones. A choose-column click in the top 5 takes the selection directly,
 * while choosing inside a category runs the owned TFormRing modally and copies its selection. Both
 * lists play through FormRing's player, which is stopped on hide and before the category dialog
 * opens.
 */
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
#include "platform/label.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/comtaskloadcontent.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/formring.h"

namespace {

constexpr int kTopCount = 5;
constexpr int kWidth = 540;

}  // namespace

TFormRingToneCategory::TFormRingToneCategory(QWidget* owner)
    : TFormContentCategory("TFormRingToneCategory", owner, new QWidget, kWidth, 512),
      FormRing(std::make_unique<TFormRing>(this)) {
  setWindowTitle(ToQString("Klingelt\xF6ne"));
  setFixedSize(kWidth + 20, 545);
  // The base class's page is found as LTop5's parent and becomes page 0 of the stack.
  PageDefault = LTop5->parentWidget();
  NBRingtones = new QStackedWidget(this);
  NBRingtones->setGeometry(0, 0, kWidth + 20, 505);
  PageNA = new QWidget;
  NBRingtones->addWidget(PageDefault);
  NBRingtones->addWidget(PageNA);

  LVRing = new QTreeWidget(PageDefault);
  PrepareRingtoneList(*LVRing);
  // No vertical scroll bar: ShowTopList sizes the list to exactly kTopCount rows.
  LVRing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int i = 0; i < kTopCount; ++i) LPos[i] = new TLabel(QString::number(i + 1) + ".", PageDefault);
  OnSignal(LVRing, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    SafeDispatch([this, item, column] { LVRingClick(item, column); });
  });

  auto* categories = new TLabel(ToQString("Kategorien"), PageDefault);
  categories->setGeometry(10, 160, 200, 20);
  SetFontBold(categories, true);
  SBCategories->setGeometry(10, 184, kWidth, 260);
  int top = 450;
  for (QLabel* note : {LNote1, LNote2, LNote3}) {
    note->setGeometry(10, top, kWidth, 15);
    top += 15;
  }

  LMessageHeadline = new TLabel(PageNA);
  LMessageHeadline->setGeometry(10, 8, kWidth, 20);
  SetFontBold(LMessageHeadline, true);
  MMessage = new QPlainTextEdit(PageNA);
  MMessage->setGeometry(10, 34, kWidth, 460);
  MMessage->setReadOnly(true);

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
  // Without AppParam the default page is shown.
  if (AppParam && AppParam->bNoRingtones) {
    NBRingtones->setCurrentWidget(PageNA);
    LMessageHeadline->setText(ToQString(AppParam->sNoRingtonesHead));
    // The notice body marks line breaks as "<br>", which become real line breaks for the
    // plain-text memo.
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

void TFormRingToneCategory::ShowTopList() {
  TClientDataSet& top = DataModuleContent->CDSContentTop10;
  int count = 0;
  {
    // keep is created before the filter changes and is destroyed at the end of the block, after
    // the list is filled.
    TFilterKeeper keep(top);
    top.SetFilter("TYPE = 'RINGT'");
    top.SetFiltered(true);
    top.First();
    // The headline uses the DATE of the first filtered row and stays empty when the top list has
    // no ring tones.
    LHeadline->setText(top.IsEmpty() ? QString() : ToQString(TopListHeadline("RINGT", top.FieldByName("DATE")->AsDateTime())));
    // count is the number of rows filled, at most kTopCount; it decides which position labels stay
    // visible.
    count = FillRingtoneList(top, *LVRing, false, kTopCount);
  }
  // Without sound output there is nothing to listen to.
  LVRing->setColumnHidden(1, !FormRing->MPlayer->HasSoundOutput());
  // The position labels stand beside the rows.
  const int rowHeight = std::max(LVRing->sizeHintForRow(0), 18);
  // The rows take that height too, or the labels drift away from them row by row.
  for (int i = 0; i < LVRing->topLevelItemCount(); ++i) LVRing->topLevelItem(i)->setSizeHint(0, QSize(0, rowHeight));
  const int listTop = 30;
  // The height covers five rows plus both frames: a row height of 18 and a frame of 1 give 92
  // pixels.
  LVRing->setGeometry(30, listTop, 520, kTopCount * rowHeight + 2 * LVRing->frameWidth());
  for (int i = 0; i < kTopCount; ++i) {
    // Each label lines up with its row: with a row height of 18 and a frame of 1, label "3." (i 2)
    // starts at 30 + 1 + 36 = 67.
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

bool TFormRingToneCategory::ChooseInCategory(int& id, std::string& name) {
  // Stopped first so that a top-5 tone still playing does not carry on into the category list.
  DataModuleContent->StopPlayer(*FormRing->MPlayer);
  FormRing->SetNotes(LNote1, LNote2, LNote3);
  // Any result but mrOk, including the timer's close, returns false and leaves id and name
  // untouched.
  if (FormRing->ShowModal() != mrOk) return false;
  id = FormRing->SelectedId;
  name = FormRing->SelectedName;
  return true;
}
