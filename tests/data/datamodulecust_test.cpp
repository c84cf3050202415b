/*
 * Tests for TDataModuleCust: file names and first start, finding a profile by email regardless of
 * case, listener order and the listener limit, addresses and payment methods by nick name, country
 * prefixes and the phone code list, the static prefix source, the free SMS allowance, discarding
 * unsaved changes, taking over the older 1.03 file and failing on a damaged file. The fixture
 * builds the module on a temporary directory. AddProfile appends a customer with nested addresses
 * and payment nick names and then saves. Listen registers two selection listeners and one removal
 * listener that write into calls. ExpectKvError runs an action and returns the code of the
 * EKvError it throws.
 */
#include "data/datamodulecust.h"

#include "data/countrylist.h"
#include "data/datamoduleutil.h"
#include "datatestsupport.h"
#include "foundation/kvexceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class DataModuleCustTest : public ::testing::Test {
protected:
  TTempDataDir dir;
  // Records the progress reports made during the test: empty on first start, one transfer message
  // when an older file is taken over.
  TProgressRecorder progress;
  // Members initialise in declaration order, so the temporary directory exists before the module
  // is built on it.
  std::unique_ptr<TDataModuleCust> module = std::make_unique<TDataModuleCust>(dir.Path());
  std::vector<std::string> calls;

  // Tests that replace the clock rely on this reset.
  void TearDown() override { SetNowFunction(nullptr); }

  // Each address gets its list position as ADDRESS_ID, so the second nick name has id 1.
  void AddProfile(int id, const std::string& email, std::vector<std::string> addresses = {},
                  std::vector<std::string> payments = {}) {
    TClientDataSet& c = module->CDSCustomer;
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString(email);
    c.Post();
    for (size_t i = 0; i < addresses.size(); ++i) {
      module->CDSCustAddr.Append();
      module->CDSCustAddr.FieldByName("ADDRESS_ID")->SetAsInteger(static_cast<int>(i));
      module->CDSCustAddr.FieldByName("NICK_NAME")->SetAsString(addresses[i]);
      module->CDSCustAddr.Post();
    }
    for (const auto& p : payments) {
      module->CDSPaymentInfoNickNames.Append();
      module->CDSPaymentInfoNickNames.FieldByName("NICK_NAME")->SetAsString(p);
      module->CDSPaymentInfoNickNames.Post();
    }
    // The first save creates the customer file.
    module->SaveCustomer();
  }
  void Listen() {
    // Listeners run in the order they were registered: the "sms" one, then the "content" one.
    module->AddCustomerSelectedListener([this](int id) { calls.push_back("sms selected " + std::to_string(id)); });
    module->AddCustomerSelectedListener([this](int id) { calls.push_back("content selected " + std::to_string(id)); });
    module->AddCustomerRemovedListener([this](int id) {
      // The profile is still there while the other modules remove their records.
      calls.push_back("removed " + std::to_string(id) + " " +
                      module->CDSCustomer.FieldByName("EMAIL_ADDRESS")->AsString() + " " +
                      std::to_string(module->CDSCustAddr.RecordCount()));
    });
  }
  // Checks the detail text and returns the error code; if nothing is thrown the test fails and 0
  // comes back, and other exception types pass through.
  int ExpectKvError(const std::function<void()>& action, const std::string& detail) {
    try {
      action();
    } catch (const EKvError& e) {
      EXPECT_EQ(e.DetailString, detail);
      return e.Code;
    }
    ADD_FAILURE() << "no EKvError";
    return 0;
  }
};

