// The contact and calendar imports end to end: the options dialog, the run over a store of the
// desktop's files (or an in-memory store where the store itself is under test), the folder and
// category questions, and the take-over dialogs writing into the address book and the reminder
// list.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "foundation/messagetable.h"
#include "platform/dateformat.h"
#include "platform/debugoutput.h"
#include "platform/qtext.h"
#include "tests/support/scopedtimezone.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/account/importfixture.h"
#include "ui/account/formoutlookcalendar.h"
#include "ui/account/formoutlookimportselector.h"
#include "ui/account/formoutlookprogress.h"
#include "ui/account/formoutlooksubfolders.h"
#include "ui/account/formselectcontacts.h"
#include "ui/account/formwhatdowithcontact.h"
#include "ui/account/frameaddressbook.h"
#include "ui/account/kelmoraoutlookreader.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/sortedlistview.h"

namespace {

// ---- An in-memory store ------------------------------------------------------------------------

class TFakeFolder : public TOutlookFolder {
public:
  // Items and subfolders are set by the test. The index passed in is 1-based: Folder and Item
  // subtract one before the bounds-checked at().
  explicit TFakeFolder(std::string name) : name_(std::move(name)) {}
  std::string Name() override { return name_; }
  int FolderCount() override {
    // With brokenFolders set, asking for the subfolder count throws an error naming the folder,
    // after that folder's items could already be read.
    if (brokenFolders) throw EOutlookError("Ordner \"" + name_ + "\"");
    return static_cast<int>(Folders.size());
  }
  std::shared_ptr<TOutlookFolder> Folder(int index) override { return Folders.at(index - 1); }
  int ItemCount() override { return static_cast<int>(Items.size()); }
  TOutlookItem Item(int index) override {
    // OnItem runs before the item is handed out, so a test can press cancel or queue answers at
    // the moment a given item is read.
    if (OnItem) OnItem(index);
    return Items.at(index - 1);
  }

  std::vector<TOutlookItem> Items;
  std::vector<std::shared_ptr<TFakeFolder>> Folders;
  std::function<void(int)> OnItem;
  bool brokenFolders = false;

private:
  std::string name_;
};

// State shared by the fake automation, application and namespace objects: whether the store is
// running, can be started, offers a namespace, and how often it was logged off and quit. Each fake
// keeps a reference, so the store must outlive them.
struct TFakeStore {
  bool running = true, startable = true, offersNamespace = true;
  int logoffs = 0, quits = 0;
  std::shared_ptr<TFakeFolder> contacts = std::make_shared<TFakeFolder>("Kontakte");
  std::shared_ptr<TFakeFolder> calendar = std::make_shared<TFakeFolder>("Kalender");
};

class TFakeNameSpace : public TOutlookNameSpace {
public:
  explicit TFakeNameSpace(TFakeStore& store) : store_(store) {}
  std::shared_ptr<TOutlookFolder> GetDefaultFolder(int kind) override {
    // Any folder kind other than contacts returns the calendar folder.
    return kind == olFolderContacts ? store_.contacts : store_.calendar;
  }
  void Logoff() override { ++store_.logoffs; }

private:
  TFakeStore& store_;
};

class TFakeApplication : public TOutlookApplication {
public:
  explicit TFakeApplication(TFakeStore& store) : store_(store) {}
  std::shared_ptr<TOutlookNameSpace> GetNamespace(const std::string& type) override {
    // The namespace is null for any type but MAPI, or when the store offers none; the connection
    // cases rely on that null.
    if (!store_.offersNamespace || type != "MAPI") return nullptr;
    return std::make_shared<TFakeNameSpace>(store_);
  }
  void Quit() override {
    ++store_.quits;
    throw EOutlookError("quits with an error");  // ignored by the reader
  }

private:
  TFakeStore& store_;
};

class TFakeAutomation : public TOutlookAutomation {
public:
  explicit TFakeAutomation(TFakeStore& store) : store_(store) {}
  // Attaching to a running store and starting one are separate switches, so a test can tell which
  // way the run connected.
  std::shared_ptr<TOutlookApplication> GetActiveObject(const std::string&) override {
    return store_.running ? std::make_shared<TFakeApplication>(store_) : nullptr;
  }
  std::shared_ptr<TOutlookApplication> CreateOleObject(const std::string&) override {
    return store_.startable ? std::make_shared<TFakeApplication>(store_) : nullptr;
  }

private:
  TFakeStore& store_;
};

// A contact of message class IPM.Contact with name, cell phone and categories, and no appointment
// part.
TOutlookItem Contact(const std::string& last, const std::string& first, const std::string& cell,
                     const std::string& categories = {}) {
  TOutlookContactItem c;
  c.LastName = last;
  c.FirstName = first;
  c.MobileTelephoneNumber = cell;
  c.Categories = categories;
  return {"IPM.Contact", c, std::nullopt};
}

// ---- The dialogs ---------------------------------------------------------------------------------

// A list's rows: caption and the visible sub-items joined by "|".
std::vector<std::string> Rows(const QTreeWidget* list, bool sorted = true) {
  // The rows are sorted unless sorted is false, so comparisons do not depend on the list's display
  // order.
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    std::string row;
    for (int c = 0; c < list->columnCount(); ++c) row += (c ? "|" : "") + FromQString(list->topLevelItem(i)->text(c));
    rows.push_back(row);
  }
  if (sorted) std::sort(rows.begin(), rows.end());
  return rows;
}

