// The profile's payment methods through the payment dialogs, against the local service peer.
#include "ui/account/formyapaymentinfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/debugoutput.h"
#include "platform/qtext.h"
#include "tests/ui/account/myaccountfixture.h"
#include "ui/account/formyapaymentinfomanager.h"

namespace {

using TNames = std::vector<std::string>;

// The clock of these tests: 15 December 2026.
TDateTime Today() { return EncodeDate(2026, 12, 15) + 0.5; }

// A card as typed into the dialog; number and dates are text, as the edits take them.
struct TCard {
  int type;  // item of the card-type choice
  const char *number, *name, *month, *year;
};

// A debit account as typed: owner, account number, routing number and bank name.
struct TDebit {
  const char *owner, *account, *routing, *bank;
};

class PaymentInfoTest : public MyAccountFixture {
protected:
  void SetUp() override {
    MyAccountFixture::SetUp();
    // The expiry rule and the dialog judge dates against this fixed clock.
    SetNowFunction(&Today);
  }

  void WithManager(const std::function<void(TFormYAPaymentInfoManager&)>& script) {
    // The manager is closed from inside the script, so ShowModal returns mrOk.
    Answer<TFormYAPaymentInfoManager>("TFormYAPaymentInfoManager", [script](TFormYAPaymentInfoManager& m) {
      script(m);
      m.BtnClose->click();
    });
    TFormYAPaymentInfoManager manager;
    EXPECT_EQ(manager.ShowModal(), mrOk);
  }

  static void Fill(TFormYAPaymentInfo& d, const TCard& c) {
    // The radio button comes first, turning the dialog to the card fields.
    d.RBCreditCard->setChecked(true);
    d.CBCCCardType->setCurrentIndex(c.type);
    d.ECCCardNumber->setText(c.number);
    d.ECCNameOnCard->setText(c.name);
    d.ECCExpMonth->setText(c.month);
    d.ECCExpYear->setText(c.year);
  }

  static void Fill(TFormYAPaymentInfo& d, const TDebit& b) {
    // The radio button comes first, turning the dialog to the debit fields.
    d.RBBankeinzug->setChecked(true);
    d.EBEZAccountOwner->setText(b.owner);
    d.EBEZAccountNumber->setText(b.account);
    d.EBEZRoutingNumber->setText(b.routing);
    d.EBEZBankName->setText(ToQString(b.bank));
  }

