#pragma once
// The transaction fixture with a logged-on customer (confirmed at the peer), a second profile
// on this computer, and the SMS data module filtered to the logged-on one; helpers that read
// what reached the peer and change the peer's credit and history services.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/datamodulesms.h"
#include "protocol/cstable.h"
#include "tests/transactions/transactionfixture.h"
#include "tools/peercreditcommands.h"
#include "tools/peerhistorycommands.h"
#include "tools/peerledger.h"

class CreditFixture : public TransactionFixture {
protected:
  using Params = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    TransactionFixture::SetUp();
    SetNowFunction([] { return Noon; });
    peer.Store().WithLock([](TPeerStore& store) { store.FindByEmail("max@example.de")->confirmed = true; });

    std::filesystem::create_directories(collection->DataDir);
    DataModuleCust->LoadCustomer();
    AddCustomer(4712, "erika@example.de");
    AddCustomer(4711, "max@example.de");
    sms = std::make_unique<TDataModuleSMS>(collection->DataDir, DataModuleCust);
    DataModuleSMS = sms.get();
    sms->LoadAll();
    DataModuleCust->SelectCustomerByEmail("max@example.de");
  }

  void TearDown() override {
    DataModuleSMS = nullptr;
    sms.reset();
    SetNowFunction(nullptr);
    TransactionFixture::TearDown();
  }

  // 2024-05-10 12:00.
  static constexpr TDateTime Noon = 45422.5;

  void AddCustomer(int id, const std::string& email) {
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
    c.FieldByName("PASSWORD")->SetAsString("geheim");
    c.FieldByName("CREDITS")->SetAsInteger(0);
    c.Post();
  }

  // Runs the status id through the screen; the screen's result code.
  int Run(int statusId) {
    EXPECT_EQ(CommunicationScreen->Execute(statusId, false), 1);
    return CommunicationScreen->ResultCode;
  }

  // The parameters of the last request of the command that reached the peer.
  Params LastParams(const std::string& command) const {
    Params params;
    for (const TPeerRequest& r : ServiceRequests())
      if (r.command == command) params = r.params;
    return params;
  }
  static std::vector<std::string> Names(const Params& params) {
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.first);
    return names;
  }
  static TCSParam Param(const Params& params, const std::string& name) {
    TCSParam param(name);
    for (const auto& p : params)
      if (p.first == name) param.Value = p.second;
    return param;
  }

  int Customer(const char* field) { return DataModuleCust->CDSCustomer.FieldByName(field)->AsInteger(); }

  template <class Change>
  void WithPeer(Change change) {
    peer.Store().WithLock([&](TPeerStore& store) { change(store); });
  }
  // A command's answer of the test's own: rslt and what fill adds.
  void Answer(const std::string& command, std::function<int(TCSDataString&)> fill) {
    peer.Store().SetHandler(command, [fill](TPeerStore&, const TCSDataString&, TCSDataString& a) { return fill(a); });
  }
  static void AddTable(TCSDataString& a, const std::string& name, const std::vector<std::string>& columns,
                       const std::vector<std::vector<std::string>>& rows) {
    TCSTable t;
    t.SetColumnCount(static_cast<int>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) t.GetColumnName(static_cast<int>(c)) = columns[c];
    for (const auto& row : rows) {
      t.AddRow();
      for (std::size_t c = 0; c < row.size(); ++c) t.GetCell(static_cast<int>(c)).SetString(row[c]);
    }
    TCSParam p(name);
    p.SetTable(t);
    a.AddParam(p);
  }

  std::unique_ptr<TDataModuleSMS> sms;
};
