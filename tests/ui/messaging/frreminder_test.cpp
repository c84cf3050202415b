// The reminder page with a logged-on customer against the local service peer: entering,
// changing and deleting events, the option boxes, the birthday list, and the list's trips to
// the service and back.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include "data/datamodulereminder.h"
#include "platform/dateformat.h"
#include "platform/qtext.h"
#include "tests/support/accountsamples.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "tests/ui/main/mainwindowfixture.h"
#include "tools/peerstore.h"
#include "ui/account/accountdialogs.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formnewuserormember.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formnewevent.h"
#include "ui/messaging/frreminder.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/messagingpages.h"

namespace {

// Loads customer 4711's reminders into a data module that is published through the global pointer,
// then builds a page over it; versionOffers collects every mode the page passes to its new-version
// callback.
class ReminderPageTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    reminder = std::make_unique<TDataModuleReminder>(collection->DataDir, nullptr);
    DataModuleReminder = reminder.get();
    reminder->CurrentCustomerId = 4711;
    reminder->LoadReminders();
    InstallAccountDialogs();
    // The page is built only after the global pointer is set and the reminders are loaded;
    // RefreshAll then fills the list and the boxes from that state.
    page = std::make_unique<TFrameReminder>();
    page->ShowNewVersionDialog = [this](int mode) { versionOffers.push_back(mode); };
    page->RefreshAll();
  }
  void TearDown() override {
    // Torn down in reverse order: the page goes before the module it reads, and the global pointer
    // is cleared before the module is freed.
    page.reset();
    // A default-built set of hooks, so no customer action from this test reaches the next one.
    CustomerActionHooks() = TCustomerActionHooks{};
    DataModuleReminder = nullptr;
    reminder.reset();
    SendFixture::TearDown();
  }

  // The event dialog, answered with the picked date-time, the typed lead time and the text.
  static void ExpectEvent(TDateTime when, const std::string& lead, const QString& text,
                          const std::function<void(TFormNewEvent&)>& check = {}) {
    // The check runs before any field is set, so it sees the values the dialog opened with; the
    // same date-time then goes into both the date picker and the time picker.
    TModalHooks::Expect("TFormNewEvent", [=](TForm& f) {
      auto& d = static_cast<TFormNewEvent&>(f);
      if (check) check(d);
      TPickerField(d.DEventDate).SetDateTime(when);
      TPickerField(d.TEventTime).SetDateTime(when);
      // The lead time is set as text, so a test can pass spellings that are not among the list's
      // items.
      d.CBRemindWhen->setCurrentText(ToQString(lead));
      d.MWhat->setPlainText(text);
      d.BtnOK->click();
      return mrNone;
    });
  }
  void NewEvent(TDateTime when, const std::string& lead, const QString& text) {
    ExpectEvent(when, lead, text);
    page->BtnNewEventClick();
  }
  // Each row of the list: date, time, description, lead time, id.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < page->LVRemindList->topLevelItemCount(); ++i) {
      std::vector<std::string> row;
      for (int column = 0; column < 5; ++column)
        row.push_back(TSortedListView::Text(page->LVRemindList->topLevelItem(i), column));
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Descriptions() const {
    std::vector<std::string> texts;
    for (const auto& row : Rows()) texts.push_back(row[2]);
    return texts;
  }
  void Select(std::initializer_list<int> rows) {
    // Clears first, so Select({}) leaves no row selected.
    page->LVRemindList->clearSelection();
    for (int row : rows) page->LVRemindList->topLevelItem(row)->setSelected(true);
  }
  // Edits the customer record directly and does not go through the page, so no box is clicked and
  // no warning appears.
  void SetCustomerBool(const char* field, bool value) {
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Edit();
    c.FieldByName(field)->SetAsBoolean(value);
    c.Post();
  }
  bool CustomerBool(const char* field) { return DataModuleCust->CDSCustomer.FieldByName(field)->AsBoolean(); }
  // The four boxes as SMS events, e-mail events, SMS birthdays, e-mail birthdays.
  std::vector<bool> Boxes() const {
    return {page->CBEventSMS->isChecked(), page->CBEventEMail->isChecked(), page->CBBirthdaySMS->isChecked(),
            page->CBBirthdayEMail->isChecked()};
  }
  std::vector<bool> CustomerOptions() {
    return {CustomerBool("REMIND_WITH_SMS"), CustomerBool("REMIND_WITH_EMAIL"), CustomerBool("REMIND_BIRTHDAY_WITH_SMS"),
            CustomerBool("REMIND_BIRTHDAY_WITH_EMAIL")};
  }
  int Requests(const std::string& command) const {
    int n = 0;
    // Counts the requests the service peer received with that command name.
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }
  TPeerAccount PeerAccount4711() {
    TPeerAccount account;
    // Copied under the store's lock, so the test reads a snapshot of the account.
    peer.Store().WithLock([&](TPeerStore& s) { account = *s.FindById(4711); });
    return account;
  }

  std::unique_ptr<TDataModuleReminder> reminder;
  std::unique_ptr<TFrameReminder> page;
};

