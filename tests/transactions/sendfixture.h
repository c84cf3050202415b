/*
 * Prepares each send test on top of the transaction fixture. It pins the clock to Noon, shortens
 * the idle timeout and marks the customer confirmed at the peer. It then posts a customer row with
 * 1000 credits and a confirmed cell phone, and builds the address, SMS and content data modules,
 * publishing each through its global pointer. The sender's services are replaced by lambdas that
 * only record calls into the vectors and counters at the end, so tests assert on what the sender
 * asked for rather than on windows. TearDown clears each global before destroying the object it
 * points at, in reverse order of creation.
 */
#pragma once
// The transaction fixture with what a send needs besides: the SMS, address and content data
// modules, the logged-on customer (confirmed at the peer), the SMS sender, and services that
// record what the sender asked of the windows and pages.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "platform/form.h"
#include "tests/transactions/transactionfixture.h"
#include "tools/peersmscommands.h"
#include "transactions/smssender.h"

class SendFixture : public TransactionFixture {
protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    // Every send date and stored time in these tests is the constant Noon; TearDown passes nullptr
    // to undo this.
    SetNowFunction([] { return Noon; });
    // A send that times out ends with its outcome unknown: a busy machine must not get there.
    TransactionSeams().idleTimeout = 5000;
    // The peer sees the account as already confirmed, so a send is not held up by confirmation.
    // The unconfirmed-account test sets this back to false. This relies on the base fixture's peer
    // store already holding this customer.
    peer.Store().WithLock([](TPeerStore& store) { store.FindByEmail("max@example.de")->confirmed = true; });

    // The data modules load from and save to DataDir, so it has to exist before LoadCustomer and
    // the module constructors below.
    std::filesystem::create_directories(collection->DataDir);
    DataModuleCust->LoadCustomer();  // no profile yet; the shipped country table
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    // The one customer row: ID 4711 is the account that PeerAccount and WithPeerSms use at the
    // peer, and CREDITS 1000 is the balance tests subtract part prices from.
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(4711);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString("max@example.de");
    c.FieldByName("PASSWORD")->SetAsString("geheim");
    c.FieldByName("CELL_PHONE")->SetAsString("+491711111111");
    c.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(true);
    c.FieldByName("CREDITS")->SetAsInteger(1000);
    c.Post();
    // Numbers stored in national form, such as "0171 6666666" in the queue tests, are resolved
    // against these and end as +491716666666.
    DataModuleCust->CurrentHomePhoneCode = "49";
    DataModuleCust->CurrentIddPrefix = "00";
    DataModuleCust->CurrentNddPrefix = "0";

    const std::string data = collection->DataDir;
    std::filesystem::create_directories(collection->TempDir);
    // Each module is owned by its unique_ptr member while the matching global points at it;
    // TearDown resets the global before the member, so the raw pointer never outlives the object.
    addresses = std::make_unique<TDataModuleAddresses>(data, nullptr);
    DataModuleAddresses = addresses.get();
    addresses->LoadAddressBook();
    sms = std::make_unique<TDataModuleSMS>(data, nullptr);
    DataModuleSMS = sms.get();
    sms->LoadAll();
    content = std::make_unique<TDataModuleContent>(data, collection->TempDir, collection->ProgramDir, nullptr);
    DataModuleContent = content.get();
    content->LoadContent();

