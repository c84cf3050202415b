#pragma once
// A logged-on profile (the peer's account 4711) with the account dialogs installed, and what the
// tests of the account page and its dialogs read back: the customer file as stored, the peer's
// copy of the account, and a dialog worked by a script.
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/form.h"
#include "protocol/csparam.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/accountfixture.h"
#include "ui/account/accountdialogs.h"

class MyAccountFixture : public AccountFixture {
protected:
  void SetUp() override {
    AccountFixture::SetUp();
    InstallAccountDialogs();
    LogOnMax();
    TClientDataSet& c = cust->CDSCustomer;
    c.Edit();
    c.FieldByName("GENDER")->SetAsString("M");
    c.FieldByName("FIRST_NAME")->SetAsString("Max");
    c.FieldByName("LAST_NAME")->SetAsString("Muster");
    c.FieldByName("CELL_PHONE")->SetAsString("+491705555555");
    c.FieldByName("CELL_PHONE_CONFIRMED")->SetAsBoolean(true);
    c.FieldByName("LANGUAGE_CODE")->SetAsString("DE");
    c.Post();
    cust->SaveCustomer();
    cust->SetCurrentCustomer("max@example.de");
  }

  // Expects the form of that class and works it with the script; the dialog's own result.
  template <class Form>
  static void Answer(const std::string& className, std::function<void(Form&)> script) {
    TModalHooks::Expect(className, [script](TForm& f) {
      script(static_cast<Form&>(f));
      return mrNone;
    });
  }

  std::string CustomerFileBytes() const {
    std::ifstream in(cust->CustomerFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The profile as a fresh start would load it from the customer file.
  std::unique_ptr<TDataModuleCust> Reread() const {
    auto reread = std::make_unique<TDataModuleCust>(collection->DataDir);
    reread->LoadCustomer();
    reread->CDSCustomer.Locate("CUSTOMER_ID", Variant(4711));
    return reread;
  }

  // A cell of the peer's copy of the account, decoded.
  std::string PeerPersonal(const std::string& name) {
    const TPeerAccount account = Account(4711);
    auto it = account.personal.find(name);
    if (it == account.personal.end()) return "<none>";
    TCSParam param;
    param.Value = it->second;
    return param.AsString();
  }
};
