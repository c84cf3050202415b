#pragma once
// The quick guide shown at start while the settings ask for it: twelve short pages (message ids
// 32001 to 32012) in five groups, chosen from the left column or with "Zurück" and "Weiter".
#include <QCheckBox>
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>

#include "platform/form.h"

class TGlimButton2;
class TImage;
class TResellerCI;

constexpr int FirstWelcomePage = 32001;
constexpr int LastWelcomePage = 32012;

// What one guide page shows.
struct TWelcomePage {
  int Group = 1;        // 1 open, 2 communication, 3 organisation, 4 configuration, 5 end
  int HeadlineId = 0;   // message id of the headline
  int TextId = 0;       // message id of the text
  bool MonitorPictures = false, StartPicture = false, ExitPicture = false;
  bool Navigation = false, CommunicationTabs = false, OrganisationTabs = false;
  bool Arrow = false, Arrow2 = false, Arrow3 = false;
  int ArrowLeft = 0, Arrow2Left = 0, Arrow3Left = 0;
  bool ConfCaption = false;
  int ConfPicture = 0;  // 1 to 4, 0 none
  bool BackEnabled = false, NextEnabled = false;
};
TWelcomePage WelcomePageLayout(int page, int resellerId);

class TFormWelcome : public TForm {
  Q_OBJECT
public:
  explicit TFormWelcome(QWidget* parent = nullptr);

  void ApplySkin(const TResellerCI& ci);
  void ShowPage(int page);
  int Page() const { return page_; }

  void LLeftClick(int tag);
  void BtnBackGlimClick();
  void BtnNextGlimClick();
  void BtnCloseGlimClick();

  QLabel *LStart, *LCommunication, *LOrganisation, *LConfiguration, *LExit;
  QLabel *LHeadline, *LText;
  QWidget* PButtons;
  TImage *IHeaderLeft, *IHeaderMiddle, *IHeaderRight;
  QWidget* ShapeLine;
  TImage *IStart, *IExit, *IMonitorTop, *IMonitorLeftBottom, *IConfCaption;
  std::array<TImage*, 4> IConf;
  TImage *IArrowUp, *IArrowUp2, *IArrowUp3;
  QWidget *PNavigation, *PStart, *PCommunication, *POrganisation, *PConfiguration, *PHelp;
  std::array<QLabel*, 4> CommunicationTabs;  // PSendSMS, PSendLogo, PSendPictMsg, PSendRingtone
  std::array<QLabel*, 5> OrganisationTabs;   // POrganizer, PAddressBook, PReminder, PCredits, PMyAccount
  QCheckBox* CBShow;
  TGlimButton2 *BtnBack, *BtnNext, *BtnClose;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormClose();
  void FitCategoryRow();

  int page_ = FirstWelcomePage;
  const TResellerCI* ci_ = nullptr;
  int resellerId_ = 0;
  std::uint32_t selectedColor_ = 0xA7DCF9;
  std::uint32_t normalColor_ = 0x4BB3F3;
};
