// The profile's postal addresses through the address dialogs, against the local service peer.
#include "ui/account/formyaaddressbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/messagetable.h"
#include "platform/qtext.h"
#include "tests/ui/account/myaccountfixture.h"
#include "transactions/comtask.h"
#include "ui/account/formselectcity.h"
#include "ui/account/formyacustomeraddress.h"

namespace {

using TNames = std::vector<std::string>;

// A test address; Fill reads an empty state as the German layout.
struct TAddress {
  const char* street;
  const char* postalCode;
  const char* city;
  const char* state = "";  // a state makes it a US address
};

// Works the address book against the fixture's service peer and checks three views of the
// addresses: the profile's dataset in memory, the reread customer file and the peer's account
// 4711.
class AddressBookTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    // A city row for the US postal code used below, so the city check on the US address finds it.
    peer.Store().WithLock([](TPeerStore& s) { s.Cities.push_back({"10001", "New York", "NY"}); });
  }

  // The address book worked by the script, then closed.
  void WithBook(const std::function<void(TFormYAAddressBook&)>& script) {
    // The script runs when the book is shown modally; closing the book from inside the script is
    // what lets ShowModal return, with mrOk.
    Answer<TFormYAAddressBook>("TFormYAAddressBook", [script](TFormYAAddressBook& book) {
      script(book);
      book.BtnClose->click();
    });
    TFormYAAddressBook book;
    EXPECT_EQ(book.ShowModal(), mrOk);
  }

  static void Fill(TFormYACustomerAddress& d, const TAddress& a) {
    // Country item 3 is the US layout and item 0 the German one; the state field is set in both
    // cases, left empty for a German address.
    d.CBCountry->setCurrentIndex(*a.state ? 3 : 0);
    d.EStreet1->setText(ToQString(a.street));
    (*a.state ? d.EPostalCodeUS : d.EPostalCodeDE)->setText(a.postalCode);
    (*a.state ? d.ECityUS : d.ECityDE)->setText(ToQString(a.city));
    d.EStateUS->setText(a.state);
  }

  // A new address with the proposed name; its dialog's result.
  static void AddAddress(TFormYAAddressBook& book, const TAddress& a) {
    // The name choice stays on the proposal, so the new address is named from street and city.
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [a](TFormYACustomerAddress& d) {
      Fill(d, a);
      d.BtnOK->click();
    });
    book.BtnNew->click();
  }

  static void Select(TFormYAAddressBook& book, const std::string& name) {
    // The name must match exactly one row; otherwise the assertion ends this helper before
    // anything is selected.
    const auto found = book.LBNames->findItems(ToQString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    book.LBNames->setCurrentItem(found[0]);
  }

  TNames LocalNames() {
    TNames names;
    // Rows in the order the dataset holds them, which ExpectInStep compares unsorted.
    TClientDataSet& a = cust->CDSCustAddr;
    for (a.First(); !a.Eof(); a.Next()) names.push_back(a.FieldByName("NICK_NAME")->AsString());
    return names;
  }

  TNames StoredIds() {
    TNames ids;
    // Reread loads the saved customer file anew, so this shows what was written, each name joined
    // to its ADDRESS_ID by '#'.
    auto stored = Reread();
    TClientDataSet& a = stored->CDSCustAddr;
    for (a.First(); !a.Eof(); a.Next())
      ids.push_back(a.FieldByName("NICK_NAME")->AsString() + "#" + a.FieldByName("ADDRESS_ID")->AsString());
    return ids;
  }

  TNames PeerNames() {
    TNames names;
    for (const TPeerRow& row : Account(4711).addresses) {
      TCSParam cell;
      // The peer keeps raw cells; TCSParam turns each one into a string for the comparison.
      cell.Value = row.at("nick_name");
      names.push_back(cell.AsString());
    }
    return names;
  }

  std::string Bill() { return cust->CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString(); }

  // Takes the names by value, so the caller's list keeps its order.
  static TNames Sorted(TNames names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  // The local list, the stored file and the service hold the same addresses and bill address
  // (the service appends a changed address at its end).
  void ExpectInStep(const TNames& names, const std::string& bill) {
    EXPECT_EQ(LocalNames(), names);
    EXPECT_EQ(Sorted(PeerNames()), Sorted(names));
    EXPECT_EQ(Bill(), bill);
    // The bill name is checked in memory, on the service and in the reread file; a ChangeCount of
    // 0 means nothing is left pending in the customer dataset.
    EXPECT_EQ(Account(4711).billAddressNickName, bill);
    EXPECT_EQ(Reread()->CDSCustomer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString(), bill);
    EXPECT_EQ(cust->CDSCustomer.ChangeCount(), 0);
  }
};

TEST_F(AddressBookTest, AddressesAreAddedInBothLayouts) {
  WithBook([&](TFormYAAddressBook& book) {
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      EXPECT_EQ(d.ActivePage(), "de");
      // The first address of a profile comes with the bill mark set and its name taken from the
      // proposal, whose own-name edit stays disabled.
      EXPECT_TRUE(d.CBBillAddress->isChecked());  // the profile's first address
      EXPECT_TRUE(d.RBAddressNameProposal->isChecked());
      EXPECT_FALSE(d.EAddressNameOwn->isEnabled());
      Fill(d, {"Hauptstr. 1", "10115", "Berlin"});
      // The proposal is street and city joined by a comma.
      EXPECT_EQ(FromQString(d.EAddressNameProposal->text()), "Hauptstr. 1, Berlin");
      d.BtnOK->click();
    });
    book.BtnNew->click();

    // The US layout needs the state for its proposal and its check; the German fields mirror
    // postcode and city.
    TestDialogs().Expect(IDOK, "nicht alle erforderlichen Adressfelder");
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      EXPECT_FALSE(d.CBBillAddress->isChecked());
      Fill(d, {"5th Ave 1", "10001", "New York", "NY"});
      // Setting the country to item 3 turns the dialog to its US page.
      EXPECT_EQ(d.ActivePage(), "us");
      EXPECT_EQ(d.EPostalCodeDE->text(), "10001");
      EXPECT_EQ(d.ECityDE->text(), "New York");
      EXPECT_EQ(FromQString(d.EAddressNameProposal->text()), "5th Ave 1, New York, NY");
      d.EStateUS->clear();
      // Without a state the US proposal is empty, and the required-field check refuses OK.
      EXPECT_EQ(d.EAddressNameProposal->text(), "");
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      d.EStateUS->setText("NY");
      d.BtnOK->click();
    });
    book.BtnNew->click();
    EXPECT_EQ(book.LBNames->count(), 2);
  });
  ExpectInStep({"Hauptstr. 1, Berlin", "5th Ave 1, New York, NY"}, "Hauptstr. 1, Berlin");
  // Ids count from 1 in the order the addresses were added, and each address keeps its country
  // code and state.
  EXPECT_EQ(StoredIds(), (TNames{"Hauptstr. 1, Berlin#1", "5th Ave 1, New York, NY#2"}));
  TClientDataSet& a = cust->CDSCustAddr;
  ASSERT_TRUE(a.Locate("ADDRESS_ID", Variant(1)));
  EXPECT_EQ(a.FieldByName("STATE")->AsString(), "");
  EXPECT_EQ(a.FieldByName("COUNTRY_CODE")->AsString(), "de");
  ASSERT_TRUE(a.Locate("ADDRESS_ID", Variant(2)));
  EXPECT_EQ(a.FieldByName("STATE")->AsString(), "NY");
  EXPECT_EQ(a.FieldByName("COUNTRY_CODE")->AsString(), "us");
}