  static void Select(TFormYAPaymentInfoManager& m, const std::string& name) {
    const auto found = m.LBNames->findItems(ToQString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    m.LBNames->setCurrentItem(found[0]);
  }

  // Name, kind and card type of each stored method, as the file holds them.
  TNames Stored() {
    // Read from a fresh load of the saved file, so the test sees what was written rather than the
    // dataset in memory.
    TNames rows;
    auto stored = Reread();
    TClientDataSet& p = stored->CDSPaymentInfoNickNames;
    for (p.First(); !p.Eof(); p.Next())
      rows.push_back(p.FieldByName("NICK_NAME")->AsString() + "|" + p.FieldByName("PAYMENT_TYPE")->AsString() + "|" +
                     p.FieldByName("CC_TYPE")->AsString());
    return rows;
  }

  // The service's methods, the given columns of each joined by "|".
  TNames OnPeer(std::initializer_list<const char*> columns) {
    TNames rows;
    // One line per service payment; a column the row lacks gives an empty cell.
    for (const TPeerRow& row : Account(4711).payments) {
      std::string line;
      for (const char* column : columns) {
        TCSParam cell;
        cell.Value = row.count(column) ? row.at(column) : "";
        line += (line.empty() ? "" : "|") + cell.AsString();
      }
      rows.push_back(line);
    }
    return rows;
  }
};

TEST_F(PaymentInfoTest, ExpiryRuleTakesTheNextTenYearsOfRealMonths) {
  struct Case {
    const char *month, *year;
    bool valid;
  } cases[] = {{"12", "2026", true},  {"11", "2026", false}, {"1", "2027", true},   {"12", "2036", true},
               {"01", "2037", false}, {"13", "2027", false}, {"0", "2027", false},  {"12", "26", false},
               {"", "2027", false},   {"5x", "2028", true},  {"99", "2030", false}};
  // The current month still passes and the month before fails; the range ends with the same month
  // ten years after the current year. A month outside 1 to 12, a two-digit year and an empty month
  // fail, while a valid month followed by a letter passes.
  for (const Case& c : cases)
    EXPECT_EQ(ExpiryDateValid(c.month, c.year, Today()), c.valid) << c.month << "/" << c.year;
}

TEST_F(PaymentInfoTest, EntriesAreCheckedInOrderBeforeAnythingIsSent) {
  // Passes every card check; each case below spoils one step of it.
  const TCard good{0, "4111 1111 1111 1111", "Max Muster", "12", "2026"};
  struct CardCase {
    TCard card;
    const char* message;
  } cards[] = {
      {{0, "  ", "Max Muster", "12", "2026"}, "Kreditkartennummer ein"},
      {{0, "4111 1111 1111 111a", "Max Muster", "12", "2026"}, "Kreditkartennummer ist ung"},
      {{0, "4111 1111 1111 111", "Max Muster", "12", "2026"}, "Kreditkartennummer ist ung"},
      {{2, "3782 8224 6310 0051", "Max Muster", "12", "2026"}, "Kreditkartennummer ist ung"},
      {{0, "4111 1111 1111 1111", "", "12", "2026"}, "Namen auf der Kreditkarte"},
      {{0, "4111 1111 1111 1111", "Max Muster", "11", "2026"}, "ung\xFCltiges Ablaufdatum"},
      {{0, "4111 1111 1111 1111", "Max Muster", "13", "2027"}, "ung\xFCltiges Ablaufdatum"},
      {{0, "4111 1111 1111 1111", "Max Muster", "12", "27"}, "ung\xFCltiges Ablaufdatum"},
  };
  struct DebitCase {
    TDebit debit;
    const char* message;
  } debits[] = {
      {{"", "1234567890", "12345678", "Sparkasse"}, "Kontoinhaber an"},
      {{"Max Muster", "", "12345678", "Sparkasse"}, "Kontonummer ein"},
      {{"Max Muster", "12345x", "12345678", "Sparkasse"}, "Kontonummer ist ung"},
      {{"Max Muster", "1234567890", "", "Sparkasse"}, "Bankleitzahl ein"},
      {{"Max Muster", "1234567890", "1234567", "Sparkasse"}, "genau 8 Ziffern"},
      {{"Max Muster", "1234567890", "12345678", ""}, "Namen Ihrer Bank"},
  };
  // Messages are queued in the order the script provokes them, starting with the own name left
  // empty.
  TestDialogs().Expect(IDOK, "Namen f\xFCr diese Zahlungsweise");
  for (const CardCase& c : cards) TestDialogs().Expect(IDOK, c.message);
  for (const DebitCase& c : debits) TestDialogs().Expect(IDOK, c.message);
  TestDialogs().Expect(IDOK, "Kontonummer ist ung");
  WithManager([&](TFormYAPaymentInfoManager& m) {
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [&](TFormYAPaymentInfo& d) {
      const auto stays = [&d](const std::string& what) {
        d.BtnOK->click();
        EXPECT_EQ(d.ModalResult(), mrNone) << what;
      };
      // Filled validly but with an empty own name chosen, only the name check can fail.
      Fill(d, good);
      d.RBPaymentNameOwn->setChecked(true);
      stays("no name");
      // Back on the proposal, the card cases reach their own checks: number, name on card, then
      // expiry.
      d.RBPaymentNameProposal->setChecked(true);
      for (const CardCase& c : cards) {
        Fill(d, c.card);
        stays(c.message);
      }
      // Without a bank there is no proposal: a name of its own reaches the bank checks.
      d.RBPaymentNameOwn->setChecked(true);
      d.EPaymentNameOwn->setText("Konto");
      // With an own name set, each debit case stops at the check its message names.
      for (const DebitCase& c : debits) {
        Fill(d, c.debit);
        stays(c.message);
      }
      // The edit holds 10 characters: 11 digits arrive only where it takes more.
      d.EBEZAccountNumber->setMaxLength(20);
      Fill(d, TDebit{"Max Muster", "12345678901", "12345678", "Sparkasse"});
      // Eleven digits then get the last queued message.
      stays("11 digits");
      // Cancel ends the dialog with none of the entries sent.
      d.BtnCancel->click();
    });
    m.BtnNew->click();
  });
  // No request reached the service, and the temporary payment dataset was closed.
  EXPECT_TRUE(ServiceRequests().empty());
  EXPECT_FALSE(cust->CDSPaymentInfoTemp.Active());
}

TEST_F(PaymentInfoTest, ACardIsAddedChangedAndDeleted) {
  std::string traced;
  // Every debug line is collected and checked at the end for the card numbers.
  SetDebugOutputSink([&](const std::string& line) { traced += line; });
  WithManager([&](TFormYAPaymentInfoManager& m) {
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      EXPECT_EQ(d.ActivePage(), "CC");
      EXPECT_EQ(d.CBCCCardType->currentText(), "VISA");
      Fill(d, TCard{0, "4111 1111 1111 1234", "Max Muster", "12", "2026"});
      // The proposal is the card kind, the card type and the last four digits of the number.
      EXPECT_EQ(FromQString(d.EPaymentNameProposal->text()), "Kreditkarte VISA (...1234)");
      d.BtnOK->click();
    });
    m.BtnNew->click();
    ASSERT_EQ(m.LBNames->count(), 1);
    EXPECT_FALSE(cust->CDSPaymentInfoTemp.Active());
    // The file keeps name, kind and card type; the service gets the number without spaces.
    EXPECT_EQ(Stored(), (TNames{"Kreditkarte VISA (...1234)|CC|VISA"}));
    EXPECT_EQ(OnPeer({"nick_name", "cc_number", "cc_exp_month", "cc_exp_year"}),
              (TNames{"Kreditkarte VISA (...1234)|4111111111111234|12|2026"}));

    // Opened with the service's data; a new number renames the proposal and the stored entry.
    Select(m, "Kreditkarte VISA (...1234)");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      // Edit fills the dialog from the service's data, so the number shows without its spaces.
      EXPECT_EQ(d.ECCCardNumber->text(), "4111111111111234");
      EXPECT_EQ(d.ECCExpMonth->text(), "12");
      EXPECT_EQ(d.ECCExpYear->text(), "2026");
      EXPECT_TRUE(d.RBPaymentNameProposal->isChecked());
      d.CBCCCardType->setCurrentIndex(1);
      d.ECCCardNumber->setText("5500 0000 0000 0004");
      d.ECCExpMonth->setText("3");
      d.ECCExpYear->setText("2029");
      d.BtnOK->click();
    });
    m.BtnEdit->click();
    // The new type and number rename both the proposal and the stored entry.
    EXPECT_EQ(Stored(), (TNames{"Kreditkarte Mastercard/Eurocard (...0004)|CC|MC"}));
    EXPECT_EQ(OnPeer({"nick_name", "cc_type", "cc_number", "cc_exp_month"}),
              (TNames{"Kreditkarte Mastercard/Eurocard (...0004)|MC|5500000000000004|3"}));

    // Kept under its own name, the stored entry stays as it was.
    Select(m, "Kreditkarte Mastercard/Eurocard (...0004)");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      d.RBPaymentNameOwn->setChecked(true);
      // With an own name equal to the current one, the service gets the new name on the card and
      // the stored entry is left as it was.
      d.EPaymentNameOwn->setText("Kreditkarte Mastercard/Eurocard (...0004)");
      d.ECCNameOnCard->setText("M. Muster");
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrOk);
    });
    m.BtnEdit->click();
    EXPECT_EQ(OnPeer({"cc_name_on_card"}), (TNames{"M. Muster"}));
    EXPECT_EQ(Stored(), (TNames{"Kreditkarte Mastercard/Eurocard (...0004)|CC|MC"}));

    Select(m, "Kreditkarte Mastercard/Eurocard (...0004)");
    // The confirmation names the method in quotes.
    TestDialogs().Expect(IDYES, "die Zahlungsmethode \"Kreditkarte Mastercard/Eurocard (...0004)\" von Ihrem Konto");
    m.BtnDel->click();
    EXPECT_EQ(m.LBNames->count(), 0);
  });
  EXPECT_EQ(Stored(), TNames{});
  EXPECT_EQ(OnPeer({"nick_name"}), TNames{});
  EXPECT_FALSE(cust->CDSPaymentInfoTemp.Active());
  // None of these strings shows in the collected debug output.
  for (const char* secret : {"4111111111111234", "5500000000000004", "geheim"})
    EXPECT_EQ(traced.find(secret), std::string::npos);
  // The file keeps names and kinds only.
  for (const char* secret : {"4111111111111234", "5500000000000004"})
    EXPECT_EQ(CustomerFileBytes().find(secret), std::string::npos);
}