TEST_F(DataModuleCustTest, FirstStartHasNoProfileAndWritesTheShippedCountries) {
  EXPECT_EQ(module->CustomerFileName, dir.Path() + "/customer.1.04.cds");
  EXPECT_EQ(module->UpdateFileName, dir.Path() + "/update.1.03.cds");
  EXPECT_FALSE(module->CustomerFileExists());
  module->LoadCustomer();
  EXPECT_FALSE(module->CustomerFileExists()) << "nothing was transferred, so nothing was saved";
  EXPECT_TRUE(module->CDSCustomer.IsEmpty());
  EXPECT_EQ(module->CurrentCustomerId, -1);
  // The country table is written from the shipped list even on first start.
  EXPECT_GT(std::filesystem::file_size(module->CountryFileName), 0u);
  EXPECT_EQ(module->CDSCountry.RecordCount(), static_cast<int>(ShippedCountries().size()));
  EXPECT_TRUE(progress.Calls.empty());

  // A new profile gets the designed defaults.
  AddProfile(1, "anna@example.de");
  TClientDataSet& c = module->CDSCustomer;
  EXPECT_TRUE(c.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());
  EXPECT_EQ(c.FieldByName("HOME_PHONE_CODE")->AsString(), "49");
  EXPECT_EQ(c.FieldByName("FREE_SMS_PERIOD")->AsInteger(), 4);
  EXPECT_EQ(c.FieldByName("FREE_SMS_MAX_LENGTH")->AsInteger(), 130);
  EXPECT_FALSE(c.FieldByName("UI_OFFLINE")->AsBoolean());
  EXPECT_TRUE(module->CustomerFileExists());
}

// Lookup ignores case; the apostrophe is matched as written, so a doubled apostrophe finds
// nothing.
TEST_F(DataModuleCustTest, SelectingFindsTheProfileWhateverItsCapitalsAndApostrophes) {
  module->LoadCustomer();
  AddProfile(11, "anna@example.de");
  AddProfile(12, "o'neill@example.ie");
  Listen();
  module->SelectCustomerByEmail("ANNA@Example.DE");
  // SelectCurrentCustomer looks the profile up by CurrentEmail.
  module->CurrentEmail = "O'Neill@example.ie";
  module->SelectCurrentCustomer();
  // Each selection notifies both listeners in order.
  EXPECT_EQ(calls, (std::vector<std::string>{"sms selected 11", "content selected 11", "sms selected 12",
                                             "content selected 12"}));
  EXPECT_EQ(module->CDSCustomer.FieldByName("CUSTOMER_ID")->AsInteger(), 12);

  calls.clear();
  // An unknown email raises ErrCustomerNotFound with the email as detail, and no listener runs.
  EXPECT_EQ(ExpectKvError([&] { module->SelectCustomerByEmail("bert@example.de"); }, "bert@example.de"),
            ErrCustomerNotFound);
  EXPECT_EQ(ExpectKvError([&] { module->SelectCustomerByEmail("o''neill@example.ie"); }, "o''neill@example.ie"),
            ErrCustomerNotFound);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DataModuleCustTest, SelectingOrRemovingInAnEmptyTableRaises) {
  module->LoadCustomer();
  // With no profiles, even an empty email raises ErrCustomerNotFound, and removal raises the same
  // error.
  EXPECT_EQ(ExpectKvError([&] { module->SelectCustomerByEmail(""); }, ""), ErrCustomerNotFound);
  EXPECT_EQ(ExpectKvError([&] { module->RemoveCustomer("a@b.de"); }, "a@b.de"), ErrCustomerNotFound);
}

TEST_F(DataModuleCustTest, RemovingTellsTheOtherModulesFirstThenDeletesAndSaves) {
  module->LoadCustomer();
  AddProfile(21, "anna@example.de", {"Zuhause", "B\xFCro"}, {"Karte"});
  AddProfile(22, "bert@example.de", {"Daheim"});
  Listen();
  // Removal notifies first, while the profile and its 2 addresses are still in place, then deletes
  // and saves.
  module->RemoveCustomer("Anna@example.de");
  EXPECT_EQ(calls, std::vector<std::string>{"removed 21 anna@example.de 2"});

  TDataModuleCust reloaded(dir.Path());
  reloaded.LoadCustomer();
  // ListCustomerEmails appends to the list instead of replacing it.
  std::vector<std::string> emails = {"before"};
  reloaded.ListCustomerEmails(emails);
  // A fresh module reading the saved file sees only the other profile and its single address.
  EXPECT_EQ(emails, (std::vector<std::string>{"before", "bert@example.de"}));
  EXPECT_EQ(reloaded.CDSCustAddr.RecordCount(), 1);
  EXPECT_EQ(reloaded.CDSCustAddr.FieldByName("NICK_NAME")->AsString(), "Daheim");
}

