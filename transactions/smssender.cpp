#include "transactions/smssender.h"

#include <cstdint>
#include <set>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/messageboxbackend.h"
#include "transactions/communicationscreen.h"
#include "transactions/comtasksendsms.h"

TSMSSender* SMSSender = nullptr;

namespace {

constexpr int kNotCompleted = 2;  // the screen's return when the action did not complete
constexpr int kConnectDialUp = 2;
constexpr int kDelivered = -1;
constexpr int kAfterServerAction = 1;  // mode of the new-version offer

// Results of the send and their error messages, tested in this order. 5 (confirm the account),
// 8 (the service's own text) and 0 are handled apart.
struct TResultMessage {
  int result;
  int messageId;
};
constexpr TResultMessage kResultMessages[] = {
    {86, 11001},   // not enough credits
    {87, 11009},   // not enough free SMS
    {70, 11041},   // sender number not confirmed
    {71, 11042},   // sender number differs from the confirmed one
    {24, 10631},   // partner log-in no longer valid
    {25, 10632},   // partner authorisation server unreachable
    {104, 11621},  // logo no longer in the catalogue
    {107, 11622},  // ring tone no longer in the catalogue
    {ResultOutcomeUnknown, MsgOutcomeUnknown},
};
constexpr int kAccountNotConfirmed = 5;
constexpr int kSenderNotConfirmed = 70;

// Reasons of the per-receiver error codes.
constexpr TResultMessage kReceiverReasons[] = {
    {80, 11021}, {81, 11022}, {88, 11023}, {82, 11024}, {83, 11025}, {84, 11026}, {105, 11610},
};
constexpr int kDidNotReceive = 11027;  // "konnte die SMS nicht empfangen."
// The question for a stored message that may have gone out, and how much of a message's text the
// question and the notice of those held (MsgHeldMessages) name.
constexpr int MsgMayHaveGoneOut = 20925;
constexpr std::size_t kNamedTextLength = 40;

// Pages of the send pages by kind.
struct TKindPage {
  const char* kind;
  int page;
};
constexpr TKindPage kSendPages[] = {{"sms", 2}, {"logo", 3}, {"pictmsg", 4}, {"scrnsvr", 5}, {"ringt", 6}};
// A Flash SMS goes back into the SMS page, with its box ticked.
constexpr char kFlashKind[] = "flash";

template <typename F, typename... A>
void Call(const F& service, A&&... args) {
  if (service) service(std::forward<A>(args)...);
}

// The stored-message count and the organizer's queue folder follow the queue.
void QueueChanged() {
  Call(DataModuleSMS->OnQueueChanged);
  Call(DataModuleSMS->OnRefreshFolder, FolderKindQueue);
}

// The delivered receiver, typed as a number, becomes a new contact when the user confirms the
// contact dialog. True when one was added.
bool OfferNewContact(TSMSSenderServices& services, const std::string& number) {
  if (!services.EditNewContact) return false;
  TNewContact contact;
  contact.CellPhone = number;
  if (services.EditNewContact(contact) != 1) return false;
  TDataModuleAddresses& addresses = *DataModuleAddresses;
  TClientDataSet& book = addresses.CDSAddressBook;
  book.Append();
  book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(addresses.NextAddressBookId++);
  book.FieldByName("NAME")->SetAsString(contact.Name);
  book.FieldByName("TYPE")->SetAsString("C");
  book.FieldByName("EMAIL_ADDRESS")->SetAsString(contact.EMail);
  book.FieldByName("HOME_PHONE")->SetAsString(contact.HomePhone);
  book.FieldByName("WORK_PHONE")->SetAsString(contact.OfficePhone);
  book.FieldByName("CELL_PHONE")->SetAsString(contact.CellPhone);
  if (contact.Birthday == 0)
    book.FieldByName("BIRTHDAY")->Clear();
  else
    book.FieldByName("BIRTHDAY")->SetAsDateTime(contact.Birthday);
  book.Post();
  return true;
}

// The current stored message as the user is told of it: the start of its text (or its item's
// name) in quotes, and its receivers.
std::string StoredMessageName(TClientDataSet& queue) {
  std::string what = queue.FieldByName("SMS_TEXT")->AsString();
  if (what.empty()) what = queue.FieldByName("OPTION_NAME")->AsString();
  if (what.size() > kNamedTextLength) what = what.substr(0, kNamedTextLength) + "...";
  return "\"" + what + "\" an " + queue.FieldByName("RECEIVER")->AsString();
}

}  // namespace

