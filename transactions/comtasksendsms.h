#pragma once
// SEND_SMS: the message of the SMS data module's send buffer (an SMS, operator logo or group
// graphic, picture message, screensaver or ring tone) to every row of its send-receivers table,
// in one request. The answer goes back into the send-receivers table (queue ids and per-receiver
// error codes), the customer record (credits, free-SMS allowance), the banner table and the
// daily specials of the content top list. Shows nothing: the SMS sender reads the results.
#include "transactions/comtaskkv.h"

constexpr int StatusSendSms = 50441;

// The results of SEND_SMS that carry data besides "rslt".
constexpr int ResultNotEnoughFreeSms = 87;
constexpr int ResultCustomError = 8;

class TComTaskSendSMS : public TComTaskKv {
public:
  explicit TComTaskSendSMS(int taskId);

  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
  // The banner to show and the banners the server sends along (free SMS only).
  void ReadBanners(TCSDataString& answer);
};

// The own logo's file name as the server keeps it: without directories ("\" or "/") and without
// the first ".nol" (case counts: ".NOL" stays).
std::string OwnLogoServerName(const std::string& optionName);

// True when the content top list holds an item of the day of that type ("LOGO_D", "RINGT_D") at
// position 1000 dated today or later.
bool HasCurrentDailySpecial(const std::string& type);
