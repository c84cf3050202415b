/*
 * Connects SMSSender's services to the dialogs and the send pages. InstallSmsSenderWindows puts
 * plain functions and small lambdas into the services. PutStoredMessageIntoPage picks the page
 * global by kind and fills it in order: free mode off, sender, receiver, text, send time, then the
 * kind's own options. Where setting a control does not run its handler, the handler is called by
 * hand so the page follows.
 */
#include "ui/messaging/smssenderwindows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include "platform/qtext.h"
#include "ui/account/formcontactproperties.h"
#include "ui/messaging/formbanner.h"
#include "ui/messaging/formsenderrors.h"
#include "ui/messaging/formsuccessmessage.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendpictmsg.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"
#include "ui/messaging/frsendsms.h"

namespace {

// An unknown kind gives null, and so does a page global that has not been created yet; either way
// the caller skips it.
TFrameSendPage* PageOfKind(const std::string& kind) {
  if (kind == "sms") return FrameSendSMS;
  if (kind == "logo") return FrameSendLogo;
  if (kind == "pictmsg") return FrameSendPictMsg;
  if (kind == "scrnsvr") return FrameSendScreenSaver;
  if (kind == "ringt") return FrameSendRingtone;
  return nullptr;
}

// "Now", or "later" at the date and time of the stored message.
void SetSendTime(TFrameSendPage& page, TDateTime when) {
  // A send date of 0 selects "now"; any other value is split into a date and a time for "later".
  if (when == 0.0) {
    page.RBNow->setChecked(true);
  } else {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(when, year, month, day);
    DecodeTime(when, hour, minute, second, msec);
    page.DtpSendDate->setDate(QDate(year, month, day));
    // Milliseconds are dropped, because the time control is set to whole seconds.
    page.DtpSendTime->setTime(QTime(hour, minute, second));
    page.RBLater->setChecked(true);
  }
  // Called by hand so the page's date and time controls follow the chosen button.
  page.RBNowLaterClick();
}

TMemoryStream CopyOf(const TMemoryStream* stream) {
  TMemoryStream copy;
  // A null or empty stream gives an empty copy; position 0 lets the page read it from the start.
  if (stream && !stream->Bytes().empty()) copy.Write(stream->Memory(), static_cast<std::int64_t>(stream->Bytes().size()));
  copy.SetPosition(0);
  return copy;
}

}  // namespace

void ShowSendErrors(const std::vector<TSendError>& errors) {
  TFormSendErrors window;
  // Each error adds one line with its name and reason before the modal window opens.
  for (const TSendError& e : errors) window.AddError(e.Name, e.Reason);
  window.ShowModal();
}

void ShowSuccessWindow(const std::string& text) {
  TFormSuccessMessage window;
  window.LSuccessMessage->setText(ToQString(text));
  window.ShowModal();
}

void PutStoredMessageIntoPage(const TStoredMessage& m) {
  TFrameSendPage* page = PageOfKind(m.Kind);
  if (!page) return;
  if (m.Kind == "sms" && FrameSendSMS->CBFree->isChecked()) {
    // A page still in free mode gives its locked choices back before the message fills it;
    // otherwise the free switch below would keep the locked ones as the choices to return to.
    FrameSendSMS->CBFree->setChecked(false);
    FrameSendSMS->CBFreeClick();
  }
  if (m.Kind == "sms") {
    (m.OtherSender ? FrameSendSMS->RBOtherSender : FrameSendSMS->RBMySelf)->setChecked(true);
    if (m.OtherSender) FrameSendSMS->EOtherSender->setText(ToQString(m.Sender));
    // Called by hand so the sender controls follow the chosen button and the typed name.
    FrameSendSMS->RBOtherSenderClick();
  }
  page->Receiver()->setText(ToQString(m.Receiver));
  // Only SMS and picture messages carry text; the other pages take their content from the options
  // below.
  if (m.Kind == "sms") FrameSendSMS->MMessage->setPlainText(ToQString(m.Text));
  if (m.Kind == "pictmsg") FrameSendPictMsg->MMessage->setPlainText(ToQString(m.Text));
  SetSendTime(*page, m.SendDate);

  // Made once before the branches; only the logo and picture-message pages use it.
  TMemoryStream picture = CopyOf(m.LogoData);
  if (m.Kind == "sms") {
    // The stored DontSplit flag drives the format box, which chooses word-wrapped parts.
    FrameSendSMS->CBFormatSMS->setChecked(m.DontSplit);
    FrameSendSMS->CBFlash->setChecked(m.Flash);
    // Setting the box does not run its handler here: the part limit follows once.
    FrameSendSMS->CBFree->setChecked(m.Free);
    if (m.Free) FrameSendSMS->CBFreeClick();
  } else if (m.Kind == "logo") {
    FrameSendLogo->SetLogo(m.OwnLogo, m.OptionId, picture, m.OptionName);
    (m.OptionType == "NGG" ? FrameSendLogo->CBGroupGraphic : FrameSendLogo->CBOperatorLogo)->setChecked(true);
  } else if (m.Kind == "pictmsg") {
    FrameSendPictMsg->SetPictMsg(m.OwnLogo, m.OptionId, picture, m.OptionName);
  } else if (m.Kind == "scrnsvr") {
    // The screen saver and ringtone pages take the stored id and name, then redraw their
    // selection.
    FrameSendScreenSaver->SelectedScreenSaverId = m.OptionId;
    FrameSendScreenSaver->SelectedScreenSaverName = m.OptionName;
    FrameSendScreenSaver->ShowSelectedScreenSaver();
  } else if (m.Kind == "ringt") {
    FrameSendRingtone->SelectedRingtoneId = m.OptionId;
    FrameSendRingtone->SelectedRingtoneName = m.OptionName;
    FrameSendRingtone->ShowSelectedRingtone();
  }
}

void InstallSmsSenderWindows(TSMSSenderServices& services) {
  services.ShowSendErrors = ShowSendErrors;
  services.ShowSuccessWindow = ShowSuccessWindow;
  services.ShowBanner = [] { return TFormBanner::ShowBanner(); };
  services.EditNewContact = EditNewContact;
  services.PutIntoSendPage = PutStoredMessageIntoPage;
  // The page is checked on each call, not at install time, so a call made while the SMS page does
  // not exist does nothing.
  services.UpdateSenderPanel = [] {
    if (FrameSendSMS) FrameSendSMS->UpdateSenderPanel();
  };
}
