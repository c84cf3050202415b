#include "ui/account/accountpages.h"

#include "transactions/smssender.h"
#include "ui/account/formsettings.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/frmyaccount.h"
#include "ui/main/formquorvel.h"
#include "ui/main/navigation.h"

void InstallAccountPages() {
  TStartupDialogs& seams = StartupDialogs();
  if (!seams.Settings) seams.Settings = [] { return TFormSettings::Run(); };
  seams.CreatePage = [next = seams.CreatePage](int page, QWidget* window) -> QWidget* {
    if (page == PageMyAccount) {
      auto* frame = new TFrameMyAccount(window);
      FrameMyAccount = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameMyAccount = nullptr; });
      return frame;
    }
    if (page == PageAddressBook) {
      auto* frame = new TFrameAddressBook(window);
      FrameAddressBook = frame;
      QObject::connect(frame, &QObject::destroyed, [] { FrameAddressBook = nullptr; });
      frame->OnShowPage = [](int shown) {
        if (FormQuorvel) FormQuorvel->ShowPage(shown);
      };
      // The SMS sender adds a typed receiver to the address book.
      if (SMSSender)
        SMSSender->Services.FillAddressBook = [] {
          if (FrameAddressBook) FrameAddressBook->FillList();
        };
      return frame;
    }
    return next ? next(page, window) : nullptr;
  };
  seams.SkinPage = [next = seams.SkinPage](int page, QWidget* frame, const TResellerCI& ci) {
    if (page == PageMyAccount && FrameMyAccount) return FrameMyAccount->UpdateCaptions(ci);
    if (page == PageAddressBook && FrameAddressBook) return FrameAddressBook->ApplySkin(ci);
    if (next) next(page, frame, ci);
  };
  seams.PageShown = [next = seams.PageShown](int page) {
    if (page == PageMyAccount && FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
    // Each showing of the address book looks whether its backup is overdue.
    if (page == PageAddressBook && FrameAddressBook) FrameAddressBook->AskForBackup();
    if (next) next(page);
  };
  seams.RefreshPages = [next = seams.RefreshPages] {
    if (next) next();
    if (FrameMyAccount) FrameMyAccount->UpdateConfirmCellPhoneButton();
    if (FrameAddressBook) FrameAddressBook->RefreshList();
  };
}
