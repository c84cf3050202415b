#pragma once
// The user profiles of this PC: each profile is the local copy of one service account (personal
// and log-in data, options of the send page, free-SMS allowance, postal addresses, names of the
// payment methods). The module knows which profile is logged on, tells the other data modules
// when a profile is selected or removed, and holds the country table with its dialling prefixes.
#include "foundation/phonenumber.h"
#include "platform/clientdataset.h"

#include <functional>
#include <string>
#include <vector>

// Called with the CUSTOMER_ID of the profile selected or removed.
using TCustomerEvent = std::function<void(int customerId)>;

// What the account actions reach above the data modules: the communication screen and the
// confirmation dialog. The account pages install them at start; unset, an action does not
// complete.
struct TCustomerActionHooks {
  // Runs the status id through the communication screen: false when it did not complete
  // (cancelled, not online, every server failed), else resultCode holds the result.
  std::function<bool(int statusId, int& resultCode)> RunServerAction;
  // The confirmation dialog taking only the code: false when cancelled, else the code typed.
  std::function<bool(std::string& code)> ConfirmRegistration;
};

TCustomerActionHooks& CustomerActionHooks();

// The module is also the phone numbers' source of dialling prefixes: the first module created
// installs itself (SetPhonePrefixSource) and removes itself when it is freed.
class TDataModuleCust : public TPhonePrefixSource {
public:
  // Builds the three file paths below the data directory of DataCollection.
  TDataModuleCust();
  explicit TDataModuleCust(const std::string& dataDir);
  ~TDataModuleCust() override;
  TDataModuleCust(const TDataModuleCust&) = delete;
  TDataModuleCust& operator=(const TDataModuleCust&) = delete;

  // ---- Tables ----------------------------------------------------------------------------------
  TClientDataSet CDSCustomer{"CDSCustomer"};
  // Nested in the current customer record (CUSTOMER_ADDRESSES, PAYMENT_INFOS).
  TClientDataSet CDSCustAddr{"CDSCustAddr"};
  TClientDataSet CDSPaymentInfoNickNames{"CDSPaymentInfoNickNames"};
  // Without a file: the payment method being edited (card and bank details live only here) and
  // the answer of the city check.
  TClientDataSet CDSPaymentInfoTemp{"CDSPaymentInfoTemp"};
  TClientDataSet CDSCities{"CDSCities"};
  // Closed between uses; the update check creates, fills, saves and closes it.
  TClientDataSet CDSUpdate{"CDSUpdate"};
  // Shipped with the program; loaded only.
  TClientDataSet CDSCountry{"CDSCountry"};

  // ---- Files -----------------------------------------------------------------------------------
  std::string CustomerFileName;
  std::string CountryFileName;
  std::string UpdateFileName;

  // ---- The logged-on profile -------------------------------------------------------------------
  std::string CurrentEmail;
  std::string CurrentPassword;
  std::string CurrentFirstName;
  std::string CurrentLastName;
  // Calling code of the home country and its dialling prefixes (lists separated by ",").
  std::string CurrentHomePhoneCode;
  std::string CurrentIddPrefix;
  std::string CurrentNddPrefix;
  int CurrentCustomerId = -1;

  // ---- Filled by dialogs and transactions ------------------------------------------------------
  std::string LoginEmail, LoginPassword;  // account download
  std::string OldEmail, OldPassword;      // log-in in force before a change of the personal data
  std::string EditedAddressNickName, DeletedAddressNickName;
  std::string EditedPaymentNickName, DeletedPaymentNickName;
  std::string CityCountryCode, CityPostalCode, CityName, CityState;  // city check
  std::string PasswordRequestEmail;
  std::string CellPhoneConfCode;
  std::string ConfirmationCode;  // last typed into the confirmation dialog
  std::string WelcomeCellPhone;
  int WelcomeCredits = 0;
  int GuidUseCount = -1;     // -1: the service sent none
  int GuidUseCountMax = -1;
  bool NonPexaAccount = false;
  // Set by the update thread while its progress window is open.
  bool UpdateRunning = false;

  // The names the account pages use for the same members.
  std::string& ChangeLoginEmail = OldEmail;
  std::string& ChangeLoginPassword = OldPassword;
  std::string& ValidateCountryCode = CityCountryCode;
  std::string& ValidatePostalCode = CityPostalCode;
  std::string& ValidateCity = CityName;
  std::string& ValidateState = CityState;
  int& ComputerUseCount = GuidUseCount;
  int& ComputerUseCountMax = GuidUseCountMax;
  bool& RegisteredWithMainService = NonPexaAccount;

