// The address book page with a logged-on customer against the local service peer: the count and
// the two searches, contacts and lists made, changed and deleted through their dialogs, an SMS
// to the selection, the backup on the server and its restore, the backup reminder and printing.
#include "ui/account/frameaddressbook.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "data/birthday.h"
#include "foundation/messagetable.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "tests/support/pdftext.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/formaddmember.h"
#include "ui/account/formaskforaddrbooksaving.h"
#include "ui/account/formcontactproperties.h"
#include "ui/account/formeditgroup.h"
#include "ui/account/formnewversion.h"
#include "ui/main/formquorvel.h"
#include "ui/main/sortedlistview.h"

namespace {

// Fixture for the address book page on the send fixture's service peer. Each test gets a shown
// page bound to customer 4711, plus helpers that add rows straight into the table, read the list
// view, and queue answers for the page's modal dialogs before the click that opens them.
class AddressBookPageTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    // As the customer module's choice leaves the table: the profile's rows only.
    addresses->CurrentCustomerId = 4711;
    // The filter sits on the dataset itself, so later checks can verify that the page's searches
    // leave exactly this expression behind.
    addresses->CDSAddressBook.SetFilter("CUSTOMER_ID = 4711");
    addresses->CDSAddressBook.SetFiltered(true);
    // Sending an SMS writes the chosen names into this first receiver field, and the SMS test
    // reads them back from it.
    addresses->ReceiverFields[0] = &field;
    // Counts each rebuild of the birthday list, so tests can see that a save or a load triggers
    // exactly one.
    StartupDialogs().FillBirthdays = [this] { ++birthdayLists; };
    page = std::make_unique<TFrameAddressBook>();
    FrameAddressBook = page.get();
    // Records each page index the address book asks to show; the SMS test expects index 2.
    page->OnShowPage = [this](int shown) { shownPages.push_back(shown); };
    // The page is shown at a fixed size so its widgets are visible and accept typed keys.
    page->resize(636, 335);
    page->show();
  }
  void TearDown() override {
    // Cleared before the page is destroyed, so nothing can reach the page through the global while
    // it goes.
    FrameAddressBook = nullptr;
    page.reset();
    StartupDialogs().FillBirthdays = nullptr;
    // Hooks go back to their defaults, so a confirmation answer installed by one test does not
    // carry into the next.
    CustomerActionHooks() = TCustomerActionHooks{};
    SendFixture::TearDown();
  }

  // Appends a row directly, bypassing the dialogs. The id comes from the module's running counter,
  // so ids grow in call order. A zero birthday leaves the field unset. Adding a list refreshes the
  // module's list ids, which lets a later contact deletion strip the contact from that list.
  int Add(const std::string& type, const std::string& name, const std::string& cell = {},
          const std::string& elements = {}, TDateTime birthday = 0) {
    TClientDataSet& t = addresses->CDSAddressBook;
    const int id = addresses->NextAddressBookId++;
    t.Append();
    t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CELL_PHONE")->SetAsString(cell);
    t.FieldByName("DIST_LIST_ELEMENTS")->SetAsString(elements);
    if (birthday != 0) t.FieldByName("BIRTHDAY")->SetAsDateTime(birthday);
    t.Post();
    if (type == "L") addresses->RefreshListIds();
    return id;
  }
  // Returns column 0 of each top-level item in view order, so the names appear as shown after the
  // page's sorting and searching.
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    for (int r = 0; r < page->LVAddressBook->topLevelItemCount(); ++r)
      names.push_back(FromQString(page->LVAddressBook->topLevelItem(r)->text(0)));
    return names;
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (int r = 0; r < page->LVAddressBook->topLevelItemCount(); ++r)
      if (page->LVAddressBook->topLevelItem(r)->isSelected())
        names.push_back(FromQString(page->LVAddressBook->topLevelItem(r)->text(0)));
    return names;
  }
  // The selection is cleared first, so the named rows become exactly the selection. A name with no
  // row is ignored, and a name matching several rows selects them all.
  void Select(const std::vector<std::string>& names) {
    page->LVAddressBook->clearSelection();
    for (int r = 0; r < page->LVAddressBook->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = page->LVAddressBook->topLevelItem(r);
      for (const std::string& n : names)
        if (FromQString(item->text(0)) == n) item->setSelected(true);
    }
  }
  std::string Count() const { return FromQString(page->LContactCount->text()); }
  std::string Field(const std::string& name, const char* column) {
    TClientDataSet& t = addresses->CDSAddressBook;
    return t.Locate("NAME", name) ? t.FieldByName(column)->AsString() : "<none>";
  }
  std::string ElementsOf(int listId) {
    TClientDataSet& t = addresses->CDSAddressBook;
    return t.Locate("ADDRESS_BOOK_ID", listId) ? t.FieldByName("DIST_LIST_ELEMENTS")->AsString() : "<none>";
  }
  int Records() { return addresses->CDSAddressBook.RecordCount(); }
  // What the table file holds: a fresh module reads it.
  int SavedRecords() {
    // A separate module reading the data directory shows what reached disk, not what the page's
    // in-memory table holds.
    TDataModuleAddresses fresh(collection->DataDir, nullptr);
    fresh.LoadAddressBook();
    return fresh.CDSAddressBook.RecordCount();
  }
  // The list dialog's next showing: name typed, then the given steps, then OK or Cancel.
  static void AnswerList(const std::string& name, std::function<void(TFormEditGroup&)> steps, bool ok) {
    // The steps run before the name is typed, so a step may try another name and click OK itself;
    // the final name and button then decide. Returning mrNone leaves the outcome to that click.
    TModalHooks::Expect("TFormEditGroup", [=](TForm& f) {
      auto& d = static_cast<TFormEditGroup&>(f);
      if (steps) steps(d);
      d.EName->setText(ToQString(name));
      (ok ? d.BtnOK : d.BtnCancel)->click();
      return mrNone;
    });
  }
  // The member picker's next showing: the named rows chosen.
  static void PickMembers(const std::vector<std::string>& names) {
    // Rows are chosen by walking the picker's rows, so the order of the names passed in does not
    // matter.
    TModalHooks::Expect("TFormAddMember", [=](TForm& f) {
      auto& d = static_cast<TFormAddMember&>(f);
      for (int r = 0; r < d.LVMember->topLevelItemCount(); ++r)
        for (const std::string& n : names)
          if (FromQString(d.LVMember->topLevelItem(r)->text(0)) == n) d.LVMember->topLevelItem(r)->setSelected(true);
      d.BtnOK->click();
      return mrNone;
    });
  }
  // Each request with this command adds 1 through the bool-to-int conversion.
  int Requests(const std::string& command) const {
    int n = 0;
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }

  std::unique_ptr<TFrameAddressBook> page;
  TTextEditControl field;
  int birthdayLists = 0;
  std::vector<int> shownPages;
};