// Whether the options dialog takes all folders or asks folder by folder.
enum class Folders { All, Ask };

// Queues the options dialog's answers: categoryMode 1, 2 or 3 picks all, ask or listed categories,
// and the source button fetches the path through ChooseSource before OK.
void ExpectOptions(const std::string& source, Folders folders, int categoryMode, const std::string& categories = {}) {
  TModalHooks::Expect("TFormOutlookImportSelector", [=](TForm& f) {
    auto& d = static_cast<TFormOutlookImportSelector&>(f);
    d.ChooseSource = [source](bool, const std::string&) { return source; };
    (folders == Folders::All ? d.RBAllFolders : d.RBSelectedFolders)->setChecked(true);
    QRadioButton* mode[] = {d.RBAllCategories, d.RBAskForCategories, d.RBSelectedCategories};
    // The button is clicked, not just checked, so the dialog's handler runs; the options test
    // shows it enabling and disabling the category list.
    mode[categoryMode - 1]->click();
    d.MCategories->setPlainText(ToQString(categories));
    d.BtnSource->click();
    d.BtnOK->click();
    return mrNone;
  });
}

void ExpectFolder(const std::string& path, int answer) {
  // The hook's return value becomes the question's modal result, e.g. mrYes or mrNoToAllFolders.
  TModalHooks::Expect("TFormOutlookSubFolders", [=](TForm& f) {
    EXPECT_EQ(FromQString(static_cast<TFormOutlookSubFolders&>(f).LFolderName->text()), path);
    return answer;
  });
}

void ExpectContacts(const std::function<void(TFormSelectContacts&)>& act) {
  TModalHooks::Expect("TFormSelectContacts", [=](TForm& f) {
    act(static_cast<TFormSelectContacts&>(f));
    return mrNone;
  });
}

void ExpectCalendar(const std::function<void(TFormOutlookCalendar&)>& act) {
  TModalHooks::Expect("TFormOutlookCalendar", [=](TForm& f) {
    act(static_cast<TFormOutlookCalendar&>(f));
    return mrNone;
  });
}

// button is a pointer to a member of the dialog, so one helper can press rename, replace, ignore
// or ignore-all. A newName queues the answer for the input box before the click.
void ExpectConflict(const std::string& name, QPushButton* TFormWhatDoWithContact::*button,
                    const std::string& newName = {}) {
  TModalHooks::Expect("TFormWhatDoWithContact", [=](TForm& f) {
    auto& d = static_cast<TFormWhatDoWithContact&>(f);
    EXPECT_EQ(FromQString(d.LContactName->text()), name);
    if (!newName.empty()) TestDialogs().ExpectInput(true, newName);
    (d.*button)->click();
    return mrNone;
  });
}

class OutlookImportTest : public ImportFixture {
protected:
  // The factory found at start is kept and put back on teardown, because UseFakeStore replaces it.
  // Tests are skipped when the fixture files cannot be written.
  void SetUp() override {
    ImportFixture::SetUp();
    AppParam->bDoNotRemindSaving = true;
    fileStore_ = OutlookAutomationFactory();
    if (!WriteFixtureFiles(skipReason_)) GTEST_SKIP() << skipReason_;
  }
  void TearDown() override {
    OutlookAutomationFactory() = fileStore_;
    StartupDialogs() = TStartupDialogs{};
    ImportFixture::TearDown();
  }
  void UseFakeStore() {
    // The factory's bool is ignored, and each run gets a new automation over the same store
    // object.
    OutlookAutomationFactory() = [this](bool) { return std::make_unique<TFakeAutomation>(store); };
  }

