// The peer's SEND_SMS: one request, every receiver answered on its own.
#include "tools/peersmscommands.h"

#include <algorithm>

#include "protocol/cstable.h"
#include "tools/peercommands.h"
#include "tools/peerservice.h"
#include "tools/peerstore.h"

namespace {

constexpr int kNotConfirmed = 5;
constexpr int kNoCredits = 86;
constexpr int kNoFreeSms = 87;
constexpr int kLogoGone = 104;
constexpr int kRingtoneGone = 107;
constexpr int kUnreadable = 80;
constexpr int kCountryClosed = 81;
constexpr int kFreeAbroad = 88;
constexpr char kHomeCode[] = "49";
// Countries the service sends to.
constexpr const char* kServedCodes[] = {"49", "43", "41", "31", "32", "33", "34", "39", "44", "45", "46", "47", "48"};
// The character that PeerSmsParts replaces with the receiver's name.
constexpr char kPlaceholder = '\xD8';

struct TReceiver {
  int id;
  std::string number;
  std::string name;
  // -1 marks a receiver as accepted so far; any other value is the code reported in "error_codes".
  int error = -1;
  std::string message;
};

bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// 0 when the service can send to the number, else the receiver's error code.
int ReceiverError(const std::string& number, bool free) {
  // Checks in order: the number is readable, its country is served, and a free SMS goes to the
  // home country. E.g. "+12345" is too short (80), "+1555123456" has no served code (81), and a
  // free SMS to "+43..." gives 88.
  if (number.size() < 7 || number[0] != '+' || !IsDigits(number.substr(1))) return kUnreadable;
  bool served = false;
  for (const char* code : kServedCodes)
    served = served || number.compare(1, std::string(code).size(), code) == 0;
  if (!served) return kCountryClosed;
  if (free && number.compare(1, 2, kHomeCode) != 0) return kFreeAbroad;
  return 0;
}

// Kinds sent as text and charged per part.
bool IsTextKind(const std::string& kind) { return kind == "sms" || kind == "flash"; }


void AddTable(TCSDataString& answer, const std::string& name, TCSTable& table) {
  TCSParam param(name);
  param.SetTable(table);
  answer.AddParam(param);
}

// Works in stages: account and withdrawn-item checks, a verdict for each receiver, one charge
// covering all accepted receivers, then queue ids, errors, banners and specials in the answer. A
// refusal before the charge returns without changing the account or the queue counter.
int SendSms(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  TPeerAccount* account = store.FindByEmail(request.GetParam("email_address").AsString());
  if (!account) return TPeerStore::ResultFailed;
  if (!account->confirmed) return kNotConfirmed;
  TPeerSmsService& service = PeerSmsService(store);
  TPeerSmsAccount& sms = service.Account(account->customerId);

  const std::string kind = request.GetParam("send_option").AsString();
  const bool free = request.GetParam("free").AsInteger() != 0;
  const bool dontSplit = request.GetParam("dont_split").AsInteger() != 0;
  const std::string text = request.GetParam("sms_text").AsString();
  if (kind == "ringt" || kind == "logo" || kind == "pictmsg" || kind == "scrnsvr") {
    const bool own = request.HasParam("own_logo_data");
    const int item = request.GetParam("option_id").AsInteger();
    // Only catalogue kinds are checked, and an item sent with its own logo data is never treated
    // as withdrawn.
    for (int gone : service.withdrawnItems)
      if (!own && gone == item) return kind == "ringt" ? kRingtoneGone : kLogoGone;
  }

  std::vector<TReceiver> receivers;
  TCSTable table = request.GetParam("receivers").AsTable();
  table.First();
  for (int i = 0; i < table.RowCount(); ++i, table.Next())
    receivers.push_back({table.GetCellByName("receiver_id").AsInteger(),
                         table.GetCellByName("receiver_number").AsString(),
                         table.GetCellByName("receiver_name").AsString(), -1, {}});

  int delivered = 0;
  int price = 0;
  for (TReceiver& r : receivers) {
    // A number listed in refusedNumbers gets its configured code and message, and the format
    // checks are skipped.
    auto refused = service.refusedNumbers.find(r.number);
    if (refused != service.refusedNumbers.end()) {
      r.error = refused->second.code;
      r.message = refused->second.message;
    } else if (const int code = ReceiverError(r.number, free)) {
      r.error = code;
    }
    if (r.error != -1) continue;
    ++delivered;
    // Example: an SMS of 170 characters to two accepted receivers costs 2 parts × 15 × 2 = 60
    // tenths, while a logo to two receivers costs 2 × 20 = 40. The name placeholder can make the
    // part count differ per receiver.
    price += IsTextKind(kind) ? PeerSmsParts(text, r.name, dontSplit) * PeerSmsPartPrice : PeerContentPrice;
  }

  if (free) {
    // A free send draws on the allowance instead of credits. When the allowance is short, its
    // fields are still added to the answer before kNoFreeSms is returned.
    if (delivered > sms.freeLeft) {
      PeerAddAllowance(answer, sms);
      return kNoFreeSms;
    }
    sms.freeLeft -= delivered;
  } else {
    // Credits are taken only when the whole price fits; a send is never partly charged.
    if (price > sms.credits) return kNoCredits;
    sms.credits -= price;
  }
  sms.messagesSent += delivered;

  PeerAddAllowance(answer, sms);
  answer.AddParam(TCSParam("remaining_credits", sms.credits));

  TCSTable queueIds;
  queueIds.SetColumnCount(2);
  queueIds.GetColumnName(0) = "receiver_id";
  queueIds.GetColumnName(1) = "queue_ids";
  TCSTable errors;
  errors.SetColumnCount(3);
  errors.GetColumnName(0) = "receiver_id";
  errors.GetColumnName(1) = "error_code";
  errors.GetColumnName(2) = "error_msg";
  for (const TReceiver& r : receivers) {
    if (r.error == -1) {
      const int parts = IsTextKind(kind) ? PeerSmsParts(text, r.name, dontSplit) : 1;
      std::string ids;
      // Each accepted receiver gets one consecutive id per part, e.g. three parts starting at 5001
      // give "5001,5002,5003"; content kinds get a single id.
      for (int p = 0; p < parts; ++p) ids += (p ? "," : "") + std::to_string(service.nextQueueId++);
      queueIds.AddRow();
      queueIds.GetCell(0).SetInteger(r.id);
      queueIds.GetCell(1).SetString(ids);
    } else {
      errors.AddRow();
      errors.GetCell(0).SetInteger(r.id);
      errors.GetCell(1).SetInteger(r.error);
      errors.GetCell(2).SetString(r.message);
    }
  }
  AddTable(answer, "sms_queue_ids", queueIds);
  // The error table is added only when at least one receiver was refused.
  if (errors.RowCount() > 0) AddTable(answer, "error_codes", errors);

  if (free && !service.banners.empty()) {
    answer.AddParam(TCSParam("banner_to_show", service.banners.front().id));
    // held lists the banner ids the client already has, each as "<id>". Those banners are left
    // out, and the banners table is omitted when none remain.
    const std::string held = request.HasParam("banners") ? request.GetParam("banners").AsString() : std::string();
    TCSTable banners;
    banners.SetColumnCount(6);
    const char* columns[] = {"banner_id", "banner_name", "banner", "file_type", "link", "wait_time"};
    for (int c = 0; c < 6; ++c) banners.GetColumnName(c) = columns[c];
    for (const TPeerBanner& b : service.banners) {
      if (held.find("<" + std::to_string(b.id) + ">") != std::string::npos) continue;
      banners.AddRow();
      banners.GetCell(0).SetInteger(b.id);
      banners.GetCell(1).SetString(b.name);
      banners.GetCell(2).SetStream(b.picture);
      banners.GetCell(3).SetString(b.fileType);
      banners.GetCell(4).SetString(b.link);
      banners.GetCell(5).SetInteger(b.waitTime);
    }
    if (banners.RowCount() > 0) AddTable(answer, "banners", banners);
  } else if (free) {
    // A free send with no banners configured gets -1 for the banner to show.
    answer.AddParam(TCSParam("banner_to_show", -1));
  }

  // Specials are sent only when the request asks for them and at least one is configured.
  if (request.HasParam("need_dailyspecial") && !service.dailySpecials.empty()) {
    TCSTable daily;
    daily.SetColumnCount(6);
    const char* columns[] = {"id", "modify_date", "content_type", "name", "name2", "pos"};
    for (int c = 0; c < 6; ++c) daily.GetColumnName(c) = columns[c];
    for (const TPeerDailySpecial& d : service.dailySpecials) {
      daily.AddRow();
      daily.GetCell(0).SetInteger(d.id);
      daily.GetCell(1).SetString(d.modifyDate);
      daily.GetCell(2).SetString(d.contentType);
      daily.GetCell(3).SetString(d.name);
      daily.GetCell(4).SetString(d.name2);
      daily.GetCell(5).SetInteger(1000);
    }
    AddTable(answer, "daily_special", daily);
  }
  return TPeerStore::ResultOk;
}

}  // namespace