TEST_F(DataModuleCustTest, ATwentyFirstListenerIsNotAdded) {
  module->LoadCustomer();
  AddProfile(5, "a@b.de");
  int selected = 0, removed = 0;
  // Each list keeps at most 20 listeners; the 21st registration is dropped without an error.
  for (int i = 0; i < 21; ++i) {
    module->AddCustomerSelectedListener([&](int) { ++selected; });
    module->AddCustomerRemovedListener([&](int) { ++removed; });
  }
  module->SelectCustomerByEmail("a@b.de");
  module->RemoveCustomer("a@b.de");
  EXPECT_EQ(selected, 20);
  EXPECT_EQ(removed, 20);
}

TEST_F(DataModuleCustTest, AddressesAndPaymentMethodsByNickName) {
  module->LoadCustomer();
  AddProfile(1, "a@b.de", {"Zuhause", "Omas Haus", "Bob's"}, {"Visa", "Konto"});
  // Nick names are matched regardless of case, including one with an apostrophe; ids follow list
  // order, so the second address is 1.
  module->LocateAddressByNickName("omas haus");
  EXPECT_EQ(module->CDSCustAddr.FieldByName("ADDRESS_ID")->AsInteger(), 1);
  module->LocateAddressByNickName("BOB'S");
  EXPECT_EQ(module->CDSCustAddr.FieldByName("ADDRESS_ID")->AsInteger(), 2);
  module->LocatePaymentInfoByNickName("konto");
  EXPECT_EQ(module->CDSPaymentInfoNickNames.FieldByName("NICK_NAME")->AsString(), "Konto");
  EXPECT_EQ(ExpectKvError([&] { module->LocateAddressByNickName("Arbeit"); }, "Arbeit"), ErrAddressNotFound);
  EXPECT_EQ(ExpectKvError([&] { module->LocatePaymentInfoByNickName("Bar"); }, "Bar"), ErrPaymentInfoNotFound);
}

TEST_F(DataModuleCustTest, CountryPrefixesAndThePhoneCodeChoice) {
  module->LoadCustomer();
  std::string idd = "x", ndd = "x";
  // Known codes fill the IDD and NDD prefixes.
  module->GetCountryPrefixes("49", idd, ndd);
  EXPECT_EQ(idd, "00");
  EXPECT_EQ(ndd, "0");
  module->GetCountryPrefixes("1", idd, ndd);
  EXPECT_EQ(idd, "011");
  EXPECT_EQ(ndd, "1");
  // An unknown code: no prefixes, and the table stays on the country it was on.
  module->GetCountryPrefixes("43", idd, ndd);
  const std::string current = module->CDSCountry.FieldByName("NAME")->AsString();
  module->GetCountryPrefixes("999", idd, ndd);
  EXPECT_EQ(idd, "");
  EXPECT_EQ(ndd, "");
  EXPECT_EQ(module->CDSCountry.FieldByName("NAME")->AsString(), current);

  // The phone numbers take their prefixes from here.
  ASSERT_EQ(PhonePrefixSource(), module.get());
  EXPECT_EQ(module->CountryNddPrefix("43"), "0");
  EXPECT_EQ(module->CountryNddPrefix("999"), "");
  module->CurrentHomePhoneCode = "49";
  module->CurrentIddPrefix = "00";
  module->CurrentNddPrefix = "0";
  std::string code, subscriber;
  // With IDD 00 the leading 00 is dropped, 43 is taken as the country code, its NDD 0 is stripped
  // from 0664 and the spaces go, giving 43 and 664123.
  EXPECT_TRUE(SplitPhoneNumberDefault("0043 0664 123", code, subscriber));
  EXPECT_EQ(code + " " + subscriber, "43 664123");

  AddProfile(1, "a@b.de");
  std::vector<std::string> items = {"old"};
  int index = -1;
  // index points at the entry for the profile's HOME_PHONE_CODE, which defaults to 49.
  module->FillPhoneCodeCombo(items, index);
  ASSERT_GE(items.size(), 40u);
  EXPECT_EQ(items[index], "+49 (Deutschland)");
  auto at = [&](const std::string& item) { return std::find(items.begin(), items.end(), item) - items.begin(); };
  // The list is sorted by country name, not by code; an umlaut sorts with its base letter, and
  // code 1 appears for two countries.
  EXPECT_LT(at("+32 (Belgien)"), at("+49 (Deutschland)")) << "in name order";
  EXPECT_LT(at("+43 (\xD6sterreich)"), at("+92 (Pakistan)")) << "umlauts sort with their letters";
  EXPECT_LT(at("+1 (Kanada)"), at("+1 (USA)"));
  EXPECT_LT(at("+1 (USA)"), static_cast<long>(items.size()));
  module->CDSCustomer.Edit();
  module->CDSCustomer.FieldByName("HOME_PHONE_CODE")->SetAsString("43");
  module->CDSCustomer.Post();
  module->FillPhoneCodeCombo(items, index);
  EXPECT_EQ(items[index], "+43 (\xD6sterreich)");
  module->CDSCustomer.Edit();
  module->CDSCustomer.FieldByName("HOME_PHONE_CODE")->SetAsString("0");
  module->CDSCustomer.Post();
  module->FillPhoneCodeCombo(items, index);
  // A code that matches no country gives index 0.
  EXPECT_EQ(index, 0);
}