int SuccessMessageId(const std::string& kind) {
  if (kind == "logo") return MsgLogoSent;
  if (kind == "pictmsg") return MsgPictMsgSent;
  if (kind == "ringt") return MsgRingtoneSent;
  return MsgSmsSent;
}

std::string ReceiverErrorReason(int errorCode, const std::string& serviceText) {
  for (const TResultMessage& r : kReceiverReasons)
    if (r.result == errorCode) return LoadStr(r.messageId);
  return serviceText;
}

std::string SingleSendErrorText(const std::string& name, const std::string& reason) {
  return name + " " + LoadStr(kDidNotReceive) + "  " + reason;
}

TSMSSender::TSMSSender() {
  if (DataModuleSMS)
    DataModuleSMS->SendSms = [this](bool showSuccess, bool keepOnline) { return SendSms(showSuccess, keepOnline); };
}

TSMSSender::~TSMSSender() {
  if (DataModuleSMS) DataModuleSMS->SendSms = nullptr;
  if (SMSSender == this) SMSSender = nullptr;
}

bool TSMSSender::SendSms(bool showSuccess, bool keepOnline) { return Send(showSuccess, keepOnline) == TOutcome::Sent; }

TSMSSender::TOutcome TSMSSender::Send(bool showSuccess, bool keepOnline) {
  const int successId = SuccessMessageId(DataModuleSMS->Kind);
  for (;;) {
    MarkQueued();
    if (CommunicationScreen->Execute(StatusSendSms, keepOnline) == kNotCompleted) {
      // Cancelled after the send went out (the screen has told the user): it may have been sent.
      if (CommunicationScreen->CancelledAfterSending) return TOutcome::Unknown;
      SettleQueuedAndSave(TOutcome::NotSent);
      return TOutcome::NotSent;
    }
    const int result = CommunicationScreen->ResultCode;
    if (result == ResultOutcomeUnknown) {
      ReportResult(result);
      return TOutcome::Unknown;
    }
    if (result == 0) return HandleReceivers(showSuccess, successId);
    // The service refused: nothing went out.
    SettleQueuedAndSave(TOutcome::NotSent);
    if (result == kAccountNotConfirmed) {
      if (Services.ConfirmAccount && Services.ConfirmAccount()) continue;
      return TOutcome::NotSent;
    }
    ReportResult(result);
    return TOutcome::NotSent;
  }
}

bool TSMSSender::ReportResult(int resultCode) {
  for (const TResultMessage& r : kResultMessages) {
    if (r.result != resultCode) continue;
    MsgBox->Error(r.messageId);
    if (resultCode == kSenderNotConfirmed) {
      TClientDataSet& customer = DataModuleCust->CDSCustomer;
      customer.Edit();
      customer.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(false);
      customer.Post();
      DataModuleCust->SaveCustomer();
      Call(Services.UpdateSenderPanel);
    }
    return false;
  }
  if (resultCode == ResultCustomError)
    MsgBox->ErrorText(DataModuleSMS->CustomErrorText);
  else
    MsgBox->Error(UnexpectedResultMessage(resultCode));
  return false;
}