    sender = std::make_unique<TSMSSender>();
    SMSSender = sender.get();
    // The services are hooks the sender calls instead of showing windows or pages. Each one here
    // only records its argument or counts the call.
    TSMSSenderServices& s = sender->Services;
    s.ShowSendErrors = [this](const std::vector<TSendError>& errors) { shownErrors.push_back(errors); };
    s.ShowSuccessWindow = [this](const std::string& text) { successTexts.push_back(text); };
    // Like the banner window: shown only when the module holds the banner the service named.
    s.ShowBanner = [this] {
      // Returns false when the module holds no banner row with the id in BannerToShow. The
      // free-SMS tests then expect the success text instead of a banner.
      if (!sms->CDSBanner.Locate("BANNER_ID", Variant(sms->BannerToShow))) return false;
      ++bannersShown;
      return true;
    };
    s.UpdateCreditsDisplay = [this] { ++creditDisplays; };
    s.ShowNewVersionDialog = [this](int mode) { versionOffers.push_back(mode); };
    s.FillAddressBook = [this] { ++addressBookFills; };
    s.FillBirthdays = [this] { ++birthdayFills; };
    s.UpdateSenderPanel = [this] { ++senderPanelUpdates; };
    s.PutIntoSendPage = [this](const TStoredMessage& m) { pageMessages.push_back(m); };
    s.ShowPage = [this](int page) { pages.push_back(page); };
    // Hooked on the SMS module rather than the sender; counts queue redisplays, which the queue
    // tests require at least once.
    sms->OnQueueChanged = [this] { ++queueDisplays; };
  }

  void TearDown() override {
    // The sender goes first so nothing reaches a module already destroyed. The base TearDown runs
    // last because its SetUp ran before the modules were created.
    SMSSender = nullptr;
    sender.reset();
    DataModuleContent = nullptr;
    content.reset();
    DataModuleSMS = nullptr;
    sms.reset();
    DataModuleAddresses = nullptr;
    addresses.reset();
    SetNowFunction(nullptr);
    TransactionFixture::TearDown();
  }

  // 2024-05-10 12:00.
  static constexpr TDateTime Noon = 45422.5;

  // Appends a contact of type C with the next address book id and advances NextAddressBookId; the
  // book is not saved here.
  void AddContact(const std::string& name, const std::string& cell) {
    TClientDataSet& t = addresses->CDSAddressBook;
    t.Append();
    t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(addresses->NextAddressBookId++);
    t.FieldByName("TYPE")->SetAsString("C");
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CELL_PHONE")->SetAsString(cell);
    t.Post();
  }
  // A stored SMS to the receivers, marked for sending or not, saved.
  void Store(const std::string& receivers, const std::string& text, bool marked = false) {
    // The last row is taken as holding the highest QUEUE_ID, and the new row gets one above it, or
    // 1 on an empty queue: three calls give 1, 2, 3.
    TClientDataSet& q = sms->CDSSMSQueue;
    q.Last();
    const int id = q.IsEmpty() ? 1 : q.FieldByName("QUEUE_ID")->AsInteger() + 1;
    q.Append();
    q.FieldByName("QUEUE_ID")->SetAsInteger(id);
    q.FieldByName("SMS_SENDER")->SetAsString("+491711111111");
    q.FieldByName("RECEIVER")->SetAsString(receivers);
    q.FieldByName("SMS_TEXT")->SetAsString(text);
    q.FieldByName("SEND_OPTION")->SetAsString("sms");
    q.FieldByName("SEND")->SetAsBoolean(marked);
    q.Post();
    // Saved at once, so SavedQueue, which reloads from the file, sees the stored row.
    sms->SaveSMSData();
  }
  // The send-receivers table as the SMS page's resolution leaves it.
  void SetReceivers(const std::vector<std::pair<std::string, std::string>>& nameAndNumber) {
    // Replaces the whole table: ids restart at 1, and every row starts with ERROR_CODE -1 before
    // the send.
    TClientDataSet& r = sms->CDSSMSReceiver;
    r.EmptyDataSet();
    int id = 0;
    for (const auto& [name, number] : nameAndNumber) {
      r.Append();
      r.FieldByName("RECEIVER_ID")->SetAsInteger(++id);
      r.FieldByName("RECEIVER_NAME")->SetAsString(name);
      r.FieldByName("RECEIVER_NUMBER")->SetAsString(number);
      r.FieldByName("ERROR_CODE")->SetAsInteger(-1);
      r.Post();
    }
  }
  // Sets what the next SendSms sends: immediate, dated Noon, from the customer's own number. Free
  // marks a free SMS, which the banner tests use.
  void SetMessage(const std::string& kind, const std::string& text, bool free = false) {
    sms->Kind = kind;
    sms->Text = text;
    sms->Sender = "+491711111111";
    sms->SendNow = true;
    sms->SendDate = Noon;
    sms->Free = free;
  }
  TPeerSmsAccount PeerAccount() {
    TPeerSmsAccount account;
    // Read under the store's lock and returned as a copy, so a test can compare before and after a
    // send without holding the lock.
    peer.Store().WithLock([&](TPeerStore& store) { account = PeerSmsService(store).Account(4711); });
    return account;
  }
  // Changes the peer's SMS service state, such as banners, refused numbers or credits, under the
  // store's lock.
  void WithPeerSms(const std::function<void(TPeerSmsService&)>& change) {
    peer.Store().WithLock([&](TPeerStore& store) { change(PeerSmsService(store)); });
  }
  // The parameters of the last SEND_SMS that reached the peer.
  std::vector<std::pair<std::string, std::string>> LastSendParams() const {
    // Each match overwrites the last, so the final SEND_SMS in request order wins; the result is
    // empty when none reached the peer.
    std::vector<std::pair<std::string, std::string>> params;
    for (const TPeerRequest& r : ServiceRequests())
      if (r.command == "SEND_SMS") params = r.params;
    return params;
  }
  int SendRequests() const {
    int n = 0;
    // Counts requests that reached the peer, refused ones included, so the total can exceed the
    // number of sends carried out.
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == "SEND_SMS";
    return n;
  }
  // Reads an integer field of the current customer row. Only one row is posted, so no positioning
  // is needed.
  int Customer(const char* field) { return DataModuleCust->CDSCustomer.FieldByName(field)->AsInteger(); }

  std::unique_ptr<TDataModuleAddresses> addresses;
  std::unique_ptr<TDataModuleSMS> sms;
  std::unique_ptr<TDataModuleContent> content;
  std::unique_ptr<TSMSSender> sender;

  // One entry per ShowSendErrors call, each holding the whole list of failures of one send.
  std::vector<std::vector<TSendError>> shownErrors;
  std::vector<std::string> successTexts;
  std::vector<int> versionOffers, pages;
  std::vector<TStoredMessage> pageMessages;
  int bannersShown = 0, creditDisplays = 0, addressBookFills = 0, birthdayFills = 0, senderPanelUpdates = 0,
      queueDisplays = 0;
};