// Builds the text as it would be sent to this receiver, then counts its parts.
int PeerSmsParts(const std::string& text, const std::string& receiverName, bool dontSplit) {
  std::string rest;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair counts as nothing: this ++i and the loop's increment skip both characters. A
    // lone CR or LF is counted.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (text[i] == kPlaceholder)
      rest += receiverName;
    else
      rest += text[i];
  }
  const std::size_t limit = PeerSmsPartLength;
  // Plain splitting rounds up: 160 characters give 1 part, 161 give 2, and an empty text gives 0.
  if (!dontSplit) return rest.empty() ? 0 : static_cast<int>((rest.size() - 1) / limit + 1);
  int parts = 0;
  while (!rest.empty()) {
    ++parts;
    std::size_t cut = std::min(limit, rest.size());
    // When the cut falls inside a word, the part ends after the last blank before the cut. If the
    // part has no blank, the word is cut at 160. E.g. 170 characters whose only blank is at index
    // 150 give parts of 151 and 19.
    if (cut < rest.size() && rest[cut - 1] != ' ' && rest[cut] != ' ') {
      const std::size_t blank = rest.rfind(' ', cut - 1);
      if (blank != std::string::npos) cut = blank + 1;  // the word starts the next part
    }
    rest.erase(0, cut);
  }
  return parts;
}

void PeerAddAllowance(TCSDataString& answer, const TPeerSmsAccount& account) {
  answer.AddParam(TCSParam("free_count", account.freePerPeriod));
  answer.AddParam(TCSParam("free_period", account.freePeriod));
  answer.AddParam(TCSParam("have_free", account.freeLeft));
  answer.AddParam(TCSParam("max_length", account.freeMaxLength));
}

TPeerSmsService& PeerSmsService(TPeerStore& store) { return TPeerServiceOf<TPeerSmsService>::Get(store); }

void RegisterSmsCommands(TPeerStore& store) {
  // Reset gives each registration a fresh service, with default accounts and queue ids counting
  // from 5001.
  TPeerServiceOf<TPeerSmsService>::Reset(store);
  store.SetHandler("SEND_SMS", SendSms);
}
