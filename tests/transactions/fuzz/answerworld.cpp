/*
 * Builds an in-process program state on a scratch folder and drives service answers through it.
 * The constructor points the registry and user config at subfolders, creates each module,
 * publishes it through its global pointer and stores one customer record as the logged-on profile.
 * Prepare sets the local state a status id's request and answer need. Feed then builds that
 * status's transaction, fills its request and hands the body to the transaction as its HTTP
 * answer. ParseAnswerCase and FormatAnswerCase read and write the case text, and CodeAnswerText
 * codes a plain body by its labels. The destructor clears globals and frees objects in reverse
 * order of creation.
 */
#include "tests/transactions/fuzz/answerworld.h"

#include <charconv>
#include <filesystem>
#include <vector>

#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "data/datamodulecontent.h"
#include "data/datamodulecust.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionencryption.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/datetime.h"
#include "platform/registry.h"
#include "protocol/csdatastring.h"
#include "protocol/encodingconverter.h"
#include "protocol/huffman8bit.h"
#include "protocol/kvcrypt8bit.h"
#include "transactions/comtask.h"
#include "transactions/comtaskfactory.h"
#include "transactions/comtasksendsms.h"
#include "transactions/update.h"

namespace {

// Status ids that Prepare or Feed treat specially; any other id takes Prepare's default branch and
// Feed's plain path.
constexpr int kLatestVersion = 50416;
constexpr int kLatestVersionWithInstructions = 50418;
constexpr int kDownloadCustomer = 50412;
constexpr int kValidateCity = 50415;
constexpr int kSaveAddressBook = 50442;
constexpr int kLoadCreditChanges = 50454;
constexpr int kBuyCreditsByCard = 50455;
constexpr int kBuyCreditsByPaybox = 50456;
constexpr int kWelcomeCredits = 50457;
constexpr int kSetReminder = 50461;
constexpr int kConfirmCellPhone = 50438;
// The first logo category of the peer's demo catalogue.
constexpr int kLogoCategory = 11;

// The global is nulled before the object is destroyed, so during its destruction the global no
// longer points at it.
template <typename T>
void Release(T*& global, std::unique_ptr<T>& object) {
  global = nullptr;
  object.reset();
}

}  // namespace

// Inverse of ParseAnswerCase: StatusId 12, Plain true, ContentEncoding "base64", Body "xy" give
// "12 plain\nbase64\nxy"; the body gets no terminator and may itself hold newlines.
std::string FormatAnswerCase(const TAnswerCase& answer) {
  return std::to_string(answer.StatusId) + (answer.Plain ? " plain\n" : " wire\n") + answer.ContentEncoding + "\n" +
         answer.Body;
}