  TFakeStore store;
  std::string skipReason_;
  TOutlookAutomationFactory fileStore_;
};

// The found contacts of every fixture file, as the left list shows them.
const std::string Albers = "Albers, Anna|anna@example.org|||+49 171 1111111|01.03.1980";
// Berger has neither a cell phone nor a birthday, which decides what the cell-phone selection
// leaves behind.
const std::string Berger = "Berger, Bernd||030 1234|030 9876||";
const std::string Conrad = "Conrad, Carla|carla@example.org|||+49 172 2222222|24.12.1990";
const std::string Dorn = "Dorn, Dora||||+49 173 3333333|";

}  // namespace

TEST_F(OutlookImportTest, FolderAndCategoryModesOverATreeAndAnExportFile) {
  struct Case {
    const char* source;
    Folders folders;
    int mode;
    const char* categories;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> all = {Albers, Berger, Conrad, Dorn}, family = {Albers, Conrad};
  // Every source is run in both folder modes and all three category modes. The listed categories "
  // familie \n\n" and "FAMILIE" match like "Familie", so case and surrounding blanks do not
  // matter.
  const Case cases[] = {
      {"Kontakte", Folders::All, 1, "", all},         {"Kontakte", Folders::All, 2, "", family},
      {"Kontakte", Folders::All, 3, " familie \n\n", family}, {"Kontakte", Folders::Ask, 1, "", all},
      {"Kontakte", Folders::Ask, 2, "", family},      {"Kontakte", Folders::Ask, 3, "FAMILIE", family},
      {"kontakte.vcf", Folders::All, 1, "", all},     {"kontakte.vcf", Folders::All, 2, "", family},
      {"kontakte.vcf", Folders::All, 3, "Familie", family}, {"kontakte.vcf", Folders::Ask, 1, "", all},
      {"kontakte.vcf", Folders::Ask, 2, "", family},  {"kontakte.vcf", Folders::Ask, 3, "Familie", family},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " mode " + std::to_string(c.mode));
    const bool tree = std::string(c.source) == "Kontakte";
    ExpectOptions(Files(c.source), c.folders, c.mode, c.categories);
    // Folder by folder, the tree asks about Kontakte and its subfolder Freunde, the export file
    // only about itself, and every question is answered yes.
    if (c.folders == Folders::Ask) {
      ExpectFolder(tree ? "Kontakte" : "kontakte", mrYes);
      if (tree) ExpectFolder("Kontakte\\Freunde", mrYes);
    }
    if (c.mode == 2) {
      // Each category is asked once: Carla's "Arbeit" was answered with Berger's.
      TestDialogs().Expect(IDYES, "Kategory \"Familie\"");
      TestDialogs().Expect(IDNO, "Kategory \"Arbeit\"");
    }
    // The take-over dialog is only read and closed, so each run returns false and writes nothing.
    std::vector<std::string> found;
    ExpectContacts([&](TFormSelectContacts& d) {
      found = Rows(d.LVAddressBook);
      d.BtnClose->click();
    });
    EXPECT_FALSE(RunOutlookImport(false));
    EXPECT_EQ(found, c.rows);
    EXPECT_EQ(AppParam->sImportContactsSource, Files(c.source));  // remembered
  }
  // None of the twelve runs added an entry.
  EXPECT_TRUE(Book().empty());
}

TEST_F(OutlookImportTest, FolderAnswers) {
  struct Case {
    std::vector<std::pair<const char*, int>> questions;
    std::vector<std::string> rows;  // empty: nothing found
  };
  // Conrad and Dorn live in Freunde, so refusing that subfolder leaves Albers and Berger. No,
  // no-to-all and cancel at the top folder find nothing, and message 11702 appears instead of the
  // take-over dialog.
  const Case cases[] = {
      {{{"Kontakte", mrYes}, {"Kontakte\\Freunde", mrNo}}, {Albers, Berger}},
      {{{"Kontakte", mrYesToAllFolders}}, {Albers, Berger, Conrad, Dorn}},
      {{{"Kontakte", mrNo}}, {}},  // the folder with its subfolders
      {{{"Kontakte", mrNoToAllFolders}}, {}},
      {{{"Kontakte", mrCancel}}, {}},  // closing the question is its "Nein"
  };
  for (const Case& c : cases) {
    ExpectOptions(Files("Kontakte"), Folders::Ask, 1);
    for (const auto& [path, answer] : c.questions) ExpectFolder(path, answer);
    std::vector<std::string> found;
    if (c.rows.empty()) {
      TestDialogs().Expect(IDOK, LoadStr(11702));
    } else {
      ExpectContacts([&](TFormSelectContacts& d) {
        found = Rows(d.LVAddressBook);
        d.BtnClose->click();
      });
    }
    EXPECT_FALSE(RunOutlookImport(false));
    EXPECT_EQ(found, c.rows);
  }
}