// TDateTime counts in days, so an hour is 1/24; for example, Noon + 26 * Hour is 14:00 on the next
// day.
constexpr TDateTime Hour = 1.0 / 24;

TEST_F(ReminderPageTest, EventDialogOffersItsLeadTimesAndChecksInOrder) {
  // Every case is rejected in the same open dialog; each case's box names the first check it
  // fails, so the cases show the order of the checks.
  TModalHooks::Expect("TFormNewEvent", [](TForm& f) {
    auto& d = static_cast<TFormNewEvent&>(f);
    std::vector<std::string> choices;
    for (int i = 0; i < d.CBRemindWhen->count(); ++i) choices.push_back(FromQString(d.CBRemindWhen->itemText(i)));
    EXPECT_EQ(choices, (std::vector<std::string>{"0 Minuten", "5 Minuten", "10 Minuten", "15 Minuten", "30 Minuten",
                                                 "1 Stunde", "2 Stunden", "3 Stunden", "4 Stunden", "5 Stunden",
                                                 "6 Stunden", "12 Stunden", "1 Tag", "2 Tage"}));
    // The defaults: now, a quarter of an hour before.
    EXPECT_EQ(DateOf(TPickerField(d.DEventDate).DateTime()), DateOf(Noon));
    // Fifteen minutes is the lead time the dialog preselects.
    EXPECT_EQ(FromQString(d.CBRemindWhen->currentText()), "15 Minuten");
    const struct {
      const char* what;
      TDateTime when;
      const char* lead;
      const char* text;
      const char* box;
    } cases[] = {
        {"lead time unreadable before a past time", Noon - 1, "2Tage", "", "Wann erinnern?"},
        {"past time before an empty text", Noon + Hour, "2 Stunden", "", "vergangene Zeit"},
        // Due at once: the list would drop it at its next refresh, so the dialog refuses it.
        {"now, without a lead time", Noon, "0 Minuten", "Jetzt", "vergangene Zeit"},
        {"empty text", Noon + Hour, "30 minuten", "", "an was Sie erinnert"},
    };
    // Each case overwrites all four fields, so no value carries over from the previous case.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      TPickerField(d.DEventDate).SetDateTime(c.when);
      TPickerField(d.TEventTime).SetDateTime(c.when);
      d.CBRemindWhen->setCurrentText(c.lead);
      d.MWhat->setPlainText(c.text);
      TestDialogs().Expect(IDOK, c.box);
      d.BtnOK->click();
      // A refused OK leaves the dialog open, so the next case can be entered into it.
      EXPECT_EQ(d.ModalResult(), mrNone);
    }
    // Cancel after the refused cases saves nothing, and the list stays empty.
    d.BtnCancel->click();
    return mrNone;
  });
  page->BtnNewEventClick();
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ReminderPageTest, EventsAreEnteredChangedAndDeleted) {
  // Two lines become one; a character the table cannot hold becomes "?".
  NewEvent(Noon + 2 * Hour, "13 Minuten", QString::fromUtf8("Zahnarzt\nKarte \xE2\x98\x85"));
  NewEvent(Noon + 26 * Hour, "1 Tag", "Oma anrufen");
  // A lower-case "2 stunden" is shown as "2 Stunden", while "13 Minuten", which is not a list
  // item, keeps the spelling it was typed with.
  NewEvent(Noon + 3 * Hour, "2 stunden", "Kino");
  // The rows are sorted by date and time, but the ids follow the order of entry, so the third
  // event entered (id 3) sits in the second row.
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                        {"10.05.2024", "14:00:00", "Zahnarzt Karte ?", "13 Minuten", "1"},
                        {"10.05.2024", "15:00:00", "Kino", "2 Stunden", "3"},
                        {"11.05.2024", "14:00:00", "Oma anrufen", "1 Tag", "2"}}));

  // The dialog shows the row it changes; the list finds it by its id.
  Select({1});
  // The dialog opens with the selected row's text, lead time and time.
  ExpectEvent(Noon + 4 * Hour, "30 Minuten", "Kino mit Anna", [](TFormNewEvent& d) {
    EXPECT_EQ(FromQString(d.MWhat->toPlainText()), "Kino");
    EXPECT_EQ(FromQString(d.CBRemindWhen->currentText()), "2 Stunden");
    EXPECT_EQ(TimeToStr(TPickerField(d.TEventTime).DateTime()), "15:00:00");
  });
  page->BtnChangeEventClick();
  // The row keeps id 3 and now shows 16:00 with a 30-minute lead.
  EXPECT_EQ(Rows()[1], (std::vector<std::string>{"10.05.2024", "16:00:00", "Kino mit Anna", "30 Minuten", "3"}));

  Select({});
  // With nothing selected, a change is refused with a box.
  TestDialogs().Expect(IDOK, "zun\xE4" "chst ein Event");
  page->BtnChangeEventClick();
  // With two rows selected a change is refused, but a delete asks and then removes both.
  Select({0, 2});
  TestDialogs().Expect(IDOK, "nicht die Eigenschaften mehrere");
  page->BtnChangeEventClick();
  // Answering No keeps all three rows.
  TestDialogs().Expect(IDNO, "wirklich l\xF6schen");
  page->BtnDeleteEventClick();
  EXPECT_EQ(Rows().size(), 3u);
  TestDialogs().Expect(IDYES, "wirklich l\xF6schen");
  page->BtnDeleteEventClick();
  EXPECT_EQ(Descriptions(), std::vector<std::string>{"Kino mit Anna"});

  // Saved at once.
  TDataModuleReminder reread(collection->DataDir, nullptr);
  // A fresh module reading the data dir shows that the delete and the change were written to disk
  // at once.
  reread.LoadReminders();
  ASSERT_EQ(reread.CDSReminder.RecordCount(), 1);
  EXPECT_EQ(reread.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Kino mit Anna");
  EXPECT_EQ(reread.CDSReminder.FieldByName("CUSTOMER_ID")->AsInteger(), 4711);

  // Its reminder is due at 15:30: at the next refresh after that it is gone.
  SetNowFunction([] { return Noon + 3.5 * Hour; });
  // Now is 12:00 + 3.5 h = 15:30, which is 16:00 minus the 30-minute lead, so an event whose
  // reminder is due exactly now counts as past.
  page->RefreshAll();
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ReminderPageTest, ListAndOptionsGoToTheServiceAndComeBackWithIds) {
  NewEvent(Noon + 2 * Hour, "13 Minuten", "Zahnarzt");
  NewEvent(Noon + 26 * Hour, "1 Tag", "Oma anrufen");
  // Turns birthday reminders by SMS on before the save.
  page->CBBirthdaySMS->click();
  TestDialogs().Expect(IDOK, "Liste wurde erfolgreich");
  page->BtnSaveReminderListClick();
  // A successful save calls the new-version callback once, with mode 1.
  EXPECT_EQ(versionOffers, std::vector<int>{1});
  const TPeerAccount saved = PeerAccount4711();
  EXPECT_TRUE(saved.reminderOptions.at("remind_birthday_with_sms"));
  // Reminders by e-mail were on by default and reminders by SMS off, and both are sent as they
  // stand.
  EXPECT_TRUE(saved.reminderOptions.at("remind_with_email"));
  EXPECT_FALSE(saved.reminderOptions.at("remind_with_sms"));

  // Changed here, then the service's list is loaded back: the loaded rows get ids again.
  page->CBBirthdaySMS->click();
  // A local change: the box is turned back off and a new event is added, and the load will drop
  // both.
  NewEvent(Noon + 5 * Hour, "1 Stunde", "nur lokal");
  TestDialogs().Expect(IDYES, "alle \xC4nderungen seit dem letzen Speichern");
  page->BtnLoadEventsClick();
  // The local event is gone, and the service's list replaces the page's.
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Zahnarzt", "Oma anrufen"}));
  EXPECT_EQ(Rows()[0][3], "13 Minuten");
  // The loaded options turn birthday SMS back on, both on the page and in the customer record.
  EXPECT_TRUE(page->CBBirthdaySMS->isChecked());
  EXPECT_TRUE(CustomerBool("REMIND_BIRTHDAY_WITH_SMS"));
  std::vector<std::string> ids;
  for (const auto& row : Rows()) ids.push_back(row[4]);
  // The loaded rows are numbered 1 and 2 in the order they arrive.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));

  // Changing a loaded event changes that one.
  Select({1});
  ExpectEvent(Noon + 27 * Hour, "1 Tag", "Opa anrufen");
  // The change lands on the row with id 2, and the reread shows id 1 unchanged.
  page->BtnChangeEventClick();
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Zahnarzt", "Opa anrufen"}));
  TDataModuleReminder reread(collection->DataDir, nullptr);
  reread.LoadReminders();
  EXPECT_EQ(reread.CDSReminder.RecordCount(), 2);
  EXPECT_TRUE(reread.CDSReminder.Locate("REMINDER_ID", Variant(1)));
  EXPECT_EQ(reread.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Zahnarzt");

  // Not loaded over an answer "no".
  TestDialogs().Expect(IDNO, "wirklich laden");
  page->BtnLoadEventsClick();
  // Still one request in all: answering No sends no second load.
  EXPECT_EQ(Requests("LOAD_REMINDER_LIST"), 1);
}

TEST_F(ReminderPageTest, PastEventsAreDroppedOnlyWhenTheUserAgrees) {
  NewEvent(Noon + 2 * Hour, "1 Stunde", "bald");
  NewEvent(Noon + 26 * Hour, "1 Tag", "morgen");
  // Now is 13:30; the first event's reminder fell due at 14:00 minus one hour = 13:00 and has
  // passed, while the second one is due tomorrow.
  SetNowFunction([] { return Noon + 1.5 * Hour; });
  TestDialogs().Expect(IDNO, "bereits vergangene Zeit ist. Sollen diese Events");
  // After No the past events stay and a second box says the list is not on the server; no save
  // request is sent.
  TestDialogs().Expect(IDOK, "nicht auf dem Server");
  page->BtnSaveReminderListClick();
  EXPECT_EQ(Requests("SAVE_REMINDER_LIST"), 0);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"bald", "morgen"}));

  TestDialogs().Expect(IDYES, "Sollen diese Events");
  TestDialogs().Expect(IDOK, "Liste wurde erfolgreich");
  // After Yes the past event is removed from the page and left out of the list the service stores.
  page->BtnSaveReminderListClick();
  EXPECT_EQ(Descriptions(), std::vector<std::string>{"morgen"});
  EXPECT_NE(PeerAccount4711().reminderList.find("morgen"), std::string::npos);
  EXPECT_EQ(PeerAccount4711().reminderList.find("bald"), std::string::npos);
}