TSMSSender::TOutcome TSMSSender::HandleReceivers(bool showSuccess, int successId) {
  TDataModuleSMS& sms = *DataModuleSMS;
  std::vector<TSendError> errors;
  // Delivered receivers (name, number), offered as new contacts once the history is saved.
  std::vector<std::pair<std::string, std::string>> delivered;
  bool bannerDue = false;
  TClientDataSet& receivers = sms.CDSSMSReceiver;
  for (receivers.First(); !receivers.Eof(); receivers.Next()) {
    const std::string name = receivers.FieldByName("RECEIVER_NAME")->AsString();
    const int code = receivers.FieldByName("ERROR_CODE")->AsInteger();
    if (code != kDelivered) {
      // Each receiver gets its own reason, never the one before it.
      errors.push_back({name, ReceiverErrorReason(code, receivers.FieldByName("ERROR_MSG")->AsString())});
      continue;
    }
    delivered.emplace_back(name, receivers.FieldByName("RECEIVER_NUMBER")->AsString());
    if (sms.Free) bannerDue = true;
    sms.AddSentToHistory();
  }
  TOutcome outcome = errors.empty() ? TOutcome::Sent : delivered.empty() ? TOutcome::NotSent : TOutcome::Partly;

  // What the service carried out reaches the files before any window opens: a program ended
  // in one of them must find the send in the history, and the stored message settled with it.
  SettleQueued(outcome);
  sms.SaveSMSData();
  Call(sms.OnRefreshFolder, FolderKindSent);

  bool contactAdded = false;
  for (const auto& [name, number] : delivered)
    if (!DataModuleAddresses->LocateByName(name) && OfferNewContact(Services, number)) contactAdded = true;
  DataModuleAddresses->SaveAddressBook();
  if (contactAdded) {
    Call(Services.FillAddressBook);
    Call(Services.FillBirthdays);
  }

  // A free SMS whose banner never arrived still gets its confirmation.
  const bool bannerShown = bannerDue && Services.ShowBanner && Services.ShowBanner();

  if (errors.empty()) {
    if (!bannerShown && showSuccess) ShowSuccessMessage(successId);
  } else if (errors.size() == 1) {
    MsgBox->ErrorText(SingleSendErrorText(errors[0].Name, errors[0].Reason));
  } else {
    Call(Services.ShowSendErrors, errors);
  }

  Call(Services.ShowNewVersionDialog, kAfterServerAction);
  Call(Services.UpdateCreditsDisplay);
  return outcome;
}

void TSMSSender::MarkQueued() {
  if (!queued_) return;
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  if (!queue.BookmarkValid(queuedRow_)) throw Exception("Die gelagerte Nachricht ist nicht mehr vorhanden.");
  queue.GotoBookmark(queuedRow_);
  DataModuleSMS->MarkMayHaveGoneOut();
}

void TSMSSender::SettleQueued(TOutcome outcome) {
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  if (!queued_ || outcome == TOutcome::Unknown || !queue.BookmarkValid(queuedRow_)) return;
  queue.GotoBookmark(queuedRow_);
  if (outcome == TOutcome::Sent) {
    queue.Delete();
    queued_ = false;
    return;
  }
  // The receivers it reached are in the history and paid for: the stored message keeps only the
  // others, so that sending it again reaches nobody twice.
  if (outcome == TOutcome::Partly) KeepFailedReceivers();
  DataModuleSMS->ClearMayHaveGoneOut();
}

void TSMSSender::SettleQueuedAndSave(TOutcome outcome) {
  if (!queued_) return;
  SettleQueued(outcome);
  DataModuleSMS->SaveSMSData();
}

bool TSMSSender::AskSendAgain() {
  const std::string named = StoredMessageName(DataModuleSMS->CDSSMSQueue);
  return MsgBox && MsgBox->QuestionText(ReplaceAll(LoadStr(MsgMayHaveGoneOut), "%s", named)) == IDYES;
}

void TSMSSender::TellHeldMessages() {
  if (!DataModuleSMS || !MsgBox) return;
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  if (!queue.Active()) return;
  TField* mark = queue.FieldByName("MAY_HAVE_GONE_OUT");
  std::string held;
  for (queue.First(); !queue.Eof(); queue.Next())
    if (mark->AsBoolean()) held += (held.empty() ? "" : "\n") + StoredMessageName(queue);
  if (!held.empty()) MsgBox->InfoText(ReplaceAll(LoadStr(MsgHeldMessages), "%s", held));
}

