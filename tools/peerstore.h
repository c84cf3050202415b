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

struct TPeerAccount {
  int customerId = 0;
  std::string email;
  std::string password;
  std::string confCode;  // the registration confirmation code sent to the user
  bool confirmed = false;
};

class TPeerStore {
public:
  // Returns the answer's "rslt"; may add parameters to the answer.
  using THandler = std::function<int(TPeerStore& store, const TCSDataString& request, TCSDataString& answer)>;

  TPeerStore();

  // Under the store's lock.
  void AddAccount(const TPeerAccount& account);
  TPeerAccount* FindByEmail(const std::string& email);
  TPeerAccount* FindById(int customerId);
  void SetHandler(const std::string& command, THandler handler);
  // Runs a function under the store's lock (tests read and change accounts with it).
  void WithLock(const std::function<void(TPeerStore&)>& call);

  // The answer to a decoded request: "rslt" first, then what the handler adds.
  // Unknown commands give rslt 1; rejected log-on data rslt 11.
  void Handle(const TCSDataString& request, TCSDataString& answer);

  static constexpr int ResultOk = 0;
  static constexpr int ResultFailed = 1;
  static constexpr int ResultBadLogin = 11;

private:
  std::recursive_mutex mutex_;
  std::vector<TPeerAccount> accounts_;
  std::map<std::string, THandler> handlers_;
};