TEST_F(AddressBookTest, TheCityCheckOffersThePlacesTheServiceKnows) {
  WithBook([&](TFormYAAddressBook& book) {
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      // No suggestion at all.
      TestDialogs().Expect(IDOK, "Postleitzahl-Stadt-Kombination existiert nicht");
      Fill(d, {"Domplatz 1", "99999", "Nirgendwo"});
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      // Suggestions: the choice cancelled keeps the dialog open as it was.
      Fill(d, {"Domplatz 1", "50667", "Koeln"});
      // Registered inside the address script because the city choice opens from this dialog's OK.
      Answer<TFormSelectCity>("TFormSelectCity", [](TFormSelectCity& s) {
        EXPECT_EQ(s.ListView1->topLevelItemCount(), 1);
        s.BtnCancel->click();
      });
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      EXPECT_EQ(d.ECityDE->text(), "Koeln");
      Answer<TFormSelectCity>("TFormSelectCity", [](TFormSelectCity& s) {
        s.ListView1->setCurrentItem(s.ListView1->topLevelItem(0));
        s.BtnOK->click();
      });
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrOk);
      // Once a place is chosen, the city takes the service's spelling and OK goes through.
      EXPECT_EQ(FromQString(d.ECityDE->text()), "K\xF6ln");
    });
    book.BtnNew->click();
  });
  ExpectInStep({"Domplatz 1, K\xF6ln"}, "Domplatz 1, K\xF6ln");
  // The city lookup data is closed again once the dialog is done.
  EXPECT_FALSE(cust->CDSCities.Active());
  TClientDataSet& a = cust->CDSCustAddr;
  a.First();
  EXPECT_EQ(a.FieldByName("CITY")->AsString(), "K\xF6ln");
  EXPECT_EQ(a.FieldByName("POSTAL_CODE")->AsString(), "50667");
}

