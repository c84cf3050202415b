// The peer's credit, price and payment commands: GET_SMS_CREDITS, GET_SMS_PRICES,
// GET_SMS_PAYMENT_OPTIONS, LOAD_CREDIT_CHANGES, BUY_CREDITS, GET_WELCOME_CREDITS and
// GET_0190_NUMBERS; and the statement's entry for every send that SEND_SMS charges.
#include "tools/peercreditcommands.h"

#include "platform/datetime.h"
#include "protocol/cstable.h"
#include "tools/peercommands.h"
#include "tools/peerledger.h"
#include "tools/peerservice.h"
#include "tools/peerstore.h"

namespace {

// Result codes that the handlers return in place of TPeerStore::ResultOk; the header ties 94 to
// refused cards and 99 to refused mobile payments.
constexpr int kNotConfirmed = 5;
constexpr int kOptionRefused = 91;
constexpr int kNoMoreFree = 92;
constexpr int kWrongCode = 93;
constexpr int kCardRefused = 94;
constexpr int kCodeSentElsewhere = 97;
constexpr int kPhoneUsed = 98;
constexpr int kPayboxRefused = 99;
constexpr int kBadAmount = 100;
// The smallest paybox_amount accepted, in whole euros; anything below it gets kBadAmount.
constexpr int kMinimumEuros = 5;
// Welcome credits only while the balance is at most 10 credits.
constexpr int kWelcomeBalanceLimit = 100;

// Used by the handlers that act on the caller's account. GetPrices, GetPaymentOptions and
// Get0190Numbers answer without one.
TPeerAccount& AccountOf(TPeerStore& store, const TCSDataString& request) {
  // The store has checked the log-on data before the handler runs.
  return *store.FindByEmail(request.GetParam("email_address").AsString());
}

// The options go out as one string, each option in angle brackets, back to back, as in the default
// list.
void AddOptions(TCSDataString& answer, const TPeerCreditService& service) {
  answer.AddParam(TCSParam("payment_options", std::string_view(service.paymentOptions)));
}

void AddTable(TCSDataString& answer, const std::string& name, TCSTable& table) {
  TCSParam param(name);
  param.SetTable(table);
  answer.AddParam(param);
}

// A substring search, so an option counts as offered when its bracketed text appears anywhere in
// the list; an empty option is found at position 0.
bool Offered(const TPeerCreditService& service, const std::string& option) {
  return service.paymentOptions.find(option) != std::string::npos;
}

// The balance comes from the ledger in tenths of a credit; the option list is added only when
// creditsNameOptions is set.
int GetCredits(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = AccountOf(store, request);
  answer.AddParam(TCSParam("credits", PeerBalance(store, account.customerId)));
  const TPeerCreditService& service = PeerCreditService(store);
  if (service.creditsNameOptions) AddOptions(answer, service);
  return TPeerStore::ResultOk;
}

// Discount rows go out in the vector's order, with the amount as an integer in euros and the
// percentage as a double. sms_price is in tenths of a credit per part, and the option list comes
// last.
int GetPrices(TPeerStore& store, const TCSDataString&, TCSDataString& answer) {
  const TPeerCreditService& service = PeerCreditService(store);
  TCSTable discounts;
  discounts.SetColumnCount(2);
  discounts.GetColumnName(0) = "amount";
  discounts.GetColumnName(1) = "percentage";
  for (const auto& [amount, percentage] : service.discounts) {
    discounts.AddRow();
    discounts.GetCell(0).SetInteger(amount);
    discounts.GetCell(1).SetDouble(percentage);
  }
  AddTable(answer, "discounts", discounts);
  answer.AddParam(TCSParam("account_owner", std::string_view(service.accountOwner)));
  answer.AddParam(TCSParam("account_number", std::string_view(service.accountNumber)));
  answer.AddParam(TCSParam("routing_number", std::string_view(service.routingNumber)));
  answer.AddParam(TCSParam("bank_name", std::string_view(service.bankName)));
  TCSParam vat("vat");
  vat.SetDouble(service.vat);
  answer.AddParam(vat);
  answer.AddParam(TCSParam("price_list", std::string_view(service.priceList)));
  answer.AddParam(TCSParam("sms_price", service.smsPrice));
  AddOptions(answer, service);
  return TPeerStore::ResultOk;
}

int GetPaymentOptions(TPeerStore& store, const TCSDataString&, TCSDataString& answer) {
  AddOptions(answer, PeerCreditService(store));
  return TPeerStore::ResultOk;
}

// Packs the date as yyyymm, for example 2026-12-01 gives 202612, so it can be compared with the
// request's year_month.
int YearMonthOf(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return year * 100 + month;
}

int LoadCreditChanges(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = AccountOf(store, request);
  const int yearMonth = request.GetParam("year_month").AsInteger();
  TPeerLedger& ledger = PeerLedger(store);
  TCSTable changes;
  changes.SetColumnCount(3);
  changes.GetColumnName(0) = "date";
  changes.GetColumnName(1) = "change";
  changes.GetColumnName(2) = "reason";
  auto addRow = [&](const TPeerCreditChange& c) {
    changes.AddRow();
    changes.GetCell(0).SetDateTime(c.date);
    changes.GetCell(1).SetInteger(c.change);
    changes.GetCell(2).SetString(c.reason);
  };
  // A year_month of -1 asks for the start of the overview: one row with the registration date and
  // a change of 0, and no statement entries.
  if (yearMonth == -1) {
    // The first row of the overview is the registration.
    addRow({ledger.RegisteredOn(account.customerId), 0, "registration"});
  } else {
    // Otherwise only entries dated in that month are listed; a month without entries gives a table
    // with its columns and no rows.
    for (const TPeerCreditChange& c : ledger.Statement(account.customerId))
      if (YearMonthOf(c.date) == yearMonth) addRow(c);
  }
  AddTable(answer, "changes", changes);
  return TPeerStore::ResultOk;
}

int BuyCredits(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = AccountOf(store, request);
  // An unconfirmed account gets 5 before any option is checked.
  if (!account.confirmed) return kNotConfirmed;
  TPeerCreditService& service = PeerCreditService(store);
  const int id = account.customerId;
  const std::string option = request.GetParam("payment_option").AsString();
  // "<welcome>" is accepted even though the option list never names it. "<pre-wire>" is refused
  // even though the default list names it. A refusal also sends the option list back.
  if (option != "<welcome>" && (option == "<pre-wire>" || !Offered(service, option))) {
    AddOptions(answer, service);
    return kOptionRefused;
  }

  int credits = 0;
  if (option == "<welcome>") {
    auto sent = service.welcomeSent.find(id);
    // Answers 93 when no code was sent to this account, when it was already redeemed, or when the
    // code differs. Short-circuiting means sent->second is read only after the lookup succeeded.
    if (sent == service.welcomeSent.end() || service.welcomeRedeemed.count(id) ||
        request.GetParam("credit_code").AsString() != sent->second.second)
      return kWrongCode;
    // A balance above 100 tenths gives 92. This check comes after the code check, so a wrong code
    // still gets 93, and the redemption is recorded only after both checks pass.
    if (PeerBalance(store, id) > kWelcomeBalanceLimit) return kNoMoreFree;
    service.welcomeRedeemed.insert(id);
    credits = service.welcomeCredits;
  } else if (option == "<0190-5E>" || option == "<0190-20E>") {
    // The code must exist and be tied to the same option. It is erased on use, so a second
    // redemption of the same code gets 93.
    auto code = service.premiumCodes.find(request.GetParam("credit_code").AsString());
    if (code == service.premiumCodes.end() || code->second != option) return kWrongCode;
    service.premiumCodes.erase(code);
    credits = option == "<0190-5E>" ? PeerPremium5ECredits : PeerPremium20ECredits;
  } else if (option == "<cc2>") {
    const std::string number = request.GetParam("cc_number").AsString();
    const int month = request.GetParam("cc_exp_month").AsInteger();
    // These parameters are fetched only through GetParam; their values are never checked.
    for (const char* needed : {"cc_type", "cc_owner", "cc_exp_year"}) request.GetParam(needed);
    // Refused when the number is empty, the month is outside 1 to 12, or the number is in
    // refusedCards. A non-positive credits value then gives kBadAmount.
    if (number.empty() || month < 1 || month > 12 || service.refusedCards.count(number)) return kCardRefused;
    credits = request.GetParam("credits").AsInteger();
    if (credits <= 0) return kBadAmount;
  } else if (option == "<paybox>") {
    const std::string number = request.GetParam("paybox_number").AsString();
    const int euros = request.GetParam("paybox_amount").AsInteger();
    // The amount is checked before the refusal lookup, so 4 euros gives 100 even for a number the
    // provider refuses.
    if (euros < kMinimumEuros) return kBadAmount;
    if (auto refused = service.payboxRefusals.find(number); refused != service.payboxRefusals.end()) {
      answer.AddParam(TCSParam("paybox_error_code", refused->second.code));
      answer.AddParam(TCSParam("short_error_text", std::string_view(refused->second.shortText)));
      answer.AddParam(TCSParam("long_error_text", std::string_view(refused->second.longText)));
      return kPayboxRefused;
    }
    // With the default discounts, 30 euros gives 6000 plus 5 percent, which is 6300 tenths.
    credits = PeerCreditsForEuros(service, euros);
  } else {
    AddOptions(answer, service);
    return kOptionRefused;
  }

  // Books the credits with the option as the reason, then answers with the new balance and the
  // option list.
  PeerBook(store, id, credits, option);
  answer.AddParam(TCSParam("credits", PeerBalance(store, id)));
  AddOptions(answer, service);
  if (option == "<paybox>") {
    // Transaction numbers count up from nextTransaction, 70001 at first, and the authorization
    // code reuses the same number after "AUTH-".
    const std::string transaction = std::to_string(service.nextTransaction++);
    answer.AddParam(TCSParam("authorization_success_code", std::string_view("AUTH-" + transaction)));
    answer.AddParam(TCSParam("transaction_number", std::string_view(transaction)));
  }
  return TPeerStore::ResultOk;
}

int GetWelcomeCredits(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerAccount& account = AccountOf(store, request);
  if (!account.confirmed) return kNotConfirmed;
  TPeerCreditService& service = PeerCreditService(store);
  const std::string phone = request.GetParam("cell_phone").AsString();
  // Scans every code sent so far. This account's code sent to another phone gives 97, and another
  // account's code sent to this phone gives 98. Asking again from the same phone passes and
  // rewrites the entry.
  for (const auto& [id, sent] : service.welcomeSent) {
    if (id == account.customerId && sent.first != phone) return kCodeSentElsewhere;
    if (id != account.customerId && sent.first == phone) return kPhoneUsed;
  }
  // Creates or overwrites the entry. For example, id 123456789 becomes 3456789 after the modulo,
  // so the code is "W3456789". welcomeRedeemed is not cleared, so a re-sent code stays refused
  // once it has been used.
  auto& sent = service.welcomeSent[account.customerId];
  // The code is "W" and the customer number, cut to the eight characters the program's code
  // field takes (the peer program's numbers are longer than the service's).
  sent = {phone, "W" + std::to_string(account.customerId % 10'000'000)};
  // The callback, when set, receives the phone and the code that was just stored.
  if (store.OnWelcomeCodeSent) store.OnWelcomeCodeSent(phone, sent.second);
  // Answers with what the code is worth, not the balance; nothing is booked until BuyCredits
  // redeems the code.
  answer.AddParam(TCSParam("credits", service.welcomeCredits));
  return TPeerStore::ResultOk;
}

int Get0190Numbers(TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
  const TPeerCreditService& service = PeerCreditService(store);
  const std::string option = request.GetParam("payment_option").AsString();
  // Only premium-rate options that are also offered pass. Both numbers are then listed, whichever
  // option was asked for.
  if (!option.starts_with("<0190-") || !Offered(service, option)) {
    AddOptions(answer, service);
    return kOptionRefused;
  }
  TCSTable numbers;
  numbers.SetColumnCount(2);
  numbers.GetColumnName(0) = "number";
  numbers.GetColumnName(1) = "type";
  for (const auto& [number, type] : {std::pair{service.number5E, "<0190-5E>"}, {service.number20E, "<0190-20E>"}}) {
    numbers.AddRow();
    numbers.GetCell(0).SetString(number);
    numbers.GetCell(1).SetString(type);
  }
  AddTable(answer, "0190credits", numbers);
  return TPeerStore::ResultOk;
}

// The statement's entry for what a send cost: the sending service charges the balance itself.
TPeerStore::THandler NotingCharges(TPeerStore::THandler send) {
  // Reads the balance before and after the wrapped send and notes the difference as a negative
  // change. For example, 100 then 85 gives charged 15 and a note of -15. With send_option absent
  // or "sms" the reason is "sms sent", otherwise it is the option text. The note is made whatever
  // result send returns, but only when the balance moved, and never for an unknown account.
  return [send](TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
    const TPeerAccount* account = store.FindByEmail(request.GetParam("email_address").AsString());
    const int before = account ? PeerBalance(store, account->customerId) : 0;
    const int result = send(store, request, answer);
    if (account) {
      const int charged = before - PeerBalance(store, account->customerId);
      const std::string kind = request.HasParam("send_option") ? request.GetParam("send_option").AsString() : "sms";
      if (charged != 0) PeerNoteCharge(store, account->customerId, -charged, kind == "sms" ? "sms sent" : kind);
    }
    return result;
  };
}

}  // namespace