TEST_F(AddressBookPageTest, CountAndTheTwoSearches) {
  page->FillList();
  EXPECT_EQ(Count(), "0 Kontakte");
  Add("C", "M\xFCller, Hans", "+491712222222");
  page->FillList();
  EXPECT_EQ(Count(), "1 Kontakt");
  Add("C", "Anna M\xFCLLER");
  Add("C", "O'Brien");
  Add("L", "Mainzer Freunde");
  Add("C", "Otto");
  // Another profile's row never shows.
  addresses->CurrentCustomerId = 99;
  Add("C", "M\xFCllerin");
  addresses->CurrentCustomerId = 4711;
  page->FillList();
  EXPECT_EQ(Count(), "5 Kontakte");

  // Part search, re-filtered on every key; the profile's filter stays underneath.
  for (const char* typed : {"m", "m\xFC", "m\xFCl"}) page->ENameSearch->setText(ToQString(typed));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Anna M\xFCLLER", "M\xFCller, Hans"}));
  EXPECT_EQ(Count(), "2 Kontakte");
  EXPECT_EQ(addresses->CDSAddressBook.Filter(), "CUSTOMER_ID = 4711");
  // A typed quote is text, not the end of the expression.
  page->ENameSearch->setText("o'b");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"O'Brien"}));
  page->ENameSearch->setText("");
  EXPECT_EQ(Rows().size(), 5u);

  // Initial letters: switching with text present shows every row and selects the first match.
  page->ENameSearch->setText("mai");
  EXPECT_EQ(Rows().size(), 1u);
  // Switching to initial-letter mode keeps the typed text but shows every row, selecting the first
  // one whose name starts with that text.
  page->RBNameSearch->click();
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(page->SearchMode(), 'N');
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Mainzer Freunde"}));
  // The key is appended to the existing text, so no name starts with the result and the selection
  // is emptied.
  QTest::keyClicks(page->ENameSearch, "x");
  EXPECT_TRUE(Selected().empty());
  page->ENameSearch->setText("O");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"O'Brien"}));

  // The hover text of a contact and of a list.
  page->FillList();
  EXPECT_EQ(page->LVAddressBookInfoTip(page->LVAddressBook->topLevelItem(1)),
            "Gruppe: Mainzer Freunde");
  EXPECT_EQ(page->LVAddressBookInfoTip(page->LVAddressBook->topLevelItem(2)),
            "Kontakt: M\xFCller, Hans\r\nHandy: +491712222222");
}