TEST_F(OutlookImportTest, TakeOverOntoTheAddressBookPage) {
  // Customer 4711 has three of the names already, one of them as a list; customer 4712's Bernd is
  // no conflict of 4711's.
  SelectCustomer(OtherCustomer);
  AddEntry("C", "Berger, Bernd", "0160 1");
  SelectCustomer(Customer);
  AddEntry("C", "Albers, Anna", "0151 1");
  const int member = AddEntry("C", "Ede", "0151 2");
  AddEntry("L", "Conrad, Carla", "", std::to_string(member) + ";");
  AddEntry("C", "Dorn, Dora", "0151 3");
  // Only Conrad is a list (type L), holding Ede's id as its member.
  ASSERT_EQ(addresses->ListIds.size(), 1u);

  // The page reaches the import through StartupDialogs, and FillBirthdays is counted to check one
  // birthday refresh per take-over.
  StartupDialogs().ImportFromOutlook = RunOutlookImport;
  int birthdayLists = 0;
  StartupDialogs().FillBirthdays = [&] { ++birthdayLists; };
  TFrameAddressBook page;
  page.AskForBackup();  // enables the import buttons
  EXPECT_TRUE(page.BtnReadOutlook->Enabled());

  ExpectOptions(Files("Kontakte"), Folders::All, 1);
  ExpectContacts([](TFormSelectContacts& d) {
    // Selecting cell phones moves Albers, Conrad and Dorn to the copy list, leaving Berger, who
    // has none. All three collide with existing names.
    d.BtnSelectCellPhones->click();
    EXPECT_EQ(Rows(d.LVAddressBook), std::vector<std::string>{Berger});
    EXPECT_EQ(FromQString(d.LAddrBookContacts->text()), "1 Kontakte");
    EXPECT_EQ(FromQString(d.LAddrBookCopyContacts->text()), "3 Kontakte");
    d.BtnAdd->click();
  });
  ExpectConflict("Albers, Anna", &TFormWhatDoWithContact::BtnRename, "Albers, Anna (neu)");
  ExpectConflict("Conrad, Carla", &TFormWhatDoWithContact::BtnReplace);
  ExpectConflict("Dorn, Dora", &TFormWhatDoWithContact::BtnIgnore);
  page.BtnReadOutlookClick();
  // The renamed copy stands beside the old Albers. Conrad is replaced by the imported contact,
  // which empties ListIds. Dorn keeps its old cell phone. DateToText writes the birthday as
  // D.M.YYYY.
  EXPECT_EQ(Book(), (std::vector<std::string>{
                        "C|Albers, Anna|0151 1||",
                        "C|Albers, Anna (neu)|+49 171 1111111|1.3.1980|",
                        "C|Conrad, Carla|+49 172 2222222|24.12.1990|",  // no longer a list, no members
                        "C|Dorn, Dora|0151 3||",
                        "C|Ede|0151 2||",
                    }));
  EXPECT_TRUE(addresses->ListIds.empty());
  EXPECT_EQ(page.LVAddressBook->topLevelItemCount(), 5);
  EXPECT_EQ(birthdayLists, 1);

  // Again: "Alle verwerfen" on the first conflict skips every later one without asking; Bernd,
  // new to this profile, is added.
  ExpectOptions(Files("Kontakte"), Folders::All, 1);
  // The comma operator clicks select-all and then add in one expression.
  ExpectContacts([](TFormSelectContacts& d) { d.BtnSelectAll->click(), d.BtnAdd->click(); });
  ExpectConflict("Albers, Anna", &TFormWhatDoWithContact::BtnIgnoreAll);
  page.BtnReadOutlookClick();
  // Six rows: Berger, with no match in this profile, is added without a cell phone and sorts
  // third, after the two Albers rows.
  EXPECT_EQ(Book().size(), 6u);
  EXPECT_EQ(Book()[2], "C|Berger, Bernd|||");
  EXPECT_EQ(birthdayLists, 2);
  SelectCustomer(OtherCustomer);
  // The other customer's Berger is untouched.
  EXPECT_EQ(Book(), std::vector<std::string>{"C|Berger, Bernd|0160 1||"});
}

