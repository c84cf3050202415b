/*
 * Lists the ring tones of the category selected in DataModuleContent, in a fixed-size dialog. On
 * show it reads the category's name, decides whether Top mode applies, loads the list unless the
 * category is already current, and fills the tree in the chosen order; the radio buttons refill
 * it. A click in the choose column stores the id and name and closes with mrOk. On hide the player
 * stops and CDSLogos gets back the index it had when the dialog was shown.
 */
#include "ui/messaging/formring.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <climits>

#include "data/datamodulecontent.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/frsendpage.h"

namespace {

constexpr int kNoRingtones = 11602;
// Clicks in columns 2 and above choose the ring tone; clicks in columns 0 and 1 go to
// GetSelectedContent.
constexpr int kChooseColumn = 2;
// FormShow compares the category's NAME with this string exactly to decide Top mode.
const char* const kTopCategory = "Top 100";

}  // namespace

void PrepareRingtoneList(QTreeWidget& view) {
  view.setColumnCount(3);
  view.setHeaderHidden(true);
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  // The captions fit their fixed columns whole.
  view.setIconSize(QSize(12, 12));
  // No ellipsis: captions are drawn whole within the fixed widths set below.
  view.setTextElideMode(Qt::ElideNone);
  view.setMouseTracking(true);  // hot tracking
  view.setCursor(Qt::PointingHandCursor);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.header()->setStretchLastSection(false);
  view.setColumnWidth(0, 320);
  view.setColumnWidth(1, 84);
  // 320 + 84 puts the choose column at x 404, and the three columns total 494 pixels.
  view.setColumnWidth(2, 90);
}

bool RingtoneListClick(QTreeWidgetItem& item, int column, TMediaPlayer& player, int& id, std::string& name) {
  item.setSelected(false);
  TDataModuleContent& content = *DataModuleContent;
  if (column >= kChooseColumn) {
    // The id is read from column 0's UserRole data and the name from column 0's text.
    id = item.data(0, Qt::UserRole).toInt();
    name = FromQString(item.text(0));
    content.OpenRingtone(player, id);
    return true;
  }
  // GetSelectedContent receives id and name, but false is returned whatever it does, so callers
  // keep the dialog open.
  GetSelectedContent(content, item, player, id, name);
  return false;
}

TFormRing::TFormRing(QWidget* owner) : TForm("TFormRing", owner), MPlayer(CreateMediaPlayer()) {
  setWindowTitle(ToQString("Klingelt\xF6ne"));
  setFixedSize(560, 505);
  auto* caption = new TLabel(ToQString("Kategorie:"), this);
  caption->setGeometry(10, 8, 70, 20);
  LCategory = new TLabel(this);
  LCategory->setGeometry(82, 8, 165, 20);
  QFont bold = LCategory->font();
  bold.setBold(true);
  LCategory->setFont(bold);
  LSort = new TLabel(ToQString("Sortieren nach:"), this);
  RBTop100 = new QRadioButton(ToQString("Top 100"), this);
  RBOrderByTitle = new QRadioButton(ToQString("Titel"), this);
  RBOrderByAuthor = new QRadioButton(ToQString("Interpret"), this);
  auto* sort = new QButtonGroup(this);
  for (QRadioButton* b : {RBTop100, RBOrderByTitle, RBOrderByAuthor}) {
    sort->addButton(b);
    // Each radio click refills the list in the newly chosen order.
    OnSignal(b, &QRadioButton::clicked, this, [this] { FillList(); });
  }
  RBOrderByAuthor->setChecked(true);
  RBTop100->setGeometry(349, 8, 70, 20);
  RBOrderByTitle->setGeometry(420, 8, 58, 20);
  RBOrderByAuthor->setGeometry(480, 8, 78, 20);

  LVRing = new QTreeWidget(this);
  PrepareRingtoneList(*LVRing);
  LVRing->setGeometry(10, 34, 540, 380);
  OnSignal(LVRing, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    SafeDispatch([this, item, column] { LVRingClick(item, column); });
  });

  LNote1 = new TLabel(this);
  LNote2 = new TLabel(this);
  LNote3 = new TLabel(this);
  int top = 420;
  for (QLabel* note : {LNote1, LNote2, LNote3}) {
    SetNoteFont(note);
    note->setGeometry(10, top, 540, 15);
    top += 15;
  }
  BtnRefresh = new QPushButton(ToQString("Aktualisieren"), this);
  BtnRefresh->setGeometry(10, 470, 120, 25);
  BtnClose = new QPushButton(ToQString("Zur\xFC" "ck zu den Kategorien"), this);
  BtnClose->setGeometry(360, 470, 190, 25);
  OnSignal(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  // A failed load in FormShow leaves the close to this timer rather than closing inside the show
  // handler. The timer disables itself before closing, so it fires once each time it is enabled.
  TimerCloseForm.SetInterval(10);
  TimerCloseForm.OnTimer = [this] {
    TimerCloseForm.SetEnabled(false);
    SetModalResult(mrCancel);
  };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

TFormRing::~TFormRing() = default;

// Copies the caller's three note texts; none of the pointers may be null.
void TFormRing::SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3) {
  LNote1->setText(note1->text());
  LNote2->setText(note2->text());
  LNote3->setText(note3->text());
}