TEST_F(AddressBookPageTest, ContactsAreMadeChangedAndDeleted) {
  // The new-contact dialog is answered with a name, contact details and 29 February with the year
  // marked unknown. EditMode being false shows it opened for a new entry.
  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    auto& d = static_cast<TFormContactProperties&>(f);
    EXPECT_FALSE(d.EditMode);
    d.EName->setText("Paula");
    d.ECellPhone->setText("+491714444444");
    d.EEMail->setText("paula@example.de");
    d.EDay->setText("29");
    d.EMonth->setText("02");
    d.CBYearUnknown->setChecked(true);
    d.BtnOK->click();
    return mrNone;
  });
  page->BtnNewClick();
  EXPECT_EQ(Field("Paula", "TYPE"), "C");
  EXPECT_EQ(Field("Paula", "EMAIL_ADDRESS"), "paula@example.de");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Paula"}));
  // Column 5 shows only day and month, because the year is unknown.
  EXPECT_EQ(FromQString(page->LVAddressBook->topLevelItem(0)->text(5)), "29.02.");
  EXPECT_EQ(birthdayLists, 1);
  EXPECT_EQ(SavedRecords(), 1);

  // Nothing or two selected: the edit refuses.
  Add("C", "Quentin");
  page->FillList();
  page->LVAddressBook->clearSelection();
  // With no row selected, and then with two, the edit shows a message instead of the dialog; each
  // message is answered with OK.
  TestDialogs().Expect(IDOK, LoadStr(11109));
  page->BtnEditClick();
  Select({"Paula", "Quentin"});
  TestDialogs().Expect(IDOK, LoadStr(11106));
  page->BtnEditClick();

  // The dialog comes filled, in edit mode; a change of case alone is kept.
  Select({"Paula"});
  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    auto& d = static_cast<TFormContactProperties&>(f);
    EXPECT_TRUE(d.EditMode);
    EXPECT_EQ(d.OldName, "Paula");
    EXPECT_EQ(FromQString(d.EDay->text() + "." + d.EMonth->text() + "." + d.EYear->text()), "29.02.");
    EXPECT_TRUE(d.CBYearUnknown->isChecked());
    d.EName->setText("PAULA");
    d.BtnOK->click();
    return mrNone;
  });
  page->BtnEditClick();
  // The row now shows the upper-case name, so an edit that changes only the case is stored.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PAULA", "Quentin"}));
  EXPECT_EQ(birthdayLists, 2);

  // Cancel writes nothing.
  TModalHooks::Expect("TFormContactProperties", [](TForm& f) {
    static_cast<TFormContactProperties&>(f).EName->setText("Otto");
    // The hook returns mrCancel without clicking, so the typed name never reaches the table.
    return mrCancel;
  });
  page->BtnEditClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PAULA", "Quentin"}));

  // Delete: "No" keeps both, "Yes" deletes every selected row.
  Select({"PAULA", "Quentin"});
  // One question covers the whole selection. No keeps both records; Yes removes both, from the
  // file too.
  TestDialogs().Expect(IDNO, LoadStr(20801));
  page->BtnDeleteClick();
  EXPECT_EQ(Records(), 2);
  TestDialogs().Expect(IDYES, LoadStr(20801));
  page->BtnDeleteClick();
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(SavedRecords(), 0);
  EXPECT_EQ(Count(), "0 Kontakte");
  // Deleting with an empty selection shows the same message as editing does.
  TestDialogs().Expect(IDOK, LoadStr(11109));
  page->BtnDeleteClick();
}

