#pragma once
// The transaction fixture with the modules the account commands write into (addresses,
// reminders, SMS), the reseller identity, a registry in the test's folder and helpers to set up
// a logged-on profile and run a status id through the communication screen.
#include <string>
#include <utility>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulereminder.h"
#include "data/datamodulesms.h"
#include "foundation/datacollectionreseller.h"
#include "platform/registry.h"
#include "tests/transactions/transactionfixture.h"

class AccountFixture : public TransactionFixture {
protected:
  using TParams = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    TransactionFixture::SetUp();
    SetRegistryMachineDirectory((dir / "machine").string());
    std::filesystem::create_directories(dir / "machine");
    reseller = std::make_unique<TDataCollectionReseller>();
    DataCollectionReseller = reseller.get();
    OpenModules(collection->DataDir);
  }

  void TearDown() override {
    CustomerActionHooks() = TCustomerActionHooks{};
    CloseModules();
    DataCollectionReseller = nullptr;
    reseller.reset();
    SetRegistryMachineDirectory("");
    TransactionFixture::TearDown();
  }

  // Fresh modules on an empty data directory: another PC, or a new installation.
  void SwitchToFreshDataDirectory(const std::string& name) {
    CloseModules();
    DataModuleCust = nullptr;
    cust.reset();
    const std::string dataDir = (dir / name).string();
    std::filesystem::create_directories(dataDir);
    cust = std::make_unique<TDataModuleCust>(dataDir);
    DataModuleCust = cust.get();
    OpenModules(dataDir);
  }

  // The customer module's file, then the modules that follow its customer, loaded.
  void OpenModules(const std::string& dataDir) {
    cust->LoadCustomer();
    sms = std::make_unique<TDataModuleSMS>(dataDir, cust.get());
    DataModuleSMS = sms.get();
    addresses = std::make_unique<TDataModuleAddresses>(dataDir, cust.get());
    DataModuleAddresses = addresses.get();
    reminder = std::make_unique<TDataModuleReminder>(dataDir, cust.get());
    DataModuleReminder = reminder.get();
    addresses->LoadAddressBook();
    reminder->LoadReminders();
  }

  void CloseModules() {
    DataModuleReminder = nullptr;
    reminder.reset();
    DataModuleAddresses = nullptr;
    addresses.reset();
    DataModuleSMS = nullptr;
    sms.reset();
  }

  // The account actions run through this test's communication screen.
  void InstallServerAction() {
    CustomerActionHooks().RunServerAction = [](int statusId, int& resultCode) {
      if (CommunicationScreen->Execute(statusId, false) != 1) return false;
      resultCode = CommunicationScreen->ResultCode;
      return true;
    };
  }

  // The peer answers the command as usual, then the edit changes the answer and its result.
  void EditAnswers(const std::string& command, std::function<int(int result, TCSDataString& answer)> edit) {
    TPeerStore::THandler original = peer.Store().Handler(command);
    peer.Store().SetHandler(command, [original, edit](TPeerStore& s, const TCSDataString& request,
                                                      TCSDataString& answer) {
      return edit(original(s, request, answer), answer);
    });
  }

  static void DropParam(TCSDataString& answer, const std::string& name) {
    std::vector<TCSParam> kept;
    for (const auto& p : answer.Params())
      if (p->Name != name) kept.push_back(*p);
    answer.Clear();
    for (auto& p : kept) answer.AddParam(p);
  }

  // A saved profile for the peer's account 4711, logged on.
  void LogOnMax() {
    AddProfile(4711, "max@example.de", "geheim");
    cust->SetCurrentCustomer("max@example.de");
  }

  void AddProfile(int id, const std::string& email, const std::string& password) {
    TClientDataSet& c = cust->CDSCustomer;
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
    c.FieldByName("PASSWORD")->SetAsString(password);
    c.Post();
    cust->SaveCustomer();
  }

  // Runs the status id to completion and gives the result.
  int Run(int statusId) {
    EXPECT_EQ(CommunicationScreen->Execute(statusId, false), 1) << statusId;
    return CommunicationScreen->ResultCode;
  }

  // The parameters of the last service request, coded values as sent.
  TParams LastParams() const {
    const auto requests = ServiceRequests();
    return requests.empty() ? TParams{} : requests.back().params;
  }

  static std::vector<std::string> Names(const TParams& params) {
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.first);
    return names;
  }

  static std::string Value(const TParams& params, const std::string& name) {
    for (const auto& p : params)
      if (p.first == name) return p.second;
    return "<none>";
  }

  TPeerAccount Account(int customerId) {
    TPeerAccount copy;
    peer.Store().WithLock([&](TPeerStore& s) { copy = *s.FindById(customerId); });
    return copy;
  }

  std::unique_ptr<TDataCollectionReseller> reseller;
  std::unique_ptr<TDataModuleSMS> sms;
  std::unique_ptr<TDataModuleAddresses> addresses;
  std::unique_ptr<TDataModuleReminder> reminder;
};