TEST(DataModuleCustStatic, OnlyTheFirstModuleIsThePrefixSource) {
  TTempDataDir dir;
  {
    // Only the first module built becomes the source; the second does not replace it, and once
    // both are destroyed the source is null again.
    TDataModuleCust first(dir.Path());
    TDataModuleCust second(dir.Path());
    EXPECT_EQ(PhonePrefixSource(), &first);
  }
  EXPECT_EQ(PhonePrefixSource(), nullptr);
}

TEST(DataModuleCustStatic, PhoneCodeFromComboText) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"+49 (Deutschland)", "49"}, {"+352 (Luxemburg)", "352"}, {"+1 (USA)", "1"}, {"+49", ""}, {"", ""}, {" x", ""},
  };
  // The code is the digits between the plus sign and the space before the parenthesis; text
  // without the bracketed name, empty text and text not starting with a plus sign give an empty
  // code.
  for (const auto& c : cases) EXPECT_EQ(TDataModuleCust::PhoneCodeFromComboText(c.text), c.code) << c.text;
}

TEST_F(DataModuleCustTest, FreeSmsAllowance) {
  module->LoadCustomer();
  AddProfile(1, "a@b.de");
  TDateTime now = EncodeDateTime(2002, 3, 4, 10, 0, 0, 0);
  SetNowFunction([&] { return now; });
  int updates = 0;
  module->OnFreeSmsAllowanceChanged = [&] { ++updates; };
  // Argument order as the checks show: free SMS per period, period, SMS left, maximum length; the
  // call posts, stamps the last-sent date with now and fires the change callback once.
  module->SetFreeSmsAllowance(5, 4, 3, 120);
  TClientDataSet& c = module->CDSCustomer;
  EXPECT_EQ(c.State(), dsBrowse);
  EXPECT_EQ(c.FieldByName("FREE_SMS_PER_PERIOD")->AsInteger(), 5);
  EXPECT_EQ(c.FieldByName("FREE_SMS_PERIOD")->AsInteger(), 4);
  EXPECT_EQ(c.FieldByName("FREE_SMS_LEFT")->AsInteger(), 3);
  EXPECT_EQ(c.FieldByName("FREE_SMS_MAX_LENGTH")->AsInteger(), 120);
  EXPECT_EQ(c.FieldByName("FREE_SMS_LAST_SENT_DATE")->AsDateTime(), now);
  EXPECT_EQ(updates, 1);

  now = EncodeDateTime(2002, 3, 4, 23, 59, 0, 0);  // same day: period 4 is the day
  module->RenewFreeSmsIfNewPeriod();
  EXPECT_EQ(c.FieldByName("FREE_SMS_LEFT")->AsInteger(), 3);
  now = EncodeDateTime(2002, 3, 5, 0, 1, 0, 0);
  // One minute after midnight is a new period, so SMS left is refilled to the per-period 5.
  module->RenewFreeSmsIfNewPeriod();
  EXPECT_EQ(c.FieldByName("FREE_SMS_LEFT")->AsInteger(), 5);
}

TEST_F(DataModuleCustTest, RevertDiscardsTheChangesSinceTheLastSave) {
  module->LoadCustomer();
  AddProfile(1, "a@b.de", {"Zuhause"});
  TClientDataSet& c = module->CDSCustomer;
  c.Edit();
  c.FieldByName("FIRST_NAME")->SetAsString("Anna");
  c.Post();
  module->CDSCustAddr.Edit();
  module->CDSCustAddr.FieldByName("CITY")->SetAsString("Bonn");
  module->CDSCustAddr.Post();
  c.Edit();
  c.FieldByName("LAST_NAME")->SetAsString("pending");
  // Reverting drops edits posted since the last save, in both the customer and the address table,
  // and cancels the edit still open.
  module->RevertCustomerChanges();
  EXPECT_EQ(c.FieldByName("FIRST_NAME")->AsString(), "");
  EXPECT_EQ(c.FieldByName("LAST_NAME")->AsString(), "");
  EXPECT_EQ(module->CDSCustAddr.FieldByName("CITY")->AsString(), "");
}