TEST_F(AddressBookPageTest, ListsAreMadeAndCancelLeavesTheTableAsItWas) {
  const int anna = Add("C", "Anna", "+491712222222");
  const int bert = Add("C", "Bert", "+491713333333");
  page->FillList();

  // Cancel after adding members: no nameless list stays behind.
  AnswerList("Wird nichts", [](TFormEditGroup& d) {
    PickMembers({"Anna"});
    d.BtnAdd->click();
    EXPECT_EQ(d.LVMember->topLevelItemCount(), 1);
  }, false);
  page->BtnNewDistributionListClick();
  EXPECT_EQ(Records(), 2);
  EXPECT_TRUE(addresses->ListIds.empty());

  // A list with both members; a name with ';' is refused first.
  AnswerList("Team", [](TFormEditGroup& d) {
    PickMembers({"Bert", "Anna"});
    d.BtnAdd->click();
    // A name containing ';' is refused with a message, and the dialog stays open (mrNone) until
    // the name is retyped.
    TestDialogs().Expect(IDOK, LoadStr(11507));
    d.EName->setText("Team;A");
    d.BtnOK->click();
    EXPECT_EQ(d.ModalResult(), mrNone);
  }, true);
  page->BtnNewDistributionListClick();
  ASSERT_EQ(Field("Team", "TYPE"), "L");
  // Field has just located the list row, so this reads that row's id.
  const int team = addresses->CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->AsInteger();
  // Elements are ids, each followed by ';': Anna's id first, then Bert's.
  EXPECT_EQ(ElementsOf(team), std::to_string(anna) + ";" + std::to_string(bert) + ";");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Team"}));
  EXPECT_EQ(SavedRecords(), 3);

  // Every contact a member already: 11108 and no picker.
  Select({"Team"});
  // Both contacts are already members, so Add shows a message and opens no picker; no picker
  // answer is queued.
  AnswerList("Team", [](TFormEditGroup& d) {
    TestDialogs().Expect(IDOK, LoadStr(11108));
    d.BtnAdd->click();
  }, false);
  page->BtnEditClick();

  // Editing: members removed and a new name, then Cancel: name and members come back.
  const TDateTime changed = AppParam->dtLastAddrBookChange;
  // The first member is removed after a Yes, leaving one, and the name is changed. Cancel then
  // restores both the name and the members in the table.
  AnswerList("Andere", [](TFormEditGroup& d) {
    d.LVMember->topLevelItem(0)->setSelected(true);
    TestDialogs().Expect(IDYES, LoadStr(20801));
    d.BtnDelete->click();
    EXPECT_EQ(d.LVMember->topLevelItemCount(), 1);
  }, false);
  page->BtnEditClick();
  EXPECT_EQ(Field("Team", "TYPE"), "L");
  EXPECT_EQ(ElementsOf(team), std::to_string(anna) + ";" + std::to_string(bert) + ";");
  EXPECT_EQ(AppParam->dtLastAddrBookChange, changed);

  // A change of case alone is written.
  Select({"Team"});
  AnswerList("TEAM", nullptr, true);
  page->BtnEditClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Anna", "Bert", "TEAM"}));

  // A contact deleted leaves the list made in this run.
  Select({"Anna"});
  // Deleting a contact strips its id from the list's elements, so "anna;bert;" becomes "bert;".
  TestDialogs().Expect(IDYES, LoadStr(20801));
  page->BtnDeleteClick();
  EXPECT_EQ(ElementsOf(team), std::to_string(bert) + ";");
}

