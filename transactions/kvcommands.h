#pragma once
// The service's commands: the name and version each command class sends, and which of them
// change nothing on the service.
#include <string_view>

struct TKvCommand {
  const char* Name;
  const char* Version;
};

namespace KvCommands {
inline constexpr TKvCommand UploadCustomer{"ADD_CUSTOMER", "1.00"};
inline constexpr TKvCommand DownloadCustomer{"GET_CUSTOMER", "1.00"};
inline constexpr TKvCommand DownloadPayment{"GET_PAYMENT", "1.00"};
inline constexpr TKvCommand ChangeCustomer{"CHANGE_CUSTOMER", "1.00"};
inline constexpr TKvCommand ValidateCity{"VALIDATE_CITY", "1.00"};
inline constexpr TKvCommand SendConfCode{"SEND_CONF_CODE", "1.00"};
inline constexpr TKvCommand SendPassword{"SEND_PASSWORD", "1.00"};
inline constexpr TKvCommand ConfirmCellPhone{"CONFIRM_CELL_PHONE", "1.00"};
inline constexpr TKvCommand ConfirmRegistration{"CONFIRM_REGISTRATION", "1.00"};
inline constexpr TKvCommand GetLatestVersion{"GET_LATEST_VERSION", "1.00"};
inline constexpr TKvCommand GetSMSPrices{"GET_SMS_PRICES", "1.00"};
inline constexpr TKvCommand GetSMSCredits{"GET_SMS_CREDITS", "1.00"};
inline constexpr TKvCommand GetSMSPaymentOptions{"GET_SMS_PAYMENT_OPTIONS", "1.00"};
inline constexpr TKvCommand LoadCreditChanges{"LOAD_CREDIT_CHANGES", "1.00"};
inline constexpr TKvCommand BuyCredits{"BUY_CREDITS", "1.00"};
inline constexpr TKvCommand GetWelcomeCredits{"GET_WELCOME_CREDITS", "1.00"};
inline constexpr TKvCommand Get0190Numbers{"GET_0190_NUMBERS", "1.00"};
inline constexpr TKvCommand SendSMS{"SEND_SMS", "1.01"};
inline constexpr TKvCommand SaveSMSAddressBook{"SAVE_SMS_ADDRESS_BOOK", "1.01"};
inline constexpr TKvCommand LoadSMSAddressBook{"LOAD_SMS_ADDRESS_BOOK", "1.01"};
inline constexpr TKvCommand LoadSMSHistory{"LOAD_SMS_HISTORY", "1.00"};
inline constexpr TKvCommand SaveSMSHistory{"SAVE_SMS_HISTORY", "1.03"};
inline constexpr TKvCommand SetReminder{"SAVE_REMINDER_LIST", "1.00"};
inline constexpr TKvCommand GetReminder{"LOAD_REMINDER_LIST", "1.00"};
inline constexpr TKvCommand TellAFriend{"TELL_A_FRIEND", "1.00"};
inline constexpr TKvCommand LoadContentCategories{"LOAD_CONTENT_CATEGORIES", "1.00"};
inline constexpr TKvCommand LoadContentList{"LOAD_CONTENT_LIST", "1.00"};
inline constexpr TKvCommand LoadContentTop10{"LOAD_CONTENT_TOP10", "1.00"};
inline constexpr TKvCommand LoadContentData{"LOAD_CONTENT_DATA", "1.06"};
}  // namespace KvCommands

// The commands that only read: a request of theirs that may already have reached a server (the
// whole request was sent, and no complete answer came) is sent to the next server like one that
// never left. Every other command (a send, a purchase, a change, a confirmation, a mail the
// service sends) ends with its outcome unknown then: carrying it out twice could send, charge or
// change twice. A command missing from this table counts as one that changes something.
namespace KvCommands {
inline constexpr const TKvCommand* ChangeNothing[] = {
    &DownloadCustomer, &DownloadPayment,      &ValidateCity,        &GetLatestVersion,
    &GetSMSPrices,     &GetSMSCredits,        &GetSMSPaymentOptions, &LoadCreditChanges,
    &Get0190Numbers,   &LoadSMSAddressBook,   &LoadSMSHistory,      &GetReminder,
    &LoadContentCategories, &LoadContentList, &LoadContentTop10,    &LoadContentData,
};

inline bool ChangesNothing(std::string_view name) {
  for (const TKvCommand* command : ChangeNothing)
    if (name == command->Name) return true;
  return false;
}
}  // namespace KvCommands