void TFormRing::FormShow() {
  // The selection is cleared on each show, so a cancel reports id -1 and an empty name.
  SelectedId = -1;
  SelectedName.clear();
  TDataModuleContent& content = *DataModuleContent;
  // FillList changes CDSLogos' index, so the index in effect at show is kept here for FormHide to
  // restore.
  savedIndex_ = content.CDSLogos.IndexFieldNames();
  TClientDataSet& categories = content.CDSLogoCategory;
  categories.Locate("ID", Variant(content.SelectedCategory));
  const std::string category = categories.FieldByName("NAME")->AsString();
  LCategory->setText(ToQString(category));
  TopMode = category == kTopCategory;
  RBTop100->setVisible(TopMode);
  (TopMode ? RBTop100 : RBOrderByTitle)->setChecked(true);
  // LSort is 95 pixels wide. From 252 it ends at 347, before RBTop100 at 349; from 324 it ends at
  // 419, before RBOrderByTitle at 420.
  LSort->setGeometry(TopMode ? 252 : 324, 8, 95, 20);

  // The list is loaded only when the category is not current. If loading fails, the list is
  // cleared and the timer closes the dialog; a cancelled load still returns true and fills.
  if (!content.SelectedCategoryIsCurrent() && !LoadList()) {
    LVRing->clear();
    TimerCloseForm.SetEnabled(true);
    return;
  }
  FillList();
}

void TFormRing::FormHide() {
  // Nothing is stopped or restored when DataModuleContent is null.
  if (DataModuleContent) {
    DataModuleContent->StopPlayer(*MPlayer);
    DataModuleContent->CDSLogos.SetIndexFieldNames(savedIndex_);
  }
}

bool TFormRing::LoadList() { return DataModuleContent->LoadCategoryList(kNoRingtones, false); }

void TFormRing::FillList() {
  TClientDataSet& items = DataModuleContent->CDSLogos;
  // Each index sorts by its first field and then by its second on ties.
  if (RBTop100->isChecked()) items.SetIndexFieldNames("NUMBER");
  else if (RBOrderByAuthor->isChecked()) items.SetIndexFieldNames("NAME2;NAME");
  else items.SetIndexFieldNames("NAME;NAME2");
  // INT_MAX places no limit on the number of rows.
  FillRingtoneList(items, *LVRing, TopMode, INT_MAX);
  // Without sound output there is nothing to listen to.
  LVRing->setColumnHidden(1, !MPlayer->HasSoundOutput());
}

void TFormRing::LVRingClick(QTreeWidgetItem* item, int column) {
  if (!item) return;
  int id = -1;
  std::string name;
  // Only a click in the choose column stores the selection and closes.
  if (!RingtoneListClick(*item, column, *MPlayer, id, name)) return;
  SelectedId = id;
  SelectedName = name;
  SetModalResult(mrOk);
}

void TFormRing::BtnRefreshClick() {
  // LoadList's result is not used; the list is refilled from whatever CDSLogos then holds.
  LoadList();
  FillList();
}