// A rename the user takes back at the "already exists" question leaves the table's cursor on the
// other entry; "Eintrag ersetzen" still replaces the conflicting one.
TEST_F(OutlookImportTest, ReplaceAfterARefusedRenameReplacesTheConflictingEntry) {
  AddEntry("C", "Albers, Anna", "0151 1");
  AddEntry("C", "Berger, Bernd", "0151 2");
  ExpectOptions(Files("Kontakte"), Folders::All, 1);
  ExpectContacts([](TFormSelectContacts& d) {
    d.BtnSelectCellPhones->click();
    d.BtnAdd->click();
  });
  // The rename asks for a name, gets the existing "Berger, Bernd", and answers No to the
  // already-exists question. Replace must then still act on Albers and not on the row the cursor
  // moved to.
  TModalHooks::Expect("TFormWhatDoWithContact", [](TForm& f) {
    auto& d = static_cast<TFormWhatDoWithContact&>(f);
    TestDialogs().ExpectInput(true, "Berger, Bernd");
    TestDialogs().Expect(IDNO, "existiert bereits");
    d.BtnRename->click();
    d.BtnReplace->click();
    return mrNone;
  });
  RunOutlookImport(false);
  // Albers takes the imported cell phone and birthday, Berger keeps his own, and Conrad and Dorn
  // are added since nothing collides with them.
  EXPECT_EQ(Book(), (std::vector<std::string>{
                        "C|Albers, Anna|+49 171 1111111|1.3.1980|",
                        "C|Berger, Bernd|0151 2||",
                        "C|Conrad, Carla|+49 172 2222222|24.12.1990|",
                        "C|Dorn, Dora|+49 173 3333333||",
                    }));
}

TEST_F(OutlookImportTest, CalendarGivesRemindersOnceAndNoneThatIsPast) {
  // An existing reminder of this profile: new ids go on above it.
  TClientDataSet& r = reminder->CDSReminder;
  // The existing reminder, id 7, falls a day after the clock's noon.
  r.Append();
  r.FieldByName("REMINDER_ID")->SetAsInteger(7);
  r.FieldByName("REMIND_DATE")->SetAsDateTime(Noon + 1);
  r.FieldByName("DESCRIPTION")->SetAsString("schon da");
  r.FieldByName("REMIND_WHEN")->SetAsFloat(0);
  r.Post();

  // The tree, its export file, then the tree again: each run offers the same three reminders, yet
  // the table below ends with one row of each.
  for (const char* source : {"Kalender", "kalender.ics", "Kalender"}) {
    SCOPED_TRACE(source);
    ExpectOptions(Files(source), Folders::All, 1);
    ExpectCalendar([](TFormOutlookCalendar& d) {
      // "Schon vorbei" is past its reminder time; without an alarm the lead is 15 minutes.
      EXPECT_EQ(Rows(d.LVRemindList), (std::vector<std::string>{
                                           "01.06.2030|19:00:00|Feier bei Anna|1 Tag",
                                           "01.07.2030|08:00:00|Ohne Erinnerung|15 Minuten",
                                           "12.05.2030|14:30:00|Zahnarzt|90 Minuten",
                                       }));
      d.BtnSelectAll->click();
      d.BtnAdd->click();
    });
    // True, because reminders were taken over.
    EXPECT_TRUE(RunOutlookImport(true));
  }
  std::vector<std::string> rows;
  for (r.First(); !r.Eof(); r.Next())
    rows.push_back(std::to_string(r.FieldByName("REMINDER_ID")->AsInteger()) + "|" +
                   DateTimeToStr(r.FieldByName("REMIND_DATE")->AsDateTime()) + "|" +
                   r.FieldByName("DESCRIPTION")->AsString() + "|" +
                   TDataModuleReminder::FormatRemindWhen(r.FieldByName("REMIND_WHEN")->AsFloat()));
  // The new ids 8 to 10 come above 7 and follow the reminder dates.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "7|11.05.2024 12:00:00|schon da|0 Minuten",
                      "8|12.05.2030 14:30:00|Zahnarzt|90 Minuten",
                      "9|01.06.2030 19:00:00|Feier bei Anna|1 Tag",
                      "10|01.07.2030 08:00:00|Ohne Erinnerung|15 Minuten",
                  }));
}