TEST_F(DataModuleCustTest, AProfileOfTheOlderLayoutIsTakenOverWithItsAddresses) {
  // The 1.03 layout: no WELCOME_* fields yet, no RESELLER_CUSTOMER_ID, and the addresses without
  // the normalised names.
  {
    TClientDataSet old;
    TFieldDefs& d = old.FieldDefs();
    d.Add("CUSTOMER_ID", ftInteger);
    d.Add("EMAIL_ADDRESS", ftString, 200);
    d.Add("PASSWORD", ftString, 50);
    d.Add("CELL_PHONE_CONFIRMED", ftBoolean);
    d.Add("CREDITS", ftInteger);
    TFieldDefs& a = d.Add("CUSTOMER_ADDRESSES", ftDataSet).ChildDefs();
    a.Add("ADDRESS_ID", ftInteger);
    a.Add("NICK_NAME", ftString, 50);
    a.Add("CITY", ftString, 200);
    // Builds the older table in memory, with the addresses as a nested dataset field.
    old.CreateDataSet();
    TClientDataSet nested;
    old.Append();
    old.FieldByName("CUSTOMER_ID")->SetAsInteger(77);
    old.FieldByName("EMAIL_ADDRESS")->SetAsString("alt@example.de");
    old.FieldByName("PASSWORD")->SetAsString("geheim");
    old.FieldByName("CREDITS")->SetAsInteger(125);
    old.Post();
    // Binding the nested dataset to the field lets address rows be appended; it is unbound again
    // before saving.
    nested.SetDataSetField(old.FieldByName("CUSTOMER_ADDRESSES"));
    nested.Append();
    nested.FieldByName("ADDRESS_ID")->SetAsInteger(0);
    nested.FieldByName("NICK_NAME")->SetAsString("Zuhause");
    nested.FieldByName("CITY")->SetAsString("K\xF6ln");
    nested.Post();
    nested.SetDataSetField(nullptr);
    // Saved under the older version's name, which LoadCustomer picks up when the current file is
    // missing.
    old.SaveToFile(dir.File("customer.1.03.cds"));
  }
  module->LoadCustomer();
  EXPECT_TRUE(module->CustomerFileExists()) << "saved under the new name after the transfer";
  // Taking the file over reports progress and saves under the current name.
  EXPECT_EQ(progress.Calls.front(), "Start \xDC" "bertrage Daten aus vorheriger Version... 1");

  TDataModuleCust next(dir.Path());
  next.LoadCustomer();
  TClientDataSet& c = next.CDSCustomer;
  ASSERT_EQ(c.RecordCount(), 1);
  EXPECT_EQ(c.FieldByName("CUSTOMER_ID")->AsInteger(), 77);
  EXPECT_EQ(c.FieldByName("PASSWORD")->AsString(), "geheim");
  EXPECT_EQ(c.FieldByName("CREDITS")->AsInteger(), 125);
  EXPECT_TRUE(c.FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean()) << "null in the old file: the default";
  // Fields the old layout lacked get their defaults.
  EXPECT_TRUE(c.FieldByName("REMIND_BIRTHDAYS")->AsBoolean());
  ASSERT_EQ(next.CDSCustAddr.RecordCount(), 1);
  EXPECT_EQ(next.CDSCustAddr.FieldByName("CITY")->AsString(), "K\xF6ln");
  // New address fields stay null after the takeover.
  EXPECT_TRUE(next.CDSCustAddr.FieldByName("NORM_CITY_NAME")->IsNull());
}

TEST_F(DataModuleCustTest, ADamagedCustomerFileReachesTheCaller) {
  dir.Write("customer.1.04.cds", "not a table");
  // A file that cannot be read as a table raises EDBClient to the caller.
  EXPECT_THROW(module->LoadCustomer(), EDBClient);
}

}  // namespace