TEST_F(AddressBookTest, RenameMoveTheBillMarkAndDelete) {
  WithBook([&](TFormYAAddressBook& book) {
    AddAddress(book, {"Hauptstr. 1", "10115", "Berlin"});
    AddAddress(book, {"Domplatz 1", "50667", "K\xF6ln"});
    AddAddress(book, {"Marienplatz 1", "80331", "M\xFCnchen"});
    ExpectInStep({"Hauptstr. 1, Berlin", "Domplatz 1, K\xF6ln", "Marienplatz 1, M\xFCnchen"}, "Hauptstr. 1, Berlin");

    // Another address's name is refused, the own one is kept; then a name of its own.
    Select(book, "Domplatz 1, K\xF6ln");
    // The name check ignores case: the lower-case form of the first address's name is refused.
    TestDialogs().Expect(IDOK, "bereits eine Adresse mit dieser Bezeichnung");
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      EXPECT_TRUE(d.RBAddressNameProposal->isChecked());
      // The mark stays with the first address, so the edited one shows it unchecked.
      EXPECT_FALSE(d.CBBillAddress->isChecked());
      d.RBAddressNameOwn->setChecked(true);
      d.EAddressNameOwn->setText("hauptstr. 1, berlin");
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      d.EAddressNameOwn->setText(ToQString("B\xFCro"));
      d.BtnOK->click();
    });
    book.BtnEdit->click();
    // The renamed address keeps its place in the local list.
    ExpectInStep({"Hauptstr. 1, Berlin", "B\xFCro", "Marienplatz 1, M\xFCnchen"}, "Hauptstr. 1, Berlin");

    // The mark moves by marking another address; the bill address itself cannot drop it.
    Select(book, "Marienplatz 1, M\xFCnchen");
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      // Checking the mark on another address moves it there and takes it from the former bill
      // address.
      d.CBBillAddress->click();
      d.BtnOK->click();
    });
    book.BtnEdit->click();
    ExpectInStep({"Hauptstr. 1, Berlin", "B\xFCro", "Marienplatz 1, M\xFCnchen"}, "Marienplatz 1, M\xFCnchen");
    Select(book, "Marienplatz 1, M\xFCnchen");
    TestDialogs().Expect(IDOK, "muss als Rechnungsadresse markiert sein");
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      EXPECT_TRUE(d.CBBillAddress->isChecked());
      // On the bill address itself, unchecking shows the message and leaves the box checked.
      d.CBBillAddress->click();
      EXPECT_TRUE(d.CBBillAddress->isChecked());
      d.BtnCancel->click();
    });
    // Cancelled, this edit changes nothing.
    book.BtnEdit->click();

    // Deleting the bill address among several marks the first other one.
    Select(book, "Marienplatz 1, M\xFCnchen");
    TestDialogs().Expect(IDYES, "die Adresse \"Marienplatz 1, M\xFCnchen\" von Ihrem Konto l\xF6schen");
    // Deleting the bill address hands the mark to the first remaining address in the list.
    book.BtnDel->click();
    ExpectInStep({"Hauptstr. 1, Berlin", "B\xFCro"}, "Hauptstr. 1, Berlin");

    // New ids follow the last one.
    AddAddress(book, {"Marienplatz 2", "80331", "M\xFCnchen"});
    // The deleted address had id 3; the remaining ones hold 1 and 2, so the new one gets 3 again.
    EXPECT_EQ(StoredIds(), (TNames{"Hauptstr. 1, Berlin#1", "B\xFCro#2", "Marienplatz 2, M\xFCnchen#3"}));

    // A delete answered No, refused by the service or cancelled on the way keeps everything,
    // also the bill mark it would have moved.
    const std::string before = CustomerFileBytes();
    QTimer poll;
    // Attempt 0 answers No, attempt 1 lets the service refuse the change, and attempt 2 cancels
    // while the request hangs.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Select(book, "Hauptstr. 1, Berlin");
      TestDialogs().Expect(attempt == 0 ? IDNO : IDYES, "l\xF6schen");
      if (attempt == 1) {
        TestDialogs().Expect(IDOK, "unbekannter Fehler");
        // The handler's failure return makes the service refuse the change; the dialog reports it
        // as an unknown error.
        peer.Store().SetHandler("CHANGE_CUSTOMER", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
      }
      if (attempt == 2) {
        // All three peer addresses stay silent, so the request gets no answer until it is
        // cancelled.
        for (const char* server : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(server, TPeerFault::Silent);
        // The question whether to cancel is answered Yes.
        TestDialogs().Expect(IDYES, "abbrechen");
        // Cancelled once the delete has reached the service: it may have been carried out.
        TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
        // Requests counted so far; the timer waits for one more.
        const std::size_t sent = ServiceRequests().size();
        // Every 5 ms the timer checks for a new request and a visible communication screen, then
        // presses its cancel once and stops itself.
        QObject::connect(&poll, &QTimer::timeout, [this, &poll, sent] {
          if (ServiceRequests().size() == sent || !CommunicationScreen->isVisible()) return;
          poll.stop();
          CommunicationScreen->BtnCancel->click();
        });
        poll.start(5);
      }
      book.BtnDel->click();
      // After every attempt the local and service lists still match, the mark stays where it was
      // and the file bytes are unchanged.
      EXPECT_EQ(Sorted(LocalNames()), Sorted(PeerNames())) << attempt;
      EXPECT_EQ(Bill(), "Hauptstr. 1, Berlin") << attempt;
      EXPECT_EQ(cust->CDSCustomer.ChangeCount(), 0) << attempt;
      EXPECT_EQ(CustomerFileBytes(), before) << attempt;
    }
  });
}

