#pragma once
// The home page: the narrow column left of the start page with the logo and the ring tone of the
// day from the content top list. The ring tone can be listened to; either item is sent through
// its send page; when the list holds no item of today, the button downloads the list again.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class TClickLabel;
class TGlimButton2;
class TImage;
class TMediaPlayer;
class TResellerCI;
class TShape;

class TFrameHome : public QWidget {
  Q_OBJECT
public:
  explicit TFrameHome(QWidget* parent = nullptr);
  ~TFrameHome() override;

  TShape* ShapeLeftBox1;
  QLabel* LLeftBox1;  // "Logo des Tages"
  TShape* Shape1;     // the frame around the logo
  QLabel* ImageLogoOnCellPhone;
  QLabel* LLogoNotLoaded;
  TGlimButton2* BtnSendLogo;
  TShape* ShapeLeftBox3;
  QLabel* LLeftBox3;   // "Klingelton"
  QLabel* LLeftBox3b;  // "des Tages"
  QLabel* LSelectedRingTone;
  TClickLabel* IListenToSelectedRingTone;
  TClickLabel* LListen;  // "anhören"
  TGlimButton2* BtnSendRingtone;
  std::unique_ptr<TMediaPlayer> MPlayerHome;

  bool LogoValid = false;
  bool RingtoneValid = false;
  int LogoId = -1;
  int RingtoneId = -1;
  std::string LogoName;
  std::string RingtoneTitle;
  // The main window's page switch.
  std::function<void(int page)> ShowPage;

  // Reads the two items of the day again; nothing while the content tables are not open.
  void Refresh();
  void StopPlaying();
  void ApplySkin(const TResellerCI& ci);

  void BtnSendLogoGlimClick();
  void BtnSendRingtoneGlimClick();
  void LListenClick();

private:
  void ReloadTopList();
};

extern TFrameHome* FrameHome;
