#pragma once
// The local service peer's accounts and the commands it answers. Each command is a handler that
// reads the request and fills the answer; the store runs the log-on check first for requests
// that carry log-on data. Thread-safe: the peer's connection threads and the tests share it.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/csdatastring.h"

class TCSTable;

// One row of a table as it travels: cells by column name, values in their coded text form.
using TPeerRow = std::map<std::string, std::string>;

struct TPeerAccount {
  TPeerAccount() = default;
  TPeerAccount(int id, std::string address, std::string pass, std::string code, bool isConfirmed)
      : customerId(id), email(std::move(address)), password(std::move(pass)), confCode(std::move(code)),
        confirmed(isConfirmed) {}

  int customerId = 0;
  std::string email;
  std::string password;
  std::string confCode;  // the registration confirmation code sent to the user
  bool confirmed = false;
  // Earlier addresses of the account that still log on to it (the account answers with email).
  std::vector<std::string> aliases;
  // The account's data as the service keeps it; cells of "custdata" other than the address and
  // the password ("first_name", "cell_phone", "birthdate", ...), coded.
  TPeerRow personal;
  // The balance and the free-SMS allowance are the sending service's (tools/peersmscommands.h).
  std::string billAddressNickName;
  std::vector<TPeerRow> addresses;  // "nick_name", "address1", ..., "country_code"
  std::vector<TPeerRow> payments;   // every column of a payment method
  std::string cellPhoneCode;        // the code sent by SMS to confirm the cell number
  bool cellPhoneConfirmed = false;
  // The partner edition's activated computers and their limit.
  std::vector<std::string> computers;
  int computerLimit = 3;
  // Backups as last saved: the coded tables, and the reminder options by parameter name.
  std::string addressBook;
  std::string reminderList;
  std::map<std::string, bool> reminderOptions;
  std::vector<std::pair<std::string, std::string>> friends;  // name, e-mail address
};

// A postal code the city check knows, with its city and state.
struct TPeerCity {
  std::string postalCode, cityName, state;
};

class TPeerStore {
public:
  // Returns the answer's "rslt"; may add parameters to the answer.
  using THandler = std::function<int(TPeerStore& store, const TCSDataString& request, TCSDataString& answer)>;

  TPeerStore();

  // Under the store's lock.
  void AddAccount(const TPeerAccount& account);
  // By the address or one of its aliases, case ignored.
  TPeerAccount* FindByEmail(const std::string& email);
  TPeerAccount* FindById(int customerId);
  void SetHandler(const std::string& command, THandler handler);
  // A command whose "email_address" names the account asked about rather than log-on data:
  // no password check.
  // The handler of a command (empty when none), so that a test can wrap it.
  THandler Handler(const std::string& command);
  void SetHandlerWithoutLogOn(const std::string& command, THandler handler);
  // Runs a function under the store's lock (tests read and change accounts with it).
  void WithLock(const std::function<void(TPeerStore&)>& call);

  // The answer to a decoded request: "rslt" first, then what the handler adds.
  // Unknown commands give rslt 1; rejected log-on data rslt 11.
  void Handle(const TCSDataString& request, TCSDataString& answer);

  static constexpr int ResultOk = 0;
  static constexpr int ResultFailed = 1;
  static constexpr int ResultBadLogin = 11;

  // Sign-up: a new account gets this confirmation code (empty: one made from its number) and
  // the next free customer number.
  std::string NextConfCode;
  // What the service would mail: the registration code of a sign-up, and again on request.
  std::function<void(const std::string& email, const std::string& code)> OnCodeMailed;
  // The welcome credit code that the service sends by SMS, and the number it goes to.
  std::function<void(const std::string& phone, const std::string& code)> OnWelcomeCodeSent;
  std::string NextCellPhoneCode = "4711";
  // The confirmation code of a cell number, which the service sends by SMS to that number.
  std::function<void(const std::string& phone, const std::string& code)> OnCellPhoneCodeSent;
  int NextCustomerId = 5001;
  // The city check's postal codes.
  std::vector<TPeerCity> Cities{{"10115", "Berlin", "BE"}, {"50667", "K\xF6ln", "NW"}, {"50668", "K\xF6ln", "NW"},
                                {"80331", "M\xFCnchen", "BY"}};
  // GET_LATEST_VERSION's instructions: command, params.
  std::vector<std::pair<std::string, std::string>> UpdateInstructions;

private:
  std::recursive_mutex mutex_;
  std::vector<TPeerAccount> accounts_;
  std::map<std::string, THandler> handlers_;
  std::map<std::string, bool> withoutLogOn_;
};

// The rows of a table parameter as name -> coded value; a table parameter from rows, with the
// columns in the order given (a cell the row lacks stays empty).
std::vector<TPeerRow> PeerRows(const TCSParam& table);
TCSParam PeerTable(const std::string& name, const std::vector<std::string>& columns, const std::vector<TPeerRow>& rows);
