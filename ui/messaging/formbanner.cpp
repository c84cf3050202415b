/*
 * Shows the banner row named by the SMS data module's BannerToShow in a modal window of fixed
 * size. ShowBanner locates the row before it opens the form. FormShow locates it again, writes the
 * picture to a temporary file to load it, stamps LAST_CALL and sizes the window around the
 * picture. A 200 ms timer counts the row's WAIT_TIME down on the progress bar; closing is refused
 * until the count runs out, and then the close button replaces the bar.
 */
#include "ui/messaging/formbanner.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "data/datamodulesms.h"
#include "foundation/datacollection.h"
#include "platform/atomicfile.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/startutil.h"
#include "ui/main/picturereader.h"

namespace {

constexpr int kTick = 200;  // ms

}  // namespace

TFormBanner::TFormBanner(QWidget* owner) : TForm("TFormBanner", owner) {
  setWindowTitle(ToQString("SMS-Sponsor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  LSponsor = new TLabel(ToQString("Diese SMS wurde gesponsort von:"), this);
  LSponsor->move(12, 8);
  LSponsor->adjustSize();
  IBanner = new TLabel(this);
  IBanner->move(12, 32);
  IBanner->setCursor(Qt::PointingHandCursor);
  IBanner->installEventFilter(this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(16);
  BtnClose = new QPushButton(ToQString("Close"), this);
  BtnClose->resize(90, 25);
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  Timer1.SetInterval(kTick);
  Timer1.SetEnabled(false);
  Timer1.OnTimer = [this] { Timer1Timer(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

bool TFormBanner::LocateBanner() {
  // Without the module, or with the banner table inactive, there is no row to locate.
  if (!DataModuleSMS || !DataModuleSMS->CDSBanner.Active()) return false;
  return DataModuleSMS->CDSBanner.Locate("BANNER_ID", Variant(DataModuleSMS->BannerToShow));
}

bool TFormBanner::ShowBanner() {
  // A banner the service named but never sent: nothing to show (and nothing to wait for).
  if (!LocateBanner()) return false;
  // The form lives on the stack; ShowModal blocks until it is closed.
  TFormBanner banner;
  banner.ShowModal();
  return true;
}

std::string TFormBanner::BannerFile() { return DataCollection->DataDir + "/temp_banner.bmp"; }

void TFormBanner::FormShow() {
  TClientDataSet& banners = DataModuleSMS->CDSBanner;
  // The row is positioned again before its fields are read; the result is not checked here.
  LocateBanner();
  TimeLeft = banners.FieldByName("WAIT_TIME")->AsInteger();
  // A negative wait time is clamped to 0, so the bar's range stays valid.
  ProgressBar1->setRange(0, std::max(TimeLeft, 0));
  ProgressBar1->setValue(std::max(TimeLeft, 0));

  Link = banners.FieldByName("LINK")->AsString();
  if (!Link.empty()) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(PlainToolTip(ToQString(Link)));
  } else {
    unsetCursor();
    setToolTip(QString());
  }

  TMemoryStream picture;
  banners.FieldByName("BANNER")->SaveToStream(picture);
  const std::string bytes(picture.Bytes().begin(), picture.Bytes().end());
  QPixmap pixmap;
  // If the file cannot be written, the pixmap stays null and the window is sized as for a 0x0
  // picture.
  if (WriteFileAtomically(BannerFile(), bytes, 0600)) pixmap = QPixmap::fromImage(PictureFromFile(BannerFile()));
  IBanner->setPixmap(pixmap);
  IBanner->resize(pixmap.size());

  // LAST_CALL is written and saved each time the banner is shown, before the countdown starts.
  banners.Edit();
  banners.FieldByName("LAST_CALL")->SetAsDateTime(Now());
  banners.Post();
  DataModuleSMS->SaveBanner();

  const int w = pixmap.width();
  const int h = pixmap.height();
  // Example: a 468x60 picture gives a 492x139 window, the button at x 201, y 106, and the bar at y
  // 109, 468 wide.
  setFixedSize(w + 24, h + 79);
  BtnClose->move((w - 90) / 2 + 12, h + 46);
  ProgressBar1->setGeometry(12, h + 49, w, ProgressBar1->height());

  Timer1.SetEnabled(true);
  MayClose = false;
  BtnClose->setVisible(false);
  ProgressBar1->setVisible(true);
}

void TFormBanner::Timer1Timer() {
  TimeLeft -= Timer1.Interval();
  ProgressBar1->setValue(std::max(TimeLeft, 0));
  // Example: a WAIT_TIME of 1000 takes five ticks (800, 600, 400, 200, 0), and at 0 the window may
  // close. A WAIT_TIME of 0 or less ends on the first tick.
  if (TimeLeft >= 1) return;
  Timer1.SetEnabled(false);
  MayClose = true;
  BtnClose->setVisible(true);
  ProgressBar1->setVisible(false);
}

// Every close is refused, the title bar's too, until the timer sets MayClose.
void TFormBanner::FormCloseQuery(bool& canClose) { canClose = MayClose; }

void TFormBanner::IBannerClick() {
  if (!Link.empty()) OpenUrl(Link);
}

bool TFormBanner::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on after the click is handled, so the label still receives its own
  // release.
  if (watched == IBanner && event->type() == QEvent::MouseButtonRelease) IBannerClick();
  return TForm::eventFilter(watched, event);
}