TEST_F(ReminderPageTest, AnUnconfirmedAccountConfirmsAndSavesOnTheRepeat) {
  // The unconfirmed account makes the first save fail, which brings up the confirmation dialog;
  // entering a code and OK repeats the save, hence two requests.
  peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = false; });
  NewEvent(Noon + 2 * Hour, "1 Stunde", "Zahnarzt");
  TModalHooks::Expect("TFormConfirmRegistration", [](TForm& f) {
    auto& confirm = static_cast<TFormConfirmRegistration&>(f);
    confirm.ECode->setText("ABC12-DEF34-GHI56-JKL78-MNO90");
    confirm.BtnOk->click();
    return mrNone;
  });
  TestDialogs().Expect(IDOK, "Liste wurde erfolgreich");
  page->BtnSaveReminderListClick();
  EXPECT_EQ(Requests("SAVE_REMINDER_LIST"), 2);
  EXPECT_NE(PeerAccount4711().reminderList.find("Zahnarzt"), std::string::npos);
}

// Declined confirmation (5) and too little credit for SMS reminders (86) leave e-mail reminders,
// on the page and in the customer record, and the list as it was; any other result is the
// connection error.
TEST_F(ReminderPageTest, RefusedSavesFallBackToEMailReminders) {
  NewEvent(Noon + 2 * Hour, "1 Stunde", "Zahnarzt");
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> boxes;
  } cases[] = {
      {"confirmation declined",
       [this] {
         peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = false; });
         TModalHooks::Expect("TFormConfirmRegistration", [](TForm&) { return mrCancel; });
       },
       {}},
      {"no credits",
       [this] {
         peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = true; });
         WithPeerSms([](TPeerSmsService& s) { s.Account(4711).credits = 0; });
       },
       {"wenig Kredit"}},
  };
  // Each pass starts from {false, true, false, true}: the defaults in the first pass, and the
  // fallback the previous pass left in the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page->CBEventSMS->click();
    // Birthday e-mail is unticked while birthday SMS is still off, so the pair is empty for a
    // moment and this warning comes before the SMS box is ticked.
    TestDialogs().Expect(IDOK, "alle Reminderoptionen f\xFCr Geburtstage");
    page->CBBirthdayEMail->click();
    page->CBBirthdaySMS->click();
    ASSERT_EQ(Boxes(), (std::vector<bool>{true, true, true, false}));
    c.prepare();
    // The declined confirmation shows no further box, and the credit case shows one.
    for (const std::string& box : c.boxes) TestDialogs().Expect(IDOK, box);
    page->BtnSaveReminderListClick();
    // After the refusal the SMS boxes are off and the e-mail boxes are on, and the record holds
    // the same values.
    EXPECT_EQ(Boxes(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(CustomerOptions(), Boxes());
    EXPECT_TRUE(PeerAccount4711().reminderList.empty());
    EXPECT_EQ(Descriptions(), std::vector<std::string>{"Zahnarzt"});
  }
  // A fresh customer module shows that the fallback was written to disk.
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  EXPECT_FALSE(reread.CDSCustomer.FieldByName("REMIND_WITH_SMS")->AsBoolean());
  EXPECT_TRUE(reread.CDSCustomer.FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->AsBoolean());

  // A result of 1 is neither of the two refusals, so the save ends with the connection error box.
  peer.Store().SetHandler("SAVE_REMINDER_LIST", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 1; });
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  page->BtnSaveReminderListClick();
}

