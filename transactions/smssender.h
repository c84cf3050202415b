#pragma once
// The one place where a prepared message is sent and where the outcome of a send is shown: the
// message of the SMS data module's send buffer now (SendSms), the marked stored messages of the
// queue one after the other (SendQueuedSms), and a stored message put back into its send page
// (CopySmsToEditor). Everything runs on the user-interface thread; every window is modal.
//
// The windows, pages and the main window live above this layer; they install what the sender
// uses of them in Services. Unset services are skipped (a window not installed counts as
// cancelled), so the sender runs without any user interface in tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/datetime.h"
#include "platform/stream.h"

class TDataModuleSMS;

// A receiver the service did not deliver to, as the send-errors window lists it.
struct TSendError {
  std::string Name;
  std::string Reason;
};

// The contact dialog's fields for a receiver typed as a number: the sender fills in the number,
// the dialog the rest. Birthday 0 = none; the year 9999 = year not known.
struct TNewContact {
  std::string Name;
  std::string HomePhone;
  std::string OfficePhone;
  std::string CellPhone;
  std::string EMail;
  TDateTime Birthday = 0;
};

// A stored message on its way back into the send page of its kind.
struct TStoredMessage {
  std::string Kind;  // "sms", "logo", "pictmsg", "scrnsvr", "ringt"
  bool Flash = false;  // a Flash SMS: kind "sms", with "Flash-SMS" ticked
  std::string Receiver;
  bool OtherSender = false;  // the sender is not the customer's own cell number
  std::string Sender;
  std::string Text;
  TDateTime SendDate = 0;  // 0: send now
  bool DontSplit = false;
  bool Free = false;
  bool OwnLogo = false;
  int OptionId = -1;
  const TMemoryStream* LogoData = nullptr;
  std::string OptionName;
  std::string OptionType;
};

struct TSMSSenderServices {
  // ---- Windows ---------------------------------------------------------------------------------
  // The list of failed receivers ("Sendefehler"), shown modally.
  std::function<void(const std::vector<TSendError>& errors)> ShowSendErrors;
  // The success window with the text, shown modally.
  std::function<void(const std::string& text)> ShowSuccessWindow;
  // The sponsor banner of the SMS data module's BannerToShow, shown modally; false when the
  // module holds no such banner and nothing was shown.
  std::function<bool()> ShowBanner;
  // The contact dialog in new-contact mode; its modal result (1 = confirmed, fields filled).
  std::function<int(TNewContact& contact)> EditNewContact;
  // ---- Pages and the main window ---------------------------------------------------------------
  // Fills the send page of the message's kind.
  std::function<void(const TStoredMessage& message)> PutIntoSendPage;
  // 2 SMS, 3 logo, 4 picture message, 5 screensaver, 6 ring tone.
  std::function<void(int pageId)> ShowPage;
  std::function<void()> UpdateCreditsDisplay;
  std::function<void()> UpdateSenderPanel;  // the SMS page's sender choice
  std::function<void()> FillAddressBook;    // the address-book page's list
  std::function<void()> FillBirthdays;      // the reminder page's birthdays
  // The new-version offer (mode 1: after a server action, at most once a day).
  std::function<void(int mode)> ShowNewVersionDialog;
  // The e-mail confirmation loop of the customer module; true when the account is confirmed.
  std::function<bool()> ConfirmAccount;
};

// Status id of the send and the success messages.
constexpr int MsgSmsSent = 30401;
constexpr int MsgLogoSent = 30402;
constexpr int MsgRingtoneSent = 30403;
constexpr int MsgQueueSent = 30404;
constexpr int MsgPictMsgSent = 30405;
// The notice of the stored messages that may have gone out, at log-on.
constexpr int MsgHeldMessages = 20926;

// The success message of a send buffer's kind.
int SuccessMessageId(const std::string& kind);
// The reason shown for a receiver the service did not deliver to: the message of the code, else
// the service's own text.
std::string ReceiverErrorReason(int errorCode, const std::string& serviceText);
// The error box text for exactly one failed receiver.
std::string SingleSendErrorText(const std::string& name, const std::string& reason);

class TSMSSender {
public:
  // Becomes the SMS data module's way of sending now (DataModuleSMS->SendSms), when there is one.
  TSMSSender();
  ~TSMSSender();
  TSMSSender(const TSMSSender&) = delete;
  TSMSSender& operator=(const TSMSSender&) = delete;

  // Sends the send buffer to the send-receivers table through the communication screen: true
  // when the service took it and every receiver got it. showSuccess allows the success message;
  // keepOnline keeps a dial-up line open after the transaction.
  bool SendSms(bool showSuccess, bool keepOnline);
  // Sends every marked stored message, removing each one that was sent; stops at the first that
  // was not. A message that reached some of its receivers stays with only the others. Before a
  // message's request leaves, the queue file marks it as one that may have gone out; the mark
  // goes, or the message, with the history rows of its outcome. A message found marked (its
  // outcome was lost, or the program ended meanwhile) goes again only when the user says so.
  void SendQueuedSms();
  // Puts the current queue record (already loaded into the send buffer) into its send page and
  // shows the page; false when its kind has no page (nothing was put anywhere).
  bool CopySmsToEditor();
  // The success window with the message, when the customer wants send confirmations.
  void ShowSuccessMessage(int messageId);
  // Names the logged-on profile's stored messages that may have gone out in one information box:
  // they wait in the queue, unsent by the auto-send, until the user sends or deletes them.
  // Nothing when there are none. The main window calls it once at every log-on.
  void TellHeldMessages();

  TSMSSenderServices Services;

private:
  // Unknown: the send may have gone out (the answer was lost, or the user cancelled after the
  // request had left); the user has been told.
  enum class TOutcome { NotSent, Partly, Sent, Unknown };

  TOutcome Send(bool showSuccess, bool keepOnline);
  bool ReportResult(int resultCode);
  TOutcome HandleReceivers(bool showSuccess, int successId);
  // The stored message being sent (queued_ set): marked in the file before its request leaves;
  // settled once the outcome is known, before any window and before the files are saved.
  void MarkQueued();
  void SettleQueued(TOutcome outcome);
  // A settled outcome without history rows reaches the file at once.
  void SettleQueuedAndSave(TOutcome outcome);
  // The current queue record keeps only the receivers of the send-receivers table that failed.
  void KeepFailedReceivers();
  // The user's answer for a stored message that may have gone out: true sends it again.
  bool AskSendAgain();

  bool queued_ = false;
  TBookmark queuedRow_;
};

extern TSMSSender* SMSSender;
