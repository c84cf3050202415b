#include "ui/account/accountpages.h"

#include "ui/account/frmyaccount.h"
#include "ui/main/formquorvel.h"
#include "ui/main/navigation.h"

void InstallAccountPages() {
  TStartupDialogs& seams = StartupDialogs();
  seams.CreatePage = [next = seams.CreatePage](int page, QWidget* window) -> QWidget* {
    if (page == PageMyAccount) {
      auto* frame = new TFrameMyAccount(window);
      FrameMyAccount = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameMyAccount = nullptr; });
      return frame;
    }
    return next ? next(page, window) : nullptr;
  };
  seams.SkinPage = [next = seams.SkinPage](int page, QWidget* frame, const TResellerCI& ci) {
    if (page == PageMyAccount && FrameMyAccount) return FrameMyAccount->UpdateCaptions(ci);
    if (next) next(page, frame, ci);
  };
  seams.PageShown = [next = seams.PageShown](int page) {
    if (page == PageMyAccount && FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
    if (next) next(page);
  };
  seams.RefreshPages = [next = seams.RefreshPages] {
    if (next) next();
    if (FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
  };
}
