/*
 * Shows the items of the content module's selected category as a gallery in a scroll area and
 * closes with OK once one is clicked. Each showing clears the last choice, reads the category's
 * name from the category data set and, only when the category is not current, reloads its list
 * before building the gallery. A failed reload leaves the gallery unbuilt and arms TimerCancel,
 * which closes the dialog with Cancel. Refresh reloads and rebuilds, and SetNotes copies the
 * caller's note texts.
 */
#include "ui/messaging/formlogo.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "data/datamodulecontent.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/messaging/frsendpage.h"

namespace {

// The notes start just below the scroll area, which ends at 30 + 420 = 450.
constexpr int kNotesTop = 456;

constexpr int kNoLogos = 11601;
// The cell width follows from the inner panel: (520 - 16) / 4 = 126 pixels per cell.
constexpr int kColumns = 4;

}  // namespace

TFormLogo::TFormLogo(QWidget* owner) : TForm("TFormLogo", owner) {
  setWindowTitle(ToQString("Logos"));
  setFixedSize(560, 550);
  auto* caption = new TLabel(ToQString("Kategorie:"), this);
  caption->setGeometry(10, 8, 70, 18);
  LCategory = new TLabel(this);
  LCategory->setGeometry(82, 8, 460, 18);
  QFont bold = LCategory->font();
  bold.setBold(true);
  LCategory->setFont(bold);

  SBLogo = new QScrollArea(this);
  SBLogo->setGeometry(10, 30, 540, 420);
  SBLogo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SBLogo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The panel gets no parent here; setWidget hands it to the scroll area.
  POnScrollBox = new QWidget;
  POnScrollBox->resize(520, 400);
  SBLogo->setWidget(POnScrollBox);

  LNote1 = new TLabel(this);
  LNote2 = new TLabel(this);
  LNote3 = new TLabel(this);
  for (QLabel* note : {LNote1, LNote2, LNote3}) SetNoteFont(note);
  BtnRefresh = new QPushButton(ToQString("Aktualisieren"), this);
  BtnRefresh->setGeometry(10, 515, 120, 25);
  BtnClose = new QPushButton(ToQString("Zur\xFC" "ck zu den Kategorien"), this);
  BtnClose->setGeometry(360, 515, 190, 25);
  OnSignal(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  // The timer fires once: its handler disables it before setting the result.
  TimerCancel.SetInterval(10);
  TimerCancel.OnTimer = [this] {
    TimerCancel.SetEnabled(false);
    SetModalResult(mrCancel);
  };
  OnShow = [this] { FormShow(); };
}

// Items holds the entries BuildItemGallery filled; they are handed to FreeItemList when the dialog
// goes.
TFormLogo::~TFormLogo() { FreeItemList(Items); }

// All three labels must exist; only their texts are copied, then stacked 540 wide from kNotesTop.
void TFormLogo::SetNotes(const QLabel* note1, const QLabel* note2, const QLabel* note3) {
  LNote1->setText(note1->text());
  LNote2->setText(note2->text());
  LNote3->setText(note3->text());
  StackNotes({LNote1, LNote2, LNote3}, 10, kNotesTop, 540);
}

void TFormLogo::FormShow() {
  SelectedId = -1;
  SelectedName.clear();
  TDataModuleContent& content = *DataModuleContent;
  TClientDataSet& categories = content.CDSLogoCategory;
  // Locate makes the matching row current, and the name is read from that row.
  categories.Locate("ID", Variant(content.SelectedCategory));
  LCategory->setText(ToQString(categories.FieldByName("NAME")->AsString()));
  // LoadList runs only when the category is not current; when it fails, the gallery is not built.
  if (!content.SelectedCategoryIsCurrent() && !LoadList()) {
    TimerCancel.SetEnabled(true);
    return;
  }
  BuildGallery();
}

bool TFormLogo::LoadList() { return DataModuleContent->LoadCategoryList(kNoLogos, true); }

void TFormLogo::BuildGallery() {
  TDataModuleContent& content = *DataModuleContent;
  const int cellWidth = (POnScrollBox->width() - 16) / kColumns;
  // Where the top list passes its count of 10, the whole category passes -1.
  BuildItemGallery(content, *POnScrollBox, content.CDSLogos, -1, content.ContentType == "SCRNSVR", Items, kColumns,
                   cellWidth, [this](int id, const std::string& name) { ItemClick(id, name); });
}

void TFormLogo::ItemClick(int id, const std::string& name) {
  SelectedId = id;
  SelectedName = name;
  SetModalResult(mrOk);
}

void TFormLogo::BtnRefreshClick() {
  // The result is not checked: the gallery is rebuilt from whatever list the module holds.
  LoadList();
  BuildGallery();
}
