#pragma once
// Everything about the messages of the logged-on user: the history of sent and received messages
// with its folder tree, the queue of stored ("gelagerte") messages, text templates and the
// statement of credit changes, plus the discounts and sponsor banners the service sends for
// everybody. It also holds the message being sent: the send buffers a send page fills and the
// send-receivers table the send transaction reads and answers into.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "platform/clientdataset.h"
#include "platform/datetime.h"
#include "platform/stream.h"

class TDataModuleCust;
class TDateTimePickerControl;

// The character a text holds where each receiver's name goes (216, "Ø" in code page 1252).
constexpr char NamePlaceholder = '\xD8';

// Folder kinds of the organizer: the stored and the sent messages.
constexpr int FolderKindQueue = 3;
constexpr int FolderKindSent = 4;

class TDataModuleSMS {
public:
  // Paths below DataCollection's data directory; callbacks registered with DataModuleCust.
  TDataModuleSMS();
  // The given directory and customer module (null: no callbacks).
  TDataModuleSMS(const std::string& dataDir, TDataModuleCust* customers);
  ~TDataModuleSMS();
  TDataModuleSMS(const TDataModuleSMS&) = delete;
  TDataModuleSMS& operator=(const TDataModuleSMS&) = delete;

  // ---- Tables ----------------------------------------------------------------------------------
  // Per user (filtered "CUSTOMER_ID = %d", CUSTOMER_ID set on insert): history, queue, folder
  // tree, templates, credit changes. Shared: discounts, banners.
  TClientDataSet CDSSMSHistory{"CDSSMSHistory"};
  TClientDataSet CDSSMSQueue{"CDSSMSQueue"};
  TClientDataSet CDSTree{"CDSTree"};
  TClientDataSet CDSTemplates{"CDSTemplates"};
  TClientDataSet CDSCreditChanges{"CDSCreditChanges"};
  TClientDataSet CDSDiscounts{"CDSDiscounts"};
  TClientDataSet CDSBanner{"CDSBanner"};
  // In memory only: the receivers of the message being sent, filled by FillReceivers and
  // answered into by the send transaction (ERROR_CODE -1 = delivered).
  TClientDataSet CDSSMSReceiver{"CDSSMSReceiver"};

  std::string HistoryPath, QueuePath, TreePath, DiscountsPath, BannerPath, TemplatesPath, CreditChangesPath;

  // ---- Send buffers: the message being sent ----------------------------------------------------
  std::string Kind = "sms";  // "sms", "text", "flash", "logo", "pictmsg", "ringt", "scrnsvr"
  int OptionId = -1;         // catalogue item; also the content id the content download asks for
  std::string OptionName;
  std::string OptionType;    // "NOL" operator logo, "NGG" group graphic, else empty
  bool OwnLogo = false;
  TMemoryStream LogoData;    // the user's own picture
  std::string Text;
  std::string Sender;
  TDateTime SendDate = 0;
  bool DontSplit = false;
  bool Free = false;
  bool SendNow = true;
  bool PublicLogo = false;

  int CurrentCustomerId = -1;

  // ---- Members the transactions read and write -------------------------------------------------
  std::string PaymentOption;  // "<cc2>", "<paybox>", "<welcome>", "<0190-...>"
  std::string CreditCode, CcType, CcNumber, CcOwner;
  std::int32_t CcExpMonth = 0, CcExpYear = 0;
  std::int32_t BuyCreditsAmount = 0;
  std::string PayboxNumber;
  std::int32_t PayboxAmount = 0;
  std::string PremiumNumber5E, PremiumNumber20E;
  std::int32_t CreditChangesYearMonth = -1;  // year x 100 + month; -1: the month of registration
  int BannerToShow = -1;
  std::string CustomErrorText;  // the server's own text of the last refused send
  std::array<std::string, 5> FriendNames, FriendEmails;

  // ---- Hooks of the layers above ---------------------------------------------------------------
  // The SMS sender's send of the buffers now (show the success message, keep a dial-up line);
  // true when every receiver got the message. Unset: nothing is sent.
  std::function<bool(bool showSuccess, bool keepOnline)> SendSms;
  // The main window's count of stored messages.
  std::function<void()> OnQueueChanged;
  // The organizer re-reads its list when it shows a folder of that kind.
  std::function<void(int folderKind)> OnRefreshFolder;

  // ---- Operations ------------------------------------------------------------------------------
  // Loads (or takes over from an older version) the seven files in the order history, queue,
  // tree, discounts, banner, templates, credit changes; creates the send-receivers table empty;
  // saves all but the banners.
  void LoadAll();
  // History, queue, tree and templates, in that order.
  void SaveSMSData();
  void SaveDiscounts();
  void SaveBanner();
  void SaveCreditChanges();

  // Refills the visible folder tree with the distinct TREE values of the visible history. Not
  // saved.
  void RebuildFolderTree();
  // True when a visible tree record has exactly this path; it is then current.
  bool FolderExists(const std::string& path);

  // Checks the message a send page hands over and fills the buffers and the send-receivers
  // table; false (after a message) when it must not go. The date of the date picker and the time
  // of the time picker make the send date unless sendNow.
  bool PrepareSend(const std::string& kind, TEditControl& receiverField, bool free, const std::string& text,
                   const TDateTimePickerControl& timePicker, const TDateTimePickerControl& datePicker,
                   bool sendNow, const std::string& sender);
  // After PrepareSend: the store box ticked stores the buffers in the queue, calls done(0), lets
  // the main window count the queue and shows the information messageId; otherwise sends now
  // through SendSms and calls done(0) when that succeeded.
  void StoreOrSend(bool store, int messageId, const std::function<void(int)>& done);
  // Appends the buffers to the queue with the next QUEUE_ID, saves, refreshes the organizer.
  void StoreInQueue();
  // Enters the send to the current send-receivers row into the history (not saved).
  void AddSentToHistory();
  // "all", or QUEUE_IDs each followed by ",": sets SEND on those visible queue records and clears
  // it on the others.
  void MarkQueueForSending(const std::string& ids);
  // Copies the current queue record into the buffers.
  void LoadQueuedMessage();
  // The current queue record's send may go out, or may have gone out, without its outcome being
  // known here yet: marked (MAY_HAVE_GONE_OUT) and written to the queue file before the request
  // leaves. A save that fails takes the mark back and raises: the message must not go then.
  void MarkMayHaveGoneOut();
  // The outcome of the current queue record's send is known: the mark goes (not saved; it
  // reaches the file with the history rows the send produced).
  void ClearMayHaveGoneOut();
  // True when the current queue record is marked: it may have gone out already.
  bool MayHaveGoneOut();
  // The QUEUE_IDs of the visible queue records that are not marked, each followed by ",".
  std::string AutoSendQueueIds();
  // Enables the pickers exactly when "later" is chosen; then a picked time before now becomes now.
  void UpdateSendTimeControls(TDateTimePickerControl& datePicker, TDateTimePickerControl& timePicker, bool later);
  // Overwrites the card of a purchase (type, number, owner, expiry) before its memory goes back,
  // so that no copy stays readable.
  void ClearCardData();
  // Expands the receivers into the send-receivers table (the address module's work).
  bool FillReceivers(TReceiverList& receivers);

private:
  void DefineTables();
  void CustomerSelected(int customerId);
  void CustomerRemoved(int customerId);
};

extern TDataModuleSMS* DataModuleSMS;