TEST_F(AddressBookTest, TheOnlyAddressTakesTheBillMarkAlong) {
  WithBook([&](TFormYAAddressBook& book) {
    AddAddress(book, {"Hauptstr. 1", "10115", "Berlin"});
    Select(book, "Hauptstr. 1, Berlin");
    TestDialogs().Expect(IDYES, "l\xF6schen");
    book.BtnDel->click();
    // Deleting the only address empties the list, and ExpectInStep below finds no bill name left.
    EXPECT_EQ(book.LBNames->count(), 0);
    // Without a selection there is nothing to change or delete.
    TestDialogs().Expect(IDOK, "zun\xE4" "chst eine Adresse aus");
    TestDialogs().Expect(IDOK, "zun\xE4" "chst eine Adresse aus");
    book.BtnEdit->click();
    book.BtnDel->click();
  });
  ExpectInStep({}, "");
}

TEST_F(AddressBookTest, AFailedOrCancelledNewAddressLeavesNothingBehind) {
  // The service knows a name this profile does not have yet.
  peer.Store().WithLock([](TPeerStore& s) {
    // An address known only to the service, so the clash shows only once the request reaches it.
    s.FindById(4711)->addresses.push_back({{"nick_name", "Altbau"}, {"address1", "X"}});
  });
  const std::string before = CustomerFileBytes();
  WithBook([&](TFormYAAddressBook& book) {
    // The service's refusal of the name.
    TestDialogs().Expect(IDOK, "Eine Adresse mit diesem Alias existiert bereits auf dem Server.");
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      Fill(d, {"Hauptstr. 1", "10115", "Berlin"});
      d.RBAddressNameOwn->setChecked(true);
      d.EAddressNameOwn->setText("Altbau");
      d.BtnOK->click();
    });
    book.BtnNew->click();
    Answer<TFormYACustomerAddress>("TFormYACustomerAddress", [](TFormYACustomerAddress& d) {
      Fill(d, {"Hauptstr. 1", "10115", "Berlin"});
      d.BtnCancel->click();
    });
    // Cancelled after filling, the dialog adds nothing.
    book.BtnNew->click();
    EXPECT_EQ(book.LBNames->count(), 0);
  });
  EXPECT_EQ(LocalNames(), TNames{});
  EXPECT_EQ(Bill(), "");
  // Nothing was written to the customer file, and the service still holds only its own address.
  EXPECT_EQ(CustomerFileBytes(), before);
  EXPECT_EQ(PeerNames(), TNames{"Altbau"});
}

}  // namespace
