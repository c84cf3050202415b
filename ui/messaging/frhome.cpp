/*
 * Fills the home column from the content module's top-list table. Refresh filters the table first
 * for the logo and then for the ring tone of the day, and keeps their ids and names in the frame's
 * fields. The two buttons read those fields: with a valid item they hand it to the logo or
 * ring-tone send frame and switch the page through ShowPage; without one they reload the top list
 * and refresh. The frame's own media player plays the ring tone and is stopped before the ring
 * tone goes to the send page.
 */
#include "ui/messaging/frhome.h"

#include <QLabel>
#include <QPixmap>

#include "data/datamodulecontent.h"
#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/datetime.h"
#include "platform/label.h"
#include "platform/mediaplayer.h"
#include "platform/qtext.h"
#include "platform/stream.h"
#include "transactions/comtaskloadcontent.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/navigation.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/messaging/contentviews.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/frsendringtone.h"

TFrameHome* FrameHome = nullptr;

namespace {

// String ids for LoadStr. A send button shows kSend when its item is valid and kRefresh otherwise.
constexpr int kNotLoaded = 51814;
constexpr int kSend = 51815;
constexpr int kRefresh = 51816;
// The column width in pixels; the widgets are placed by hand within it.
constexpr int kWidth = 120;

// The item of the day of the type ("LOGO_D", "RINGT_D"): true when the list holds one dated
// today or later; the table then stands on it, under the filter the caller keeps.
bool ItemOfTheDay(TClientDataSet& top, const std::string& type) {
  // Only rows of the type at position 1000 are kept, and only the first of them is checked.
  top.SetFilter("TYPE = '" + type + "' and POS=1000");
  top.SetFiltered(true);
  top.First();
  // Compares days only: an item dated today at any hour counts, one dated yesterday does not, and
  // an empty result is false.
  return !top.IsEmpty() && !(DateOf(top.FieldByName("DATE")->AsDateTime()) < DateOf(Now()));
}

// A centred caption 16 pixels high, 4 pixels in from each side of the column, at the given y.
QLabel* Caption(const char* text, QWidget* parent, int top) {
  auto* label = new TLabel(ToQString(text), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(4, top, kWidth - 8, 16);
  return label;
}

}  // namespace

TFrameHome::TFrameHome(QWidget* parent) : QWidget(parent), MPlayerHome(CreateMediaPlayer()) {
  resize(kWidth, 382);
  ShapeLeftBox1 = new TShape(this);
  ShapeLeftBox1->setGeometry(4, 6, kWidth - 8, 24);
  LLeftBox1 = Caption("Logo des Tages", this, 10);
  SetFontBold(LLeftBox1, true);
  Shape1 = new TShape(this);
  Shape1->setGeometry(12, 40, kWidth - 24, 40);
  ImageLogoOnCellPhone = new TLabel(this);
  LLogoNotLoaded = Caption("noch nicht geladen", this, 44);
  LLogoNotLoaded->setWordWrap(true);
  LLogoNotLoaded->resize(kWidth - 8, 34);
  // Both buttons start with the kRefresh caption and run their handlers through SafeDispatch.
  BtnSendLogo = MakePageButton(this, LoadStr(kRefresh), [this] { SafeDispatch([this] { BtnSendLogoGlimClick(); }); });
  BtnSendLogo->setGeometry(12, 90, kWidth - 24, 22);

  ShapeLeftBox3 = new TShape(this);
  ShapeLeftBox3->setGeometry(4, 132, kWidth - 8, 38);
  LLeftBox3 = Caption("Klingelton", this, 135);
  LLeftBox3b = Caption("des Tages", this, 151);
  SetFontBold(LLeftBox3, true);
  SetFontBold(LLeftBox3b, true);
  LSelectedRingTone = new TLabel(ToQString(LoadStr(kNotLoaded)), this);
  LSelectedRingTone->setAlignment(Qt::AlignCenter);
  LSelectedRingTone->setWordWrap(true);
  LSelectedRingTone->setGeometry(4, 176, kWidth - 8, 34);
  IListenToSelectedRingTone = new TClickLabel(QString(QChar(0x25B6)), this);
  IListenToSelectedRingTone->setGeometry(30, 212, 16, 18);
  LListen = new TClickLabel(ToQString("anh\xF6ren"), this);
  LListen->setGeometry(48, 212, 60, 18);
  // The two listen links stay hidden until Refresh finds a ring tone and sound output.
  for (TClickLabel* listen : {IListenToSelectedRingTone, LListen}) {
    listen->setCursor(Qt::PointingHandCursor);
    listen->OnClick = [this](TClickLabel*) { SafeDispatch([this] { LListenClick(); }); };
    listen->hide();
  }
  BtnSendRingtone =
      MakePageButton(this, LoadStr(kRefresh), [this] { SafeDispatch([this] { BtnSendRingtoneGlimClick(); }); });
  BtnSendRingtone->setGeometry(12, 236, kWidth - 24, 22);
  // The logo frame is shown only once a logo of today is found.
  Shape1->hide();
}

TFrameHome::~TFrameHome() = default;

void TFrameHome::Refresh() {
  // Nothing changes while the content module or its top-list table is not open, so the widgets
  // keep their last state.
  if (!DataModuleContent || !DataModuleContent->CDSContentTop10.Active()) return;
  TDataModuleContent& content = *DataModuleContent;
  TClientDataSet& top = content.CDSContentTop10;
  TFilterKeeper keep(top);

  LogoValid = ItemOfTheDay(top, "LOGO_D");
  LLogoNotLoaded->setVisible(!LogoValid);
  Shape1->setVisible(LogoValid);
  ImageLogoOnCellPhone->setVisible(LogoValid);
  BtnSendLogo->SetCaption(LoadStr(LogoValid ? kSend : kRefresh));
  if (LogoValid) {
    // The fields are read now, while ItemOfTheDay leaves the table on the logo row; the ring-tone
    // call below moves the table to another row.
    LogoId = top.FieldByName("ID")->AsInteger();
    LogoName = top.FieldByName("NAME")->AsString();
    QPixmap picture;
    LoadLogoPicture(content, LogoId, picture);
    ImageLogoOnCellPhone->setPixmap(picture);
    ImageLogoOnCellPhone->resize(picture.size());
    // Centres the picture in the frame. The frame at (12, 40), 96 by 40 pixels, has its centre at
    // (59, 59), so a 72 by 14 logo moves to (23, 52). raise keeps it above the frame.
    const QPoint centre = Shape1->geometry().center();
    ImageLogoOnCellPhone->move(centre.x() - picture.width() / 2, centre.y() - picture.height() / 2);
    ImageLogoOnCellPhone->raise();
  }

  RingtoneValid = ItemOfTheDay(top, "RINGT_D");
  // The label is reset first, so an earlier ring tone does not stay when none is valid now.
  LSelectedRingTone->setText(ToQString(LoadStr(kNotLoaded)));
  // Where nothing can be heard there is nothing to listen to.
  const bool listen = RingtoneValid && MPlayerHome->HasSoundOutput();
  IListenToSelectedRingTone->setVisible(listen);
  LListen->setVisible(listen);
  BtnSendRingtone->SetCaption(LoadStr(RingtoneValid ? kSend : kRefresh));
  if (RingtoneValid) {
    const std::string name2 = top.FieldByName("NAME2")->AsString();
    const std::string name = top.FieldByName("NAME")->AsString();
    // With NAME2 "X" and NAME "Y" the title is "X: Y"; without NAME2 it is the name alone.
    RingtoneTitle = name2.empty() ? name : name2 + ": " + name;
    LSelectedRingTone->setText(ToQString(RingtoneTitle));
    RingtoneId = top.FieldByName("ID")->AsInteger();
  }
}

// Reloads the table through the content module and reads both items again, which also sets the
// button captions.
void TFrameHome::ReloadTopList() {
  if (DataModuleContent) DataModuleContent->LoadTopList();
  Refresh();
}

void TFrameHome::BtnSendLogoGlimClick() {
  if (!LogoValid) {
    ReloadTopList();
    return;
  }
  // The logo page gets the id and name, with an empty stream, before it is shown.
  if (FrameSendLogo) {
    TMemoryStream none;
    FrameSendLogo->SetLogo(false, LogoId, none, LogoName);
  }
  if (ShowPage) ShowPage(PageSendLogo);
}

void TFrameHome::LListenClick() {
  if (!DataModuleContent) return;
  // CopyInsteadOfPlay is state of the shared content module, so it is set to false before every
  // PlayRingtone call from here.
  DataModuleContent->CopyInsteadOfPlay = false;
  DataModuleContent->PlayRingtone(*MPlayerHome, RingtoneId);
}

void TFrameHome::BtnSendRingtoneGlimClick() {
  if (!RingtoneValid) {
    ReloadTopList();
    return;
  }
  if (!DataModuleContent || !FrameSendRingtone) return;
  // The home player is stopped before the send page's player opens the same ring tone.
  DataModuleContent->StopPlayer(*MPlayerHome);
  // The ring-tone page's player takes the file first; only a ring tone it could take goes there.
  if (!DataModuleContent->OpenRingtone(*FrameSendRingtone->MPlayer, RingtoneId)) return;
  // The send page gets the id and title only after its player has opened the ring tone.
  FrameSendRingtone->SelectedRingtoneId = RingtoneId;
  FrameSendRingtone->SelectedRingtoneName = RingtoneTitle;
  if (ShowPage) ShowPage(PageSendRingtone);
}

void TFrameHome::StopPlaying() {
  if (DataModuleContent) DataModuleContent->StopPlayer(*MPlayerHome);
}

void TFrameHome::ApplySkin(const TResellerCI& ci) {
  // Both buttons get the button skin and the button text colour; the link colour goes to the two
  // listen labels.
  for (TGlimButton2* b : {BtnSendLogo, BtnSendRingtone}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  SetFontColor(LListen, ci.CL_MAIN_LINK);
  SetFontColor(IListenToSelectedRingTone, ci.CL_MAIN_LINK);
  ci.ApplyPanelColors(ShapeLeftBox1, LLeftBox1, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox3, LLeftBox3, LLeftBox3b);
}