TEST_F(AddressBookPageTest, SmsToAContactAndAListGoesToTheSmsPage) {
  const int anna = Add("C", "Anna", "+491712222222");
  const int club = Add("L", "Club", "", std::to_string(anna) + ";");
  page->FillList();
  page->LVAddressBook->clearSelection();
  // Without a selection the SMS button shows a message and switches no page.
  TestDialogs().Expect(IDOK, LoadStr(11109));
  page->BtnSendSMSClick();
  EXPECT_TRUE(shownPages.empty());

  // The receivers follow row order: the contact with its cell number, then the list flagged
  // IsList. Their names are joined by "; " into the receiver field, and page 2 is shown.
  Select({"Anna", "Club"});
  page->BtnSendSMSClick();
  ASSERT_EQ(addresses->Receivers.size(), 2u);
  EXPECT_EQ(addresses->Receivers[0].Id, anna);
  EXPECT_FALSE(addresses->Receivers[0].IsList);
  EXPECT_EQ(addresses->Receivers[0].Number, "+491712222222");
  EXPECT_EQ(addresses->Receivers[1].Id, club);
  EXPECT_TRUE(addresses->Receivers[1].IsList);
  EXPECT_TRUE(addresses->ReceiverListValid);
  EXPECT_EQ(field.Text(), "Anna; Club");
  EXPECT_EQ(shownPages, (std::vector<int>{2}));
}