void TSMSSender::SendQueuedSms() {
  TDataModuleSMS& sms = *DataModuleSMS;
  TClientDataSet& queue = sms.CDSSMSQueue;
  TField* send = queue.FieldByName("SEND");
  bool sentAny = false;
  // Marked messages the user chose to keep: they stay in the queue, unsent.
  std::set<std::uint64_t> kept;
  for (;;) {
    // Every message sent has left the queue: the next one to send is the first marked one left.
    queue.First();
    while (!queue.Eof() && (!send->AsBoolean() || kept.count(queue.GetBookmark().Serial))) queue.Next();
    if (queue.Eof()) break;
    if (sms.MayHaveGoneOut() && !AskSendAgain()) {
      kept.insert(queue.GetBookmark().Serial);
      continue;
    }
    sms.LoadQueuedMessage();
    TReceiverList receivers;
    TDataModuleAddresses::ParseReceiverList(queue.FieldByName("RECEIVER")->AsString(), receivers);
    if (!sms.FillReceivers(receivers)) {
      // The message leaves the queue only when its page took it.
      if (CopySmsToEditor()) queue.Delete();
      // What was sent before this message has left the queue: that must reach the file too.
      sms.SaveSMSData();
      QueueChanged();
      return;
    }
    queued_ = true;
    queuedRow_ = queue.GetBookmark();
    TOutcome outcome = TOutcome::NotSent;
    try {
      outcome = Send(false, true);
    } catch (...) {
      queued_ = false;
      throw;
    }
    queued_ = false;
    if (outcome != TOutcome::Sent) {
      // Settled and saved with its history rows; one whose outcome is not known stays marked.
      QueueChanged();
      return;
    }
    sentAny = true;
  }
  sms.SaveSMSData();
  QueueChanged();
  if (AppParam->iConnectType == kConnectDialUp && AppParam->bConnectModemHangUp) CommunicationScreen->HangUp();
  // Marks that named no stored message any more send nothing, and messages kept for the user
  // were not sent: there is no success to report.
  if (sentAny && kept.empty()) ShowSuccessMessage(MsgQueueSent);
}

void TSMSSender::KeepFailedReceivers() {
  TClientDataSet& receivers = DataModuleSMS->CDSSMSReceiver;
  std::string failed;
  for (receivers.First(); !receivers.Eof(); receivers.Next()) {
    if (receivers.FieldByName("ERROR_CODE")->AsInteger() == kDelivered) continue;
    // A contact (also a list's member) stays by name, for the name in the text; a number typed
    // stays as the number the send went to.
    const std::string name = receivers.FieldByName("RECEIVER_NAME")->AsString();
    const bool contact = DataModuleAddresses->LocateContactByName(name);
    failed += (failed.empty() ? "" : "; ") + (contact ? name : receivers.FieldByName("RECEIVER_NUMBER")->AsString());
  }
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  queue.Edit();
  queue.FieldByName("RECEIVER")->SetAsString(failed);
  queue.Post();
}

bool TSMSSender::CopySmsToEditor() {
  TDataModuleSMS& sms = *DataModuleSMS;
  TClientDataSet& queue = sms.CDSSMSQueue;
  if (queue.IsEmpty()) return false;
  const bool flash = sms.Kind == kFlashKind;
  const std::string kind = flash ? std::string("sms") : sms.Kind;
  int page = 0;
  for (const TKindPage& p : kSendPages)
    if (kind == p.kind) page = p.page;
  if (page == 0) return false;

  TStoredMessage message;
  message.Kind = kind;
  message.Flash = flash;
  message.Receiver = queue.FieldByName("RECEIVER")->AsString();
  message.Sender = queue.FieldByName("SMS_SENDER")->AsString();
  message.OtherSender = message.Sender != DataModuleCust->CDSCustomer.FieldByName("CELL_PHONE")->AsString();
  message.Text = queue.FieldByName("SMS_TEXT")->AsString();
  message.SendDate = queue.FieldByName("SEND_DATE")->AsDateTime();
  message.DontSplit = queue.FieldByName("DONT_SPLIT")->AsBoolean();
  message.Free = queue.FieldByName("FREE")->AsBoolean();
  message.OwnLogo = sms.OwnLogo;
  message.OptionId = sms.OptionId;
  message.LogoData = &sms.LogoData;
  message.OptionName = sms.OptionName;
  message.OptionType = sms.OptionType;
  Call(Services.PutIntoSendPage, message);
  Call(Services.ShowPage, page);
  return true;
}

void TSMSSender::ShowSuccessMessage(int messageId) {
  if (!DataModuleCust->CDSCustomer.FieldByName("UI_SHOW_SEND_CONFIRMATION")->AsBoolean()) return;
  Call(Services.ShowSuccessWindow, LoadStr(messageId));
}