// One instance per store through TPeerServiceOf; RegisterCreditCommands resets it.
TPeerCreditService& PeerCreditService(TPeerStore& store) { return TPeerServiceOf<TPeerCreditService>::Get(store); }

// Takes the percentage of the last row whose amount does not exceed the euros, stopping at the
// first larger amount, so the rows must be in ascending amount order. For 30 euros: base 6000; 25
// gives 5.0; 50 stops the loop; the result is 6000 + 300 = 6300. For 100 euros: 20000 + 3000 =
// 23000.
int PeerCreditsForEuros(const TPeerCreditService& service, int euros) {
  const int base = euros * 200;
  double percentage = 0;
  for (const auto& [amount, percent] : service.discounts) {
    if (amount > euros) break;
    percentage = percent;
  }
  return base + static_cast<int>(base * percentage * 0.01);
}

void RegisterCreditCommands(TPeerStore& store) {
  // Both the credit service and the ledger start fresh each time the commands are registered on a
  // store.
  TPeerServiceOf<TPeerCreditService>::Reset(store);
  TPeerServiceOf<TPeerLedger>::Reset(store);
  store.SetHandler("GET_SMS_CREDITS", GetCredits);
  store.SetHandler("GET_SMS_PRICES", GetPrices);
  store.SetHandler("GET_SMS_PAYMENT_OPTIONS", GetPaymentOptions);
  store.SetHandler("LOAD_CREDIT_CHANGES", LoadCreditChanges);
  store.SetHandler("BUY_CREDITS", BuyCredits);
  store.SetHandler("GET_WELCOME_CREDITS", GetWelcomeCredits);
  store.SetHandler("GET_0190_NUMBERS", Get0190Numbers);
  // Registered after the sending service, whose SEND_SMS this wraps.
  if (TPeerStore::THandler send = store.Handler("SEND_SMS")) store.SetHandler("SEND_SMS", NotingCharges(send));
}