TEST_F(ReminderPageTest, OptionBoxesWriteAllFourAndWarnWhenAPairIsOff) {
  EXPECT_EQ(Boxes(), (std::vector<bool>{false, true, false, true}));  // the record's defaults
  page->CBEventSMS->click();
  EXPECT_EQ(CustomerOptions(), (std::vector<bool>{true, true, false, true}));
  page->CBEventEMail->click();  // SMS reminders still on: nothing to say
  EXPECT_EQ(TestDialogs().History().size(), 0u);
  TestDialogs().Expect(IDOK, "Reminderoptionen f\xFCr Events");
  // All four fields are written on every click, as the vector shows.
  page->CBEventSMS->click();  // the last box of the pair
  EXPECT_EQ(CustomerOptions(), (std::vector<bool>{false, false, false, true}));
  TestDialogs().Expect(IDOK, "Reminderoptionen f\xFCr Geburtstage");
  // Now the birthday pair is empty too, so its warning appears.
  page->CBBirthdayEMail->click();
  EXPECT_EQ(CustomerOptions(), (std::vector<bool>(4, false)));
  TDataModuleCust reread(collection->DataDir);
  reread.LoadCustomer();
  EXPECT_FALSE(reread.CDSCustomer.FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->AsBoolean());
}

// Without a mobile number the SMS boxes are off and cannot be ticked; the record keeps its SMS
// options (only a click writes them) and shows them again once there is a number.
TEST_F(ReminderPageTest, WithoutAMobileNumberTheSmsBoxesAreOffAndDisabled) {
  // The record gets birthday SMS set to true before the number is cleared.
  page->CBBirthdaySMS->click();
  TClientDataSet& c = DataModuleCust->CDSCustomer;
  c.Edit();
  c.FieldByName("CELL_PHONE")->SetAsString("");
  c.Post();
  page->RefreshAll();
  EXPECT_FALSE(page->CBEventSMS->isEnabled());
  EXPECT_FALSE(page->CBBirthdaySMS->isEnabled());
  // The birthday SMS box shows false even though the record still holds true.
  EXPECT_EQ(Boxes(), (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(CustomerBool("REMIND_BIRTHDAY_WITH_SMS"));

  c.Edit();
  c.FieldByName("CELL_PHONE")->SetAsString("+491711111111");
  c.Post();
  // RefreshSmsOptions alone enables the SMS boxes again and shows the stored value.
  page->RefreshSmsOptions();
  EXPECT_TRUE(page->CBEventSMS->isEnabled());
  EXPECT_EQ(Boxes(), (std::vector<bool>{false, true, true, true}));
}

// A change of profile: the boxes still show the previous customer's options when the page is
// refreshed for the next one, whose record is shown as it stands, unwritten and without notices.
TEST_F(ReminderPageTest, ANewCustomersOptionsAreShownNotOverwritten) {
  // Each click flips its box; each e-mail box goes off while its SMS box is already on, so no
  // warning appears.
  for (QCheckBox* box : {page->CBEventSMS, page->CBEventEMail, page->CBBirthdaySMS, page->CBBirthdayEMail})
    box->click();
  ASSERT_EQ(Boxes(), (std::vector<bool>{true, false, true, false}));  // SMS reminders only

  // The next customer: no mobile number, reminders by e-mail.
  TClientDataSet& c = DataModuleCust->CDSCustomer;
  c.Edit();
  c.FieldByName("CELL_PHONE")->SetAsString("");
  c.FieldByName("REMIND_WITH_SMS")->SetAsBoolean(false);
  c.FieldByName("REMIND_WITH_EMAIL")->SetAsBoolean(true);
  c.FieldByName("REMIND_BIRTHDAY_WITH_SMS")->SetAsBoolean(false);
  c.FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->SetAsBoolean(true);
  c.Post();
  // Counts the boxes shown so far, so the check after RefreshAll proves that no new box appeared.
  const size_t boxesShown = TestDialogs().History().size();
  page->RefreshAll();
  EXPECT_EQ(TestDialogs().History().size(), boxesShown);
  EXPECT_EQ(CustomerOptions(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(Boxes(), (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(page->CBEventSMS->isEnabled());
  EXPECT_TRUE(page->CBEventEMail->isEnabled());
}

// Today is 10 May, so one contact's birthday is today and another's was yesterday.
TEST_F(ReminderPageTest, BirthdaysStartWithTodaysAndEndWithYesterdays) {
  const auto addBirthday = [this](const std::string& name, TDateTime birthday) {
    AddContact(name, "+491712222222");
    TClientDataSet& t = addresses->CDSAddressBook;
    t.Edit();
    t.FieldByName("BIRTHDAY")->SetAsDateTime(birthday);
    t.Post();
  };
  addBirthday("Gestern", EncodeDate(1970, 5, 9));
  addBirthday("Heute", EncodeDate(1980, 5, 10));
  addBirthday("Silvester", EncodeDate(9999, 12, 31));
  AddContact("Ohne", "+491713333333");
  TClientDataSet& t = addresses->CDSAddressBook;
  // A list-type entry without a birthday, which the birthday list leaves out, like the contact
  // without one.
  t.Append();
  t.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(addresses->NextAddressBookId++);
  t.FieldByName("TYPE")->SetAsString("L");
  t.FieldByName("NAME")->SetAsString("Liste");
  t.Post();
  // The cursor is placed on a contact, so the last check can show that FillBirthdays leaves it
  // there.
  t.Locate("NAME", Variant("Ohne"));

  page->FillBirthdays();
  std::vector<std::string> rows;
  for (int i = 0; i < page->LVBirthDay->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = page->LVBirthDay->topLevelItem(i);
    rows.push_back(FromQString(item->text(0) + "|" + item->text(1) + "|" + item->text(2)));
  }
  // The hidden first column is a sort key that puts today's birthday first and yesterday's last.
  EXPECT_EQ(rows, (std::vector<std::string>{"0000|10. 05.|Heute", "0721|31. 12.|Silvester", "4999|09. 05.|Gestern"}));
  EXPECT_TRUE(page->LVBirthDay->isColumnHidden(0));
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Ohne");  // the book stays where it was
}

TEST_F(ReminderPageTest, HelpLinksAndTheOutlookButton) {
  TestDialogs().Expect(IDOK, "Server");
  page->LWhy->OnClick(page->LWhy);
  TestDialogs().Expect(IDOK, "Adressbuch");
  page->LNewBirthday->OnClick(page->LNewBirthday);
  // The Outlook button stays disabled until an import function is set.
  EXPECT_FALSE(page->BtnReadOutlookCalendar->isEnabled());
  int imports = 0;
  page->SetOutlookImport([&](bool calendar) {
    EXPECT_TRUE(calendar);
    ++imports;
    TClientDataSet& r = reminder->CDSReminder;
    r.Append();
    // Noon + 2 is two days later at 12:00, and a lead of 1 shows as "1 Tag".
    r.FieldByName("REMIND_DATE")->SetAsDateTime(Noon + 2);
    r.FieldByName("DESCRIPTION")->SetAsString("aus dem Kalender");
    r.FieldByName("REMIND_WHEN")->SetAsFloat(1);
    r.Post();
    return true;
  });
  EXPECT_TRUE(page->BtnReadOutlookCalendar->isEnabled());
  page->BtnReadOutlookCalendarClick();
  EXPECT_EQ(imports, 1);
  // The list shows the imported row after the import call, with id 1.
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                        {"12.05.2024", "12:00:00", "aus dem Kalender", "1 Tag", "1"}}));
}

// Gives each control a readable name for trace and failure messages: label or button text, the
// TGlimButton2 caption, or else the class name.
std::string Describe(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return FromQString(label->text());
  if (const auto* box = qobject_cast<const QAbstractButton*>(w)) return FromQString(box->text());
  if (const auto* button = qobject_cast<const TGlimButton2*>(w)) return button->Caption();
  return w->metaObject()->className();
}

// In the page area of the designed window every caption is whole and nothing covers anything
// else; a larger page gives the event list what it grows by.
TEST_F(ReminderPageTest, ControlsFitTheDesignedPageAreaAndTheListsGrow) {
  // The page area of the designed window, 636 by 334.
  page->resize(636, 334);
  page->show();
  QApplication::processEvents();
  std::vector<QWidget*> areas{page.get(), page->LeftBoxes[0], page->LeftBoxes[1], page->PButtons};
  for (QWidget* area : areas) {
    std::vector<QWidget*> controls;
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Background layers are left out, since they would overlap the controls on top of them.
      const bool layer = std::find(page->BackLayers.begin(), page->BackLayers.end(), w) != page->BackLayers.end();
      if (w->isVisibleTo(page.get()) && !layer && !w->isWindow()) controls.push_back(w);
    }
    for (QWidget* w : controls) {
      SCOPED_TRACE(Describe(w));
      EXPECT_TRUE(area->rect().contains(w->geometry()));
      if (auto* label = qobject_cast<QLabel*>(w)) {
        // A wrapped label needs the height its text takes at its width; any other label needs the
        // width of its size hint.
        if (label->wordWrap()) EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        else EXPECT_GE(label->width(), label->sizeHint().width());
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        EXPECT_GE(box->width(), box->sizeHint().width());
      } else if (auto* button = qobject_cast<TGlimButton2*>(w)) {
        // A button needs its caption's width plus 8 pixels.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(ToQString(button->Caption())) + 8);
      }
    }
    // Overlap is checked only between pairs of direct children of the same area.
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << Describe(controls[i]) << " covers " << Describe(controls[j]);
  }

  page->resize(900, 600);
  // At 900 by 600 the event list takes all the growth: 900 - 176 = 724 wide and 600 - 255 = 345
  // high.
  EXPECT_EQ(page->LVRemindList->size(), QSize(900 - 176, 600 - 255));
  EXPECT_EQ(page->LVBirthDay->width(), 900 - 176);
  // The Outlook button stays 164 pixels from the right edge.
  EXPECT_EQ(page->BtnReadOutlookCalendar->mapTo(page.get(), QPoint(0, 0)).x(), 900 - 164);
}

// A member's first start on a second computer, through the main window: the reminders the
// account download brings have no ids until the page numbers them, and a change then hits the
// row it was made on.
class ReminderPageStartTest : public MainWindowServiceTest {
protected:
  void SetUp() override {
    MainWindowServiceTest::SetUp();
    // Now is fixed at noon on 1 June 2026, before the reminder dated 1 August 2026.
    SetNowFunction([] { return EncodeDate(2026, 6, 1) + 0.5; });
    InstallMessagingPages();
  }
};

// The first installation adds two reminders, runs a transaction on the communication screen and
// ends; the second installation then starts as the same member.
TEST_F(ReminderPageStartTest, RemindersOfAMemberLogOnGetIdsAndChangeTheirOwnRow) {
  WriteProfiles({{"max@example.de", true, 4711}}, "max@example.de");
  Start();
  AddSampleReminder(*DataModuleReminder);
  TClientDataSet& list = DataModuleReminder->CDSReminder;
  list.Append();
  list.FieldByName("REMIND_DATE")->SetAsDateTime(EncodeDate(2026, 8, 1));
  list.FieldByName("DESCRIPTION")->SetAsString("Urlaub");
  list.FieldByName("REMIND_WHEN")->SetAsFloat(7);
  list.Post();
  peer.Store().WithLock([](TPeerStore& s) { s.FindByEmail("max@example.de")->confirmed = true; });
  ASSERT_EQ(CommunicationScreen->Execute(50461, false), mrOk);
  program.reset();

  StartSecondInstallationAsMember();
  ASSERT_NE(FrameReminder, nullptr);
  TSortedListView& view = *FrameReminder->LVRemindList;
  // The download brings both reminders, and the page gives them ids.
  ASSERT_EQ(view.topLevelItemCount(), 2);
  EXPECT_EQ(TSortedListView::Text(view.topLevelItem(0), 2), "Urlaub");
  // The ids follow the order the reminders were added, not the order of the list: the second one
  // added is listed first and gets id 2.
  EXPECT_EQ(TSortedListView::Text(view.topLevelItem(0), 4), "2");
  EXPECT_EQ(TSortedListView::Text(view.topLevelItem(1), 4), "1");

  view.topLevelItem(1)->setSelected(true);
  TModalHooks::Expect("TFormNewEvent", [](TForm& f) {
    auto& d = static_cast<TFormNewEvent&>(f);
    // The dialog opens on the reminder of the selected second row, the one with id 1.
    EXPECT_EQ(FromQString(d.MWhat->toPlainText()), "Zahnarzt");
    d.MWhat->setPlainText("Zahnarzt, neuer Termin");
    d.BtnOK->click();
    return mrNone;
  });
  FrameReminder->BtnChangeEventClick();
  TDataModuleReminder reread(dir / "second/db", nullptr);
  reread.LoadReminders();
  // The change is stored under id 1, and id 2 keeps its text.
  ASSERT_TRUE(reread.CDSReminder.Locate("REMINDER_ID", Variant(1)));
  EXPECT_EQ(reread.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Zahnarzt, neuer Termin");
  ASSERT_TRUE(reread.CDSReminder.Locate("REMINDER_ID", Variant(2)));
  EXPECT_EQ(reread.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Urlaub");
}

}  // namespace