TEST_F(PaymentInfoTest, ADebitAccountIsAddedWithTheProfilesNameAsOwner) {
  WithManager([&](TFormYAPaymentInfoManager& m) {
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      d.RBBankeinzug->setChecked(true);
      EXPECT_EQ(d.ActivePage(), "BEZ");
      // The owner starts as the profile's name, and without a bank name there is no proposal yet.
      EXPECT_EQ(d.EBEZAccountOwner->text(), "Max Muster");
      EXPECT_EQ(d.EPaymentNameProposal->text(), "");
      Fill(d, TDebit{"Max Muster", "1234567890", "12345678", "Sparkasse"});
      // The debit proposal is the kind word with the bank name in brackets.
      EXPECT_EQ(FromQString(d.EPaymentNameProposal->text()), "Bankeinzug (Sparkasse)");
      d.BtnOK->click();
    });
    m.BtnNew->click();
    // A second method of that name is refused here already.
    TestDialogs().Expect(IDOK, "bereits eine Zahlungsmethode mit dieser Bezeichnung");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      // The bank name differs only in case, so the proposal clashes with the first method and is
      // refused before any request is sent.
      Fill(d, TDebit{"Max Muster", "1111", "87654321", "sparkasse"});
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrNone);
      d.BtnCancel->click();
    });
    m.BtnNew->click();
    EXPECT_EQ(Stored(), (TNames{"Bankeinzug (Sparkasse)|BEZ|"}));
    // A debit row carries 0 as its card expiry month on the service.
    EXPECT_EQ(OnPeer({"payment_type", "bez_account_owner", "bez_account_number", "bez_routing_number", "cc_exp_month"}),
              (TNames{"BEZ|Max Muster|1234567890|12345678|0"}));

    // Another bank renames the proposal and the stored entry; then the method goes.
    Select(m, "Bankeinzug (Sparkasse)");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      EXPECT_EQ(d.ActivePage(), "BEZ");
      EXPECT_EQ(d.EBEZAccountNumber->text(), "1234567890");
      EXPECT_TRUE(d.RBPaymentNameProposal->isChecked());
      // Another routing number and bank rename the proposal and the stored entry.
      d.EBEZRoutingNumber->setText("87654321");
      d.EBEZBankName->setText("Volksbank");
      d.BtnOK->click();
    });
    m.BtnEdit->click();
    EXPECT_EQ(Stored(), (TNames{"Bankeinzug (Volksbank)|BEZ|"}));
    EXPECT_EQ(OnPeer({"nick_name", "bez_routing_number"}), (TNames{"Bankeinzug (Volksbank)|87654321"}));
    Select(m, "Bankeinzug (Volksbank)");
    TestDialogs().Expect(IDYES, "Bankeinzug (Volksbank)");
    m.BtnDel->click();
  });
  EXPECT_EQ(Stored(), TNames{});
  EXPECT_EQ(OnPeer({"nick_name"}), TNames{});
}

