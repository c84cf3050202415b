#pragma once
// The base of every service command: the helpers that fill requests and the note of
// "latest_version" from successful answers.
#include <string>
#include <utility>
#include <vector>

#include "transactions/comtask.h"

class TComTaskKv : public TComTask {
public:
  TComTaskKv(int taskId, int retryMode = 0, int flag = 0, int tag = -1);

  // On result 0 the answer's "latest_version" goes to the settings.
  void HandleResponse(TCSDataString& answer) override;

protected:
  // NAME, VER and PROGVER (message 50001) of the request.
  static void SetCommand(TCSDataString& request, const std::string& command, const std::string& version);
  // "email_address" and "password" of the logged-on customer's record.
  static void AddLoginParams(TCSDataString& request);
  static void AddLoginParamsFrom(TCSDataString& request, const std::string& email, const std::string& password);
  // A table of one column and one row holding the value.
  static void AddTableParam(TCSDataString& request, const std::string& name, const std::string& column,
                            const std::string& value);
  // The customer's postal addresses (all, or only the current one).
  static void AddAddressesParam(TCSDataString& request, const std::string& name, bool all);
  // The payment method being edited (all records, or only the current one).
  static void AddPaymentInfoParam(TCSDataString& request, const std::string& name, bool all);
  // The payment method's columns both ways: the name on the wire and the field of the table.
  using TColumns = std::vector<std::pair<const char*, const char*>>;
  static const TColumns& PaymentInfoColumns();
  static void CheckLatestVersion(TCSDataString& answer);
};
