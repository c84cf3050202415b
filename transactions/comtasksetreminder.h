#pragma once
// SAVE_REMINDER_LIST: the logged-on user's reminder list and the five reminder options of the
// customer record; the service sends the reminders as SMS or e-mail.
#include "transactions/comtaskkv.h"

class TComTaskSetReminder : public TComTaskKv {
public:
  explicit TComTaskSetReminder(int taskId);
  void FillRequest(TCSDataString& request) override;
};

// The option parameters and their customer fields, in the order they are sent.
inline constexpr const char* ReminderOptions[5][2] = {
    {"remind_birthdays", "REMIND_BIRTHDAYS"},
    {"remind_with_sms", "REMIND_WITH_SMS"},
    {"remind_with_email", "REMIND_WITH_EMAIL"},
    {"remind_birthday_with_sms", "REMIND_BIRTHDAY_WITH_SMS"},
    {"remind_birthday_with_email", "REMIND_BIRTHDAY_WITH_EMAIL"}};
