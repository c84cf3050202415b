#pragma once
// "SMS-Sponsor": the sponsor's picture after a free SMS that reached someone. It cannot be closed
// before the sponsor's wait time has run down; a click on the picture opens the sponsor's link.
#include <cstdint>
#include <string>

#include "platform/form.h"
#include "platform/timer.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TFormBanner : public TForm {
  Q_OBJECT
public:
  explicit TFormBanner(QWidget* owner = nullptr);

  // Makes the banner of the SMS data module's BannerToShow the current banner row; false when
  // there is none (the window is then not shown).
  static bool LocateBanner();
  // Shows the banner of BannerToShow modally, when there is one; false when there is none.
  static bool ShowBanner();

  QLabel* LSponsor;
  QLabel* IBanner;
  QProgressBar* ProgressBar1;
  QPushButton* BtnClose;
  TTimer Timer1;

  bool MayClose = false;
  std::int32_t TimeLeft = 0;  // ms
  std::string Link;

  void Timer1Timer();
  void IBannerClick();
  // Where the picture goes before it is shown: "temp_banner.bmp" in the data directory.
  static std::string BannerFile();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormShow();
  void FormCloseQuery(bool& canClose);
};