  // Lets the send page show or hide its free-SMS option after the allowance changed.
  std::function<void()> OnFreeSmsAllowanceChanged;

  // ---- Operations ------------------------------------------------------------------------------
  // True when the customer file is larger than 0 bytes: a profile exists.
  bool CustomerFileExists() const;
  // The customer file by the load rule (saved after a transfer from an older version), then the
  // country table from its file. A missing country file is first written from the list shipped
  // with the program.
  void LoadCustomer();
  // Makes the profile current (e-mail compared ignoring case) and calls every CustomerSelected
  // listener with its CUSTOMER_ID. No such profile: EKvError 19010 with the address.
  void SelectCustomerByEmail(const std::string& email);
  void SelectCurrentCustomer();
  // Logs the profile with that address on: the other modules follow through the
  // CustomerSelected listeners, the log-on members take its values and the address book is
  // loaded. An empty address logs off (members emptied, id -1, no listener called). No such
  // profile: EKvError 19010, and only CurrentEmail has changed.
  void SetCurrentCustomer(const std::string& email);
  // The e-mail confirmation loop: the code typed goes to the service until it is accepted
  // (true), the dialog is cancelled, the screen does not complete or the user no longer wants
  // to retry after question 20401 (false).
  bool ConfirmAccount();
  // Downloads the current profile's account (GET_CUSTOMER with its stored log-on data), then
  // its address book and reminders. A failed download shows its error and leaves the record as
  // it was; nothing further is loaded then.
  void LoadAccountFromServer();
  // Calls every CustomerRemoved listener, then deletes the profile with its addresses and payment
  // methods and saves. No such profile: EKvError 19010.
  void RemoveCustomer(const std::string& email);
  void SaveCustomer();
  // Discards every change since the last save.
  void RevertCustomerChanges();
  void NotifyCustomerAdded();
  // Appends the EMAIL_ADDRESS of every profile.
  void ListCustomerEmails(std::vector<std::string>& list);
  // Make the address (payment method) with the nick name current, case ignored; EKvError 19011
  // (19013) with the nick name when there is none.
  void LocateAddressByNickName(const std::string& nickName);
  void LocatePaymentInfoByNickName(const std::string& nickName);

  // Each list holds at most MaxListeners; later ones are not added. Called in the order added.
  static constexpr int MaxListeners = 20;
  void AddCustomerSelectedListener(TCustomerEvent listener);
  void AddCustomerRemovedListener(TCustomerEvent listener);

  // The allowance the service reported, stamped with the current time.
  void SetFreeSmsAllowance(int perPeriod, int period, int left, int maxLength);
  // A new period since the last free SMS: the allowance is full again (not saved).
  void RenewFreeSmsIfNewPeriod();

  // The phone-code choice: "+" code " (" name ")" for each country with a code shorter than 5
  // characters, by name; itemIndex selects the current customer's HOME_PHONE_CODE (0 when no item
  // has it, -1 when there are no items).
  void FillPhoneCodeCombo(std::vector<std::string>& items, int& itemIndex);
  // The calling code of such an item: from the second character up to the first blank.
  static std::string PhoneCodeFromComboText(const std::string& text);
  // The prefixes of the country with that calling code; empty for a code the table does not
  // hold, and the table's current record stays where it was.
  void GetCountryPrefixes(const std::string& callingCode, std::string& iddPrefix, std::string& nddPrefix);

  // The prefixes of the logged-on profile's home country, and a country's trunk prefixes.
  std::string HomeCountryCode() const override { return CurrentHomePhoneCode; }
  std::string HomeIddPrefix() const override { return CurrentIddPrefix; }
  std::string HomeNddPrefix() const override { return CurrentNddPrefix; }
  std::string CountryNddPrefix(const std::string& countryCode) const override;

private:
  bool ConfirmCurrentRecord();
  void DefineTables();
  void LocateCustomer(const std::string& email);

  std::vector<TCustomerEvent> customerSelected_;
  std::vector<TCustomerEvent> customerRemoved_;
};

extern TDataModuleCust* DataModuleCust;

// Error codes of the module (no message text).
constexpr int ErrCustomerNotFound = 19010;
constexpr int ErrAddressNotFound = 19011;
constexpr int ErrPaymentInfoNotFound = 19013;