// Needs two newlines; everything after the second one is the body. "12 wire\n\nxyz" gives StatusId
// 12, Plain false, an empty ContentEncoding and Body "xyz".
bool ParseAnswerCase(std::string_view bytes, TAnswerCase& answer) {
  const std::size_t first = bytes.find('\n');
  if (first == std::string_view::npos) return false;
  const std::size_t second = bytes.find('\n', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view head = bytes.substr(0, first);
  const std::size_t blank = head.find(' ');
  if (blank == std::string_view::npos) return false;
  // Everything after the first blank must be exactly the mode, so "12 wire x" is refused.
  const std::string_view mode = head.substr(blank + 1);
  if (mode != "wire" && mode != "plain") return false;
  // The number must fill all bytes before the blank: "12x wire" fails here, although StatusId may
  // already hold 12 when false is returned.
  const auto [end, error] = std::from_chars(head.data(), head.data() + blank, answer.StatusId);
  if (error != std::errc() || end != head.data() + blank) return false;
  answer.Plain = mode == "plain";
  answer.ContentEncoding = std::string(bytes.substr(first + 1, second - first - 1));
  answer.Body = std::string(bytes.substr(second + 1));
  return true;
}

// Labels apply left to right, each to the previous output: "kv-compress-v2,kv-encrypt-v2,base64"
// compresses, then enciphers with crypt, then Base64-encodes.
std::string CodeAnswerText(const std::string& text, const std::string& contentEncoding, const TKvCrypt8Bit& crypt) {
  std::string data = text;
  for (const std::string& label : SplitString(contentEncoding, ',', true, 0)) {
    if (label == "kv-compress-v2") {
      data = THuffman8Bit::Compress(data);
    } else if (label == "kv-encrypt-v2") {
      data = crypt.Cipher.EncryptString(data);
    } else if (label == "base64") {
      std::string encoded;
      EncodingConverter::Base64Encode(data, encoded);
      data.swap(encoded);
    }
  }
  return data;
}

// The directories are made and set before any module exists, and Cust is created before the
// modules that take Cust.get().
TAnswerWorld::TAnswerWorld(const std::string& dir) {
  std::filesystem::create_directories(dir + "/machine");
  std::filesystem::create_directories(dir + "/config");
  SetRegistryMachineDirectory(dir + "/machine");
  SetUserConfigDirectory(dir + "/config");
  Collection = std::make_unique<TDataCollection>(dir);
  DataCollection = Collection.get();
  Encryption = std::make_unique<TDataCollectionEncryption>();
  // Encryption gets the fixed session key, so Crypt() codes plain bodies under the same key the
  // seeds use.
  Encryption->KvCrypt.SetSessionKey(AnswerSessionKey);
  DataCollectionEncryption = Encryption.get();
  Settings = std::make_unique<TAppParam>(dir + "/quorvel");
  AppParam = Settings.get();
  Boxes = std::make_unique<TMsgBox>(1, 3, 2, 4);
  MsgBox = Boxes.get();
  Reseller = std::make_unique<TDataCollectionReseller>();
  DataCollectionReseller = Reseller.get();

  // Reference into Collection, which stays alive for as long as the modules that are handed this
  // path.
  const std::string& data = Collection->DataDir;
  Cust = std::make_unique<TDataModuleCust>(data);
  DataModuleCust = Cust.get();
  // The record is appended to the loaded table and saved, so the customer file on disk holds
  // profile 4711.
  Cust->LoadCustomer();
  TClientDataSet& c = Cust->CDSCustomer;
  c.Append();
  c.FieldByName("CUSTOMER_ID")->SetAsInteger(4711);
  c.FieldByName("EMAIL_ADDRESS")->SetAsString("max@example.de");
  c.FieldByName("PASSWORD")->SetAsString("geheim");
  c.FieldByName("FIRST_NAME")->SetAsString("Max");
  c.FieldByName("CELL_PHONE")->SetAsString("+491711111111");
  c.FieldByName("CREDITS")->SetAsInteger(1000);
  c.Post();
  Cust->SaveCustomer();
  // The current customer, id and login fields all name the record just posted.
  Cust->SetCurrentCustomer("max@example.de");
  Cust->CurrentCustomerId = 4711;
  Cust->ConfirmationCode = "ABC12-DEF34-GHI56-JKL78-MNO90";
  Cust->LoginEmail = Cust->OldEmail = "max@example.de";
  Cust->LoginPassword = Cust->OldPassword = "geheim";

  Sms = std::make_unique<TDataModuleSMS>(data, Cust.get());
  DataModuleSMS = Sms.get();
  Sms->LoadAll();
  Addresses = std::make_unique<TDataModuleAddresses>(data, Cust.get());
  DataModuleAddresses = Addresses.get();
  Addresses->LoadAddressBook();
  Reminder = std::make_unique<TDataModuleReminder>(data, Cust.get());
  DataModuleReminder = Reminder.get();
  Reminder->LoadReminders();
  // Content gets the collection's temp and program folders and a null last argument.
  Content = std::make_unique<TDataModuleContent>(data, Collection->TempDir, Collection->ProgramDir, nullptr);
  DataModuleContent = Content.get();
  Content->LoadContent();
}

TAnswerWorld::~TAnswerWorld() {
  // Last made, first gone; each global goes before its object.
  Release(DataModuleContent, Content);
  Release(DataModuleReminder, Reminder);
  Release(DataModuleAddresses, Addresses);
  Release(DataModuleSMS, Sms);
  Release(DataModuleCust, Cust);
  Release(DataCollectionReseller, Reseller);
  Release(MsgBox, Boxes);
  Release(AppParam, Settings);
  Release(DataCollectionEncryption, Encryption);
  Release(DataCollection, Collection);
  // The directories are reset only after every object made under them has been freed.
  SetRegistryMachineDirectory("");
  SetUserConfigDirectory("");
}

const TKvCrypt8Bit& TAnswerWorld::Crypt() const { return Encryption->KvCrypt; }

// Unknown status ids change nothing. Cases that seed tables either empty them first or fill them
// only when they are empty, so Prepare can be called again without duplicating rows.
void TAnswerWorld::Prepare(int statusId) {
  TDataModuleSMS& sms = *Sms;
  switch (statusId) {
    case StatusSendSms: {
      // A free SMS to two receivers: the answer then carries queue ids, banners and the items
      // of the day.
      TClientDataSet& r = sms.CDSSMSReceiver;
      if (!r.Active()) r.CreateDataSet();
      // Emptied on each call, so the set always holds exactly these two receivers.
      r.EmptyDataSet();
      const char* const numbers[] = {"+491701234567", "+491719876543"};
      for (int id = 1; id <= 2; ++id) {
        r.Append();
        r.FieldByName("RECEIVER_ID")->SetAsInteger(id);
        r.FieldByName("RECEIVER_NAME")->SetAsString("Empf\xE4nger " + std::to_string(id));
        r.FieldByName("RECEIVER_NUMBER")->SetAsString(numbers[id - 1]);
        r.FieldByName("ERROR_CODE")->SetAsInteger(-1);
        r.Post();
      }
      sms.Kind = "sms";
      sms.Text = "Hallo";
      sms.Sender = "Max";
      sms.SendNow = true;
      sms.Free = true;
      break;
    }
    case kBuyCreditsByCard:
      sms.PaymentOption = "<cc2>";
      sms.CcType = "VISA";
      sms.CcNumber = "4111111111111111";
      sms.CcOwner = "Max Muster";
      sms.CcExpMonth = 12;
      sms.CcExpYear = 2030;
      sms.BuyCreditsAmount = 100;
      break;
    case kBuyCreditsByPaybox:
      sms.PaymentOption = "<paybox>";
      sms.PayboxNumber = "+491701234567";
      sms.PayboxAmount = 10;
      break;
    case kLoadCreditChanges: {
      int year = 0, month = 0, day = 0;
      DecodeDate(Now(), year, month, day);
      // Year and month packed as yyyymm: month 7 gives year*100+7.
      sms.CreditChangesYearMonth = year * 100 + month;
      break;
    }
    case kDownloadCustomer:
      // A reload: the page puts the profile's record into edit first.
      Cust->CDSCustomer.Edit();
      break;
    case kWelcomeCredits:
      Cust->WelcomeCellPhone = "+491711111111";
      break;
    case kValidateCity:
      Cust->CityCountryCode = "DE";
      Cust->CityPostalCode = "50667";
      Cust->CityName = "Koeln";
      break;
    case kConfirmCellPhone:
      Cust->CellPhoneConfCode = "1234";
      break;
    case kSaveAddressBook: {
      // Contacts without a birthday, with one and with one of an unknown year, so that the
      // backup's answer carries each kind of birthday cell.
      TClientDataSet& book = Addresses->CDSAddressBook;
      if (book.RecordCount() == 0) {
        const struct {
          const char* name;
          const char* cell;
          TBirthday birthday;
        } contacts[] = {{"Erika", "+491701234567", {}},
                        {"Jonas", "+491709876543", {17, 5, 1990}},
                        {"Lena", "+491705550100", {31, 12, UnknownBirthYear}}};
        for (const auto& contact : contacts) {
          book.Append();
          // Takes ids from the module's own counter and advances it, so they do not clash with
          // later records.
          book.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(Addresses->NextAddressBookId++);
          book.FieldByName("TYPE")->SetAsString("C");
          book.FieldByName("NAME")->SetAsString(contact.name);
          book.FieldByName("CELL_PHONE")->SetAsString(contact.cell);
          TDateTime birthday = 0;
          // BIRTHDAY is written only when TryEncodeBirthday succeeds; otherwise the record is
          // posted without one.
          if (TryEncodeBirthday(contact.birthday, birthday))
            book.FieldByName("BIRTHDAY")->SetAsDateTime(birthday);
          book.Post();
        }
      }
      break;
    }
    case kSetReminder: {
      TClientDataSet& reminders = Reminder->CDSReminder;
      if (reminders.RecordCount() == 0) {
        reminders.Append();
        reminders.FieldByName("REMIND_DATE")->SetAsDateTime(EncodeDate(2030, 5, 17));
        reminders.FieldByName("DESCRIPTION")->SetAsString("Geburtstag");
        reminders.FieldByName("REMIND_WHEN")->SetAsFloat(1.0);
        reminders.Post();
      }
      break;
    }
    case StatusLoadContentList:
    case StatusLoadContentData:
      Content->ContentType = "LOGO";
      Content->SelectedCategory = kLogoCategory;
      Content->ContentDataOptions = {true, true, false};
      break;
    default:
      break;
  }
}

// OnFinished writes the result into reported by reference. The task is reset before reported is
// read, so the callback cannot outlive that local, and -1 remains when it never fires.
int TAnswerWorld::Feed(int statusId, const std::string& body, const std::string& contentEncoding) {
  std::unique_ptr<TComTask> task = CreateComTask(statusId);
  int reported = -1;
  task->OnFinished = [&reported](int, int result, int) { reported = result; };
  TCSDataString request;
  request.Type = "RQST";
  // The request is filled first, so the task holds the command name and request state when the
  // answer is read against it.
  task->FillRequest(request);
  task->CommandName = request.Name;
  task->ServerName = "127.0.0.1";
  TMemoryStream stream;
  stream.Write(body.data(), static_cast<std::int64_t>(body.size()));
  // The body arrives as a finished HTTP response; contentEncoding drives the answer chain's
  // decoding.
  task->Http.OnDone(stream, "text/plain", contentEncoding);
  task.reset();

  // Only a version check that reported 0 and left an update file gets its instructions replayed
  // into a TUpdate.
  if ((statusId == kLatestVersion || statusId == kLatestVersionWithInstructions) && reported == 0 &&
      std::filesystem::exists(Cust->UpdateFileName)) {
    // The update reads back what the version check stored; started, it would download.
    TUpdate* update = new TUpdate;
    for (const auto& [command, params] : ReadUpdateInstructions(*Cust)) update->AddInstruction(command, params);
    delete update;
  }
  return reported;
}

int TAnswerWorld::Feed(const TAnswerCase& answer) {
  // A plain body is coded with the world's key under the same labels that Feed then decodes; a
  // wire body goes through unchanged.
  const std::string body = answer.Plain ? CodeAnswerText(answer.Body, answer.ContentEncoding, Crypt()) : answer.Body;
  return Feed(answer.StatusId, body, answer.ContentEncoding);
}