TEST_F(AddressBookPageTest, SavedOnTheServerAfterAConfirmationAndLoadedBack) {
  // The service takes the backup only once the address is confirmed.
  peer.Store().WithLock([](TPeerStore& store) { store.FindByEmail("max@example.de")->confirmed = false; });
  // The stock handler is kept so the wrapper can call it once the address is confirmed; until then
  // it answers 5 without saving.
  const TPeerStore::THandler save = peer.Store().Handler("SAVE_SMS_ADDRESS_BOOK");
  peer.Store().SetHandler("SAVE_SMS_ADDRESS_BOOK", [save](TPeerStore& s, const TCSDataString& request,
                                                          TCSDataString& answer) {
    return s.FindByEmail(request.GetParam("email_address").AsString())->confirmed ? save(s, request, answer) : 5;
  });
  int confirmations = 0;
  InstallAccountDialogs();
  // Answers the page's confirmation step with a code and counts the calls. One save request before
  // the confirmation and one after make two.
  CustomerActionHooks().ConfirmRegistration = [&](std::string& code) {
    ++confirmations;
    code = "ABC12-DEF34-GHI56-JKL78-MNO90";
    return true;
  };
  // A newer version on the peer makes the page offer it after saving; the queued answer declines.
  peer.SetLatestVersion("9.99.99");
  TDateTime leapDay = 0;
  // The leap-day birthday with an unknown year must survive the trip to the server and back, shown
  // as "29.02." after loading.
  TryEncodeBirthday({29, 2, UnknownBirthYear}, leapDay);
  const int anna = Add("C", "Anna", "+491712222222", "", leapDay);
  Add("L", "Club", "", std::to_string(anna) + ";");

  TestDialogs().Expect(IDOK, LoadStr(30451));
  TModalHooks::Expect("TFormNewVersion", [](TForm& f) {
    static_cast<TFormNewVersion&>(f).BtnNo->click();
    return mrNone;
  });
  page->BtnSaveClick();
  EXPECT_EQ(confirmations, 1);
  EXPECT_EQ(Requests("SAVE_SMS_ADDRESS_BOOK"), 2);
  EXPECT_EQ(AppParam->dtLastAddrBookSave, Noon);

  // Changes after the backup go; "No" first loads nothing.
  page->FillList();
  Select({"Anna"});
  TestDialogs().Expect(IDYES, LoadStr(20801));
  page->BtnDeleteClick();
  Add("C", "Neu");
  // Loading asks first, and No sends no request. Yes replaces the table with the backup: the
  // deleted contact returns, the contact added later is gone, and the birthday list is rebuilt
  // once.
  TestDialogs().Expect(IDNO, LoadStr(20803));
  page->BtnLoadClick();
  EXPECT_EQ(Requests("LOAD_SMS_ADDRESS_BOOK"), 0);
  TestDialogs().Expect(IDYES, LoadStr(20803));
  const int before = birthdayLists;
  page->BtnLoadClick();  // the version was offered today already
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Anna", "Club"}));
  EXPECT_EQ(FromQString(page->LVAddressBook->topLevelItem(0)->text(5)), "29.02.");
  EXPECT_EQ(birthdayLists, before + 1);
  // The loaded list is among the list ids: a contact deleted now leaves it.
  EXPECT_EQ(ElementsOf(addresses->CDSAddressBook.Locate("NAME", "Club")
                           ? addresses->CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->AsInteger()
                           : -1),
            std::to_string(anna) + ";");
  // The loaded list was registered among the list ids, so deleting its only member leaves its
  // elements empty.
  Select({"Anna"});
  TestDialogs().Expect(IDYES, LoadStr(20801));
  page->BtnDeleteClick();
  EXPECT_EQ(Field("Club", "DIST_LIST_ELEMENTS"), "");
}

TEST_F(AddressBookPageTest, AServerFailureShowsTheUnknownError) {
  // An answer code the page does not handle, here 77, ends in the general error message, and the
  // last-save time stays 0.
  peer.Store().SetHandler("SAVE_SMS_ADDRESS_BOOK", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 77; });
  TestDialogs().Expect(IDOK, LoadStr(10901));
  page->BtnSaveClick();
  EXPECT_EQ(AppParam->dtLastAddrBookSave, 0);
}

TEST_F(AddressBookPageTest, TheBackupReminderComesAfterThreeDaysUntilSilenced) {
  TDateTime now = Noon;
  // The clock reads this variable, so the change time becomes Noon and the reminder threshold can
  // be stepped in fractions of a day.
  SetNowFunction([&] { return now; });
  Add("C", "Anna");
  EXPECT_EQ(AppParam->dtLastAddrBookChange, Noon);
  now = Noon + 3;
  // Noon + 3 is exactly three days. The reminder needs more than that, so nothing shows.
  page->AskForBackup();  // not yet more than three days
  // Half a day more passes the threshold. The dialog names the date of the last change, and
  // checking the box before Cancel sets the do-not-remind flag.
  now = Noon + 3.5;
  TModalHooks::Expect("TFormAskForAddrBookSaving", [](TForm& f) {
    auto& d = static_cast<TFormAskForAddrBookSaving&>(f);
    EXPECT_NE(FromQString(d.LText->text()).find("seit dem 10.05.2024 nicht mehr"), std::string::npos);
    d.CBRemind->setChecked(true);
    d.BtnCancel->click();
    return mrNone;
  });
  page->AskForBackup();
  EXPECT_TRUE(AppParam->bDoNotRemindSaving);
  page->AskForBackup();  // silenced
  // Neither the cancelled reminder nor the silenced call sends a save to the server.
  EXPECT_EQ(Requests("SAVE_SMS_ADDRESS_BOOK"), 0);
}

