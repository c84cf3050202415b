// The peer's reminder backup (list and options, given back as last saved) and the
// recommendation to friends.
#include "tools/peercommands.h"
#include "tools/peersmscommands.h"
#include "tools/peerstore.h"

namespace {

// Result codes returned by these handlers; SEND_SMS uses the same values for the same cases.
constexpr int kNotConfirmed = 5;
constexpr int kNoCredits = 86;

const char* const kOptions[] = {"remind_birthdays", "remind_with_sms", "remind_with_email",
                                "remind_birthday_with_sms", "remind_birthday_with_email"};

TPeerAccount& LoggedOn(TPeerStore& store, const TCSDataString& request) {
  return *store.FindByEmail(request.GetParam("email_address").AsString());
}

// The checks run before anything is assigned. An unconfirmed account gets kNotConfirmed. When
// either SMS option is set, a balance of zero or less gets kNoCredits, and the previous list and
// options stay in place.
int SaveReminderList(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerAccount& account = LoggedOn(store, request);
  // As with sending: nothing is kept for an account whose address is not confirmed, nor SMS
  // reminders for one that cannot pay for them.
  if (!account.confirmed) return kNotConfirmed;
  std::map<std::string, bool> options;
  // All five options are collected here and, on success, replace the previous set as a whole.
  for (const char* option : kOptions) options[option] = request.GetParam(option).AsBool();
  const bool bySms = options["remind_with_sms"] || options["remind_birthday_with_sms"];
  if (bySms && PeerSmsService(store).Account(account.customerId).credits <= 0) return kNoCredits;
  const TCSParam& table = request.GetParam("reminder_list");
  PeerRows(table);  // refuses a table that does not decode
  account.reminderOptions = options;
  // The list is kept as its raw encoded value, so LoadReminderList hands back exactly what was
  // sent.
  account.reminderList = table.Value;
  return TPeerStore::ResultOk;
}

int LoadReminderList(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = LoggedOn(store, request);
  for (const char* option : kOptions) {
    // An option that was never saved is reported as false.
    auto saved = account.reminderOptions.find(option);
    answer.AddParam(TCSParam(option, saved != account.reminderOptions.end() && saved->second));
  }
  if (account.reminderList.empty()) {
    // With no saved list, the answer still carries a table: the three columns and no rows.
    answer.AddParam(PeerTable("reminder_list", {"datetime", "description", "remind_when"}, {}));
  } else {
    TCSParam table("reminder_list");
    table.Value = account.reminderList;
    answer.AddParam(table);
  }
  return TPeerStore::ResultOk;
}

int TellAFriend(TPeerStore& store, const TCSDataString& request, TCSDataString&) {
  TPeerAccount& account = LoggedOn(store, request);
  // Only recommendations for app "SMS" are accepted; any other app_id fails before any friend is
  // stored.
  if (request.GetParam("app_id").AsString() != "SMS") return TPeerStore::ResultFailed;
  for (const TPeerRow& row : PeerRows(request.GetParam("friends"))) {
    TCSParam name, email;
    name.Value = row.at("name");
    email.Value = row.at("email_address");
    // Friends are appended on each call, with no check for duplicates.
    account.friends.emplace_back(name.AsString(), email.AsString());
  }
  return TPeerStore::ResultOk;
}

}  // namespace

void RegisterReminderCommands(TPeerStore& store) {
  store.SetHandler("SAVE_REMINDER_LIST", SaveReminderList);
  store.SetHandler("LOAD_REMINDER_LIST", LoadReminderList);
  store.SetHandler("TELL_A_FRIEND", TellAFriend);
}