TEST_F(PaymentInfoTest, RefusalsFailuresAndUnsupportedKindsLeaveTheProfileAsItWas) {
  // The service holds a card and a kind the dialog cannot edit; only the latter is in the
  // profile's file.
  peer.Store().WithLock([](TPeerStore& s) {
    auto& payments = s.FindById(4711)->payments;
    payments.push_back({{"nick_name", "Karte"}, {"payment_type", "CC"}});
    payments.push_back({{"nick_name", "Handy"}, {"payment_type", "PAYBOX"}});
  });
  TClientDataSet& stored = cust->CDSPaymentInfoNickNames;
  stored.Append();
  stored.FieldByName("NICK_NAME")->SetAsString("Handy");
  stored.FieldByName("PAYMENT_TYPE")->SetAsString("PAYBOX");
  stored.Post();
  // Saved, so the bytes taken below already include it.
  cust->SaveCustomer();
  const std::string before = CustomerFileBytes();
  const TNames peerBefore = OnPeer({"nick_name", "payment_type"});

  WithManager([&](TFormYAPaymentInfoManager& m) {
    // The service has the name already (this profile does not know it yet).
    TestDialogs().Expect(IDOK, "Zahlungsmethode mit diesem Alias existiert bereits auf dem Server");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      Fill(d, TCard{0, "4111111111111111", "Max Muster", "01", "2027"});
      d.RBPaymentNameOwn->setChecked(true);
      d.EPaymentNameOwn->setText("Karte");
      // The name is new to the profile, so only the service refuses it.
      d.BtnOK->click();
    });
    m.BtnNew->click();
    // The temporary dataset is closed again after the refusal.
    EXPECT_FALSE(cust->CDSPaymentInfoTemp.Active());

    // A kind this dialog cannot edit opens with its notice and can only be closed.
    Select(m, "Handy");
    // The notice comes as the dialog opens for this kind.
    TestDialogs().Expect(IDOK, "in diesem Land nicht unterst\xFCtzt");
    Answer<TFormYAPaymentInfo>("TFormYAPaymentInfo", [](TFormYAPaymentInfo& d) {
      EXPECT_TRUE(d.PaymentTypeUnsupported);
      // For such a kind, OK ends the dialog with mrCancel.
      d.BtnOK->click();
      EXPECT_EQ(d.ModalResult(), mrCancel);
    });
    m.BtnEdit->click();

    // Failures of the fetch, the change and the delete.
    peer.Store().SetHandler("GET_PAYMENT", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
    // With both handlers failing, the edit and the delete each show the unknown-error message.
    peer.Store().SetHandler("CHANGE_CUSTOMER", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 9; });
    TestDialogs().Expect(IDOK, "unbekannter Fehler");
    m.BtnEdit->click();
    TestDialogs().Expect(IDYES, "l\xF6schen");
    TestDialogs().Expect(IDOK, "unbekannter Fehler");
    m.BtnDel->click();
    // The delete failed, so the method is still listed.
    EXPECT_EQ(m.LBNames->count(), 1);
    // Nothing chosen.
    m.LBNames->clearSelection();
    TestDialogs().Expect(IDOK, "zun\xE4" "chst eine Zahlungsmethode aus");
    // With no row chosen, delete only asks for a selection.
    m.BtnDel->click();
  });
  // The file and the service's list are as they were before the manager opened.
  EXPECT_EQ(CustomerFileBytes(), before);
  EXPECT_EQ(OnPeer({"nick_name", "payment_type"}), peerBefore);
  EXPECT_FALSE(cust->CDSPaymentInfoTemp.Active());
}

}  // namespace