class AddressBookPrintTest : public AddressBookPageTest {
protected:
  void SetUp() override {
    AddressBookPageTest::SetUp();
    // Printing goes to a PDF file whose text and layout are read back with external tools; without
    // those tools the tests are skipped.
    if (!PdfToolsInstalled()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    SetPrintChooser(PrintToPdfFile(pdf));
  }
  // Declared before pdf, because members are initialised in declaration order and the path is
  // built from this directory.
  TTestDir out;
  const std::string pdf = out / "adressbuch.pdf";
};

TEST_F(AddressBookPrintTest, ThirtySixEntriesMakeTwoLandscapePages) {
  // Rows run from "Kontakt 01" to "Kontakt 36". The third row is a list, and the numbers end 11 to
  // 46, so the list's number is "+491710000013".
  for (int i = 1; i <= 36; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Kontakt %02d", i);
    Add(i == 3 ? "L" : "C", name, "+4917100000" + std::to_string(10 + i));
  }
  page->FillList();
  page->BtnPrintClick();
  // Page 1 holds 35 rows and page 2 the 36th; each page carries the heading with its page number.
  ASSERT_EQ(PdfPageCount(pdf), 2);
  EXPECT_EQ(PdfPageOrientation(pdf, 1), "landscape");
  const std::string one = PdfPageText(pdf, 1);
  const std::string two = PdfPageText(pdf, 2);
  EXPECT_NE(one.find("Quorvel Adressbuch - Seite 1"), std::string::npos);
  for (const char* heading : {"Nr.", "Name", "E-Mail-Adresse", "Handy", "Tel. Privat", "Tel. B\xC3\xBCro", "Geburtstag"})
    EXPECT_NE(one.find(heading), std::string::npos) << heading;
  EXPECT_NE(one.find("Kontakt 35"), std::string::npos);
  EXPECT_EQ(one.find("Kontakt 36"), std::string::npos);
  EXPECT_NE(two.find("Quorvel Adressbuch - Seite 2"), std::string::npos);
  EXPECT_NE(two.find("Kontakt 36"), std::string::npos);
  EXPECT_EQ(two.find("Kontakt 35"), std::string::npos);
  // Row k sits at 710 + (k - 1) x 108 device units, a list without its number.
  const std::vector<TPdfWord> words = PdfPageWords(pdf, 1);
  double row35 = 0;
  bool listNumber = false;
  for (const TPdfWord& w : words) {
    // The row-number column lies left of x 60, so this "35" gives the top of row 35.
    if (w.Text == "35" && w.XMin < 60) row35 = w.YMin;
    if (w.Text == "+491710000013") listNumber = true;
  }
  // For row 35: 710 + 34 × 108 = 4382 device units, and 4382 × 72 / 600 = 525.84 in the PDF's
  // coordinates, with a tolerance of 3.
  EXPECT_NEAR(row35, (710 + 34 * 108) * 72.0 / 600, 3.0);
  // The list row prints without its cell number.
  EXPECT_FALSE(listNumber);
}

TEST_F(AddressBookPrintTest, AnEmptyOrFilteredOutBookPrintsNoHeading) {
  Add("C", "Anna");
  // The search leaves no row, so the print is a single page with no heading, and the dataset
  // filter is back to the profile's alone.
  page->ENameSearch->setText("zzz");
  page->BtnPrintClick();
  ASSERT_EQ(PdfPageCount(pdf), 1);
  EXPECT_EQ(PdfPageText(pdf, 1).find("Quorvel"), std::string::npos);
  EXPECT_EQ(addresses->CDSAddressBook.Filter(), "CUSTOMER_ID = 4711");

  // A cancelled dialog prints nothing.
  SetPrintChooser([](QPrinter&) { return false; });
  std::filesystem::remove(pdf);
  page->BtnPrintClick();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