TEST_F(OutlookImportTest, AMalformedFileIsSkippedAndAnUnreadableOneEndsTheRunWithNothingWritten) {
  // A card that breaks off before END:VCARD, placed in the contacts folder.
  WriteTestFile(Files("Kontakte/kaputt.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaputt\r\n");
  std::vector<std::string> traces;
  SetDebugOutputSink([&](const std::string& line) { traces.push_back(line); });
  ExpectOptions(Files("Kontakte"), Folders::All, 1);
  // The damaged card gives one message and is left out, while the four good contacts are still
  // offered.
  TestDialogs().Expect(IDOK, "Ein Kontakt konnte nicht gelesen werden, weil er besch\xE4" "digt ist");
  ExpectContacts([](TFormSelectContacts& d) {
    EXPECT_EQ(d.LVAddressBook->topLevelItemCount(), 4);
    d.BtnSelectAll->click();
    d.BtnAdd->click();
  });
  EXPECT_TRUE(RunOutlookImport(false));
  EXPECT_EQ(Book().size(), 4u);
  ASSERT_FALSE(traces.empty());
  // The first trace line names the damaged file.
  EXPECT_NE(traces[0].find("kaputt.vcf"), std::string::npos);

  // A file the store cannot open: an error names it, no take-over dialog.
  std::filesystem::create_symlink(Files("nirgends.vcf"), Files("Kontakte/Freunde/weg.vcf"));
  ExpectOptions(Files("Kontakte"), Folders::All, 1);
  TestDialogs().Expect(IDOK, "weg.vcf");
  EXPECT_FALSE(RunOutlookImport(false));
  EXPECT_EQ(Book().size(), 4u);

  // A source that is gone cannot be connected to.
  ExpectOptions(Files("Verschwunden"), Folders::All, 1);
  // Only the first 30 characters of message 11701 are matched.
  TestDialogs().Expect(IDOK, LoadStr(11701).substr(0, 30));
  EXPECT_FALSE(RunOutlookImport(false));
}

// The shapes other programs write, in the committed files: a phone's vCards (CR CR LF line ends,
// a folded line, a damaged card, cards with only an e-mail address or an organisation) and a
// calendar's export of one changed meeting without its series.
TEST_F(OutlookImportTest, APhonesContactsAndACalendarsChangedMeeting) {
  // A phone's export with one damaged card; the message adds that it is missing.
  ExpectOptions(Committed("telefon-export.vcf"), Folders::All, 1);
  TestDialogs().Expect(IDOK, "Ein Kontakt konnte nicht gelesen werden, weil er besch\xE4" "digt ist, und fehlt");
  ExpectContacts([](TFormSelectContacts& d) {
    // The organisation card and the e-mail-only card take the organisation or the address as their
    // name.
    EXPECT_EQ(Rows(d.LVAddressBook), (std::vector<std::string>{
                                         "M\xFCller, J\xFCrgen|juergen.mueller@example.org|030 1234567||"
                                         "+49 171 2345678|12.04.1975",
                                         "Praxis Dr. Weber|||089 7654321||",
                                         "info@beispiel-laden.de|info@beispiel-laden.de||||",
                                     }));
    // The name order keeps a row without a name under its e-mail address.
    d.RBFirstNameLastName->click();
    // With first name first, the first row turns round its name.
    EXPECT_EQ(Rows(d.LVAddressBook)[0], "J\xFCrgen M\xFCller|juergen.mueller@example.org|030 1234567||"
                                        "+49 171 2345678|12.04.1975");
    EXPECT_EQ(Rows(d.LVAddressBook)[2], "info@beispiel-laden.de|info@beispiel-laden.de||||");
    d.RBLastNameFirstName->click();
    d.BtnSelectAll->click();
    d.BtnAdd->click();
  });
  EXPECT_TRUE(RunOutlookImport(false));
  std::vector<std::string> book = Book();
  std::sort(book.begin(), book.end());
  // Only the name, cell phone and birthday reach the book; e-mail and the other phone numbers are
  // not stored.
  EXPECT_EQ(book, (std::vector<std::string>{"C|M\xFCller, J\xFCrgen|+49 171 2345678|12.4.1975|",
                                            "C|Praxis Dr. Weber|||", "C|info@beispiel-laden.de|||"}));

  // A file of damaged cards only: what it holds is named, not "no contacts".
  WriteTestFile(Files("kaputt.vcf"), "BEGIN:VCARD\r\r\nN Meier\r\r\nEND:VCARD\r\r\nBEGIN:VCARD\r\r\n:x\r\r\nEND:VCARD\r\r\n");
  // Both cards are damaged, one with a line lacking a colon and one with an empty property name.
  // The message counts 2, and the run returns false.
  ExpectOptions(Files("kaputt.vcf"), Folders::All, 1);
  TestDialogs().Expect(IDOK, "2 Kontakte konnten nicht gelesen werden, weil sie besch\xE4" "digt sind. Weitere Kontakte "
                             "wurden nicht gefunden.");
  EXPECT_FALSE(RunOutlookImport(false));

  // The changed meeting, in the zone its file names.
  {
    // The zone is set for this block only, so the meeting reads as 11:30 in the zone its file
    // names.
    const TScopedTimeZone berlin("Europe/Berlin");
    ExpectOptions(Committed("verschobener-termin.ics"), Folders::All, 1);
    ExpectCalendar([](TFormOutlookCalendar& d) {
      EXPECT_EQ(Rows(d.LVRemindList), std::vector<std::string>{"05.06.2030|11:30:00|Wochenrunde (verschoben)|30 Minuten"});
      d.BtnSelectAll->click();
      d.BtnAdd->click();
    });
    EXPECT_TRUE(RunOutlookImport(true));
  }
  TClientDataSet& r = reminder->CDSReminder;
  // No reminder existed before, and the one changed meeting gives exactly one row.
  ASSERT_EQ(r.RecordCount(), 1);
  r.First();
  EXPECT_EQ(DateTimeToStr(r.FieldByName("REMIND_DATE")->AsDateTime()), "05.06.2030 11:30:00");
  EXPECT_EQ(r.FieldByName("DESCRIPTION")->AsString(), "Wochenrunde (verschoben)");
  EXPECT_EQ(TDataModuleReminder::FormatRemindWhen(r.FieldByName("REMIND_WHEN")->AsFloat()), "30 Minuten");
}

// A desktop address book's export: UTF-16 with its byte-order mark, vCard 2.1, a person's card
// holding the card of her agent. The person is offered, the agent is not, and nothing is damaged.
TEST_F(OutlookImportTest, AUnicodeExportWithAnAgentsCardInsideAPersonsCard) {
  // Two persons from the UTF-16 file are listed, and the agent's card nested in Eva's card gives
  // no row of its own.
  ExpectOptions(Committed("adressbuch-unicode.vcf"), Folders::All, 1);
  ExpectContacts([](TFormSelectContacts& d) {
    EXPECT_EQ(Rows(d.LVAddressBook), (std::vector<std::string>{
                                         "Schr\xF6" "der, Eva|eva.schroeder@example.org||030 1234567|+49 171 7654321|"
                                         "03.09.1968",
                                         "Wei\xDF, Gr\xE9goire||089 111222|||",
                                     }));
    d.BtnClose->click();
  });
  EXPECT_FALSE(RunOutlookImport(false));
}

TEST_F(OutlookImportTest, TheStoreIsQuitOnlyWhenTheImportStartedIt) {
  UseFakeStore();
  store.contacts->Items = {Contact("Neu", "Nina", "0170 1")};
  struct Case {
    bool running, startable, offersNamespace;
    bool connects;
    int quits;
  };
  // Only a store the run started is logged off and quit. An attached one is left alone, and no
  // namespace, or neither way to connect, ends in message 11701.
  const Case cases[] = {
      {true, true, true, true, 0},    // attached: left running
      {false, true, true, true, 1},   // started: told to quit
      {false, false, true, false, 0},  // neither
      {true, true, false, false, 0},  // no namespace
  };
  for (const Case& c : cases) {
    store.running = c.running;
    store.startable = c.startable;
    store.offersNamespace = c.offersNamespace;
    // The store object is shared by all cases, so its switches and counters are set again for each
    // one.
    store.quits = store.logoffs = 0;
    ExpectOptions("egal", Folders::All, 1);
    if (c.connects) {
      ExpectContacts([](TFormSelectContacts& d) { d.BtnClose->click(); });
    } else {
      TestDialogs().Expect(IDOK, LoadStr(11701).substr(0, 30));
    }
    EXPECT_FALSE(RunOutlookImport(false));
    EXPECT_EQ(store.quits, c.quits) << c.running << c.startable;
    // Logoffs equal quits in every case, so a started store is logged off as well as quit.
    EXPECT_EQ(store.logoffs, c.quits);
  }
}

TEST_F(OutlookImportTest, CancelStopsAtTheNextItemAndAFailureAfterConnectingWritesNothing) {
  UseFakeStore();
  store.running = false;  // started by the run: the disconnect is seen
  store.contacts->Items = {Contact("A", "a", "1"), Contact("B", "b", "2"), Contact("C", "c", "3")};
  // Set by the progress dialog's hook, so OnItem can press that dialog's cancel button during the
  // read.
  TFormOutlookProgress* progress = nullptr;
  const auto runByHand = [&] {
    TModalHooks::Expect("TFormOutlookProgress", [&](TForm& f) {
      progress = static_cast<TFormOutlookProgress*>(&f);
      // progress is assigned before the timer handler is called, and OnItem relies on it.
      progress->TimerStartTimer();
      return mrNone;
    });
  };
  // "No" to the question goes on; "Yes" stops before the next item, without the take-over.
  store.contacts->OnItem = [&](int i) {
    // At item 1 cancel is answered No and the read goes on. At item 2 it is answered Yes, so item
    // 3 is not read and no take-over dialog opens.
    if (i == 1) TestDialogs().Expect(IDNO, LoadStr(20001));
    if (i == 2) TestDialogs().Expect(IDYES, LoadStr(20001));
    if (i <= 2) progress->BtnCancel->click();
  };
  ExpectOptions("egal", Folders::All, 1);
  runByHand();
  EXPECT_FALSE(RunOutlookImport(false));
  // This run started the store, so it is quit even though the run was cancelled.
  EXPECT_EQ(store.quits, 1);

  // A subfolder list that cannot be read after the items were read: an error box, the store
  // still let go, nothing offered or written.
  store.contacts->OnItem = nullptr;
  // The subfolder count now throws after the items were read, and the error box lists what could
  // not be read.
  store.contacts->brokenFolders = true;
  store.quits = 0;
  ExpectOptions("egal", Folders::All, 1);
  TestDialogs().Expect(IDOK, "Folgendes konnte nicht gelesen werden:\nOrdner \"Kontakte\"");
  EXPECT_FALSE(RunOutlookImport(false));
  EXPECT_EQ(store.quits, 1);
  EXPECT_TRUE(Book().empty());
}

TEST_F(OutlookImportTest, OptionsDialog) {
  // The second argument gives the calendar variant, as ChooseSource checks that calendar is true.
  TFormOutlookImportSelector options(nullptr, true);
  options.FormShow();
  EXPECT_EQ(FromQString(options.windowTitle()), LoadStr(52102));
  // The category list starts enabled and is disabled only while the ask-for-categories mode is
  // chosen.
  EXPECT_TRUE(options.MCategories->isEnabled());
  options.RBAskForCategories->click();
  EXPECT_FALSE(options.MCategories->isEnabled());
  options.RBSelectedCategories->click();
  EXPECT_TRUE(options.MCategories->isEnabled());
  // No source: OK asks; cancelled, the dialog stays.
  int asked = 0;
  // The first choice returns an empty path, and later ones return the calendar fixture.
  options.ChooseSource = [&](bool calendar, const std::string&) {
    EXPECT_TRUE(calendar);
    return ++asked == 1 ? std::string() : Files("Kalender");
  };
  // Without a source, OK opens the chooser, and an empty choice keeps the dialog open.
  options.BtnOK->click();
  EXPECT_EQ(options.ModalResult(), mrNone);
  // Listed categories without any: 11704.
  TestDialogs().Expect(IDOK, LoadStr(11704));
  options.BtnOK->click();
  EXPECT_EQ(options.ModalResult(), mrNone);
  options.MCategories->setPlainText("Familie");
  options.BtnOK->click();
  // A full OK stores the path under the calendar setting, not the contacts one, and shows it as
  // the source label's tooltip.
  EXPECT_EQ(options.ModalResult(), mrOk);
  EXPECT_EQ(AppParam->sImportCalendarSource, Files("Kalender"));
  EXPECT_EQ(AppParam->sImportContactsSource, "");
  EXPECT_EQ(FromQString(options.LSource->toolTip()), Files("Kalender"));
}
