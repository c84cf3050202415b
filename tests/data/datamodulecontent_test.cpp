/*
 * Tests for TDataModuleContent: where cached content files go, moving old ring tones into the
 * cache, when categories and the top list count as current, how server answers turn into success
 * or a message box, deleting a category together with its items, fetching, playing or copying ring
 * tones, and own logos per customer. The fixture fixes the clock, points the global MsgBox and
 * AppParam at test objects, builds the module on a temporary directory and replaces
 * RunServerAction with a lambda. That lambda records each requested status in Actions and answers
 * with the fixture's Result and Completed. Tests steer the fake server by setting those fields and
 * OnAction before calling the module. TearDown clears the globals again.
 */
#include "data/datamodulecontent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "datatestsupport.h"
#include "foundation/appparam.h"
#include "foundation/fileutil.h"
#include "foundation/msgbox.h"
#include "platform/mediaplayer.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdialogs.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Fixed "now" handed to SetNowFunction, so stored update stamps compare exactly and ages can be
// set as Noon minus a number of days.
constexpr TDateTime Noon = 45422.5;

// Media player double that logs every call as a string, so a test can check the exact order (for
// example stop, then close, then open); Playing changes only through Play and Stop.
class TFakePlayer : public TMediaPlayer {
public:
  // Set to false to make Open fail.
  bool CanPlay = true;
  Lines Calls;
  bool Open(const std::string& path) override {
    Calls.push_back("open " + fs::path(path).filename().string());
    return CanPlay;
  }
  void Play() override {
    Calls.push_back("play");
    playing_ = true;
  }
  void Stop() override {
    Calls.push_back("stop");
    playing_ = false;
  }
  void Close() override { Calls.push_back("close"); }
  bool Playing() const override { return playing_; }

private:
  bool playing_ = false;
};

class DataModuleContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock is fixed before the module is built, so anything it stamps uses Noon.
    SetNowFunction([] { return Noon; });
    MsgBox = &box_;
    // The settings live in the temporary directory; the global AppParam is how the module reaches
    // them.
    settings = std::make_unique<TAppParam>(dir.File("quorvel"));
    AppParam = settings.get();
    module = std::make_unique<TDataModuleContent>(dir.File("db"), dir.File("temp"), dir.Path(), nullptr);
    fs::create_directories(dir.File("db"));
    // The database folder already exists when LoadContent runs.
    module->LoadContent();
    // The communication screen: records the actions and answers from the script.
    module->RunServerAction = [this](int status, int& result) {
      Lines options;
      std::string run = std::to_string(status);
      // For the content-data request the recorded line also carries the three ContentDataOptions
      // as 0 or 1; LoadContentData(true, false, true) records "50472 1 0 1".
      if (status == StatusLoadContentData)
        for (bool option : module->ContentDataOptions) run += option ? " 1" : " 0";
      Actions.push_back(run);
      // Runs after the request is recorded and before the answer, so a test can put a file in
      // place as a download would.
      if (OnAction) OnAction(status);
      // result is the server's answer code; returning Completed as false acts as a communication
      // that did not finish.
      result = Result;
      return Completed;
    };
  }
  void TearDown() override {
    AppParam = nullptr;
    MsgBox = nullptr;
    SetNowFunction(nullptr);
  }

  // Appends and posts a category row with only ID, TYPE and NAME set.
  void AddCategory(int id, const std::string& type, const std::string& name) {
    module->CDSLogoCategory.Append();
    module->CDSLogoCategory.FieldByName("ID")->SetAsInteger(id);
    module->CDSLogoCategory.FieldByName("TYPE")->SetAsString(type);
    module->CDSLogoCategory.FieldByName("NAME")->SetAsString(name);
    module->CDSLogoCategory.Post();
  }
  // Item row tied to its category through CATEGORY.
  void AddItem(int id, int category) {
    module->CDSLogos.Append();
    module->CDSLogos.FieldByName("ID")->SetAsInteger(id);
    module->CDSLogos.FieldByName("CATEGORY")->SetAsInteger(category);
    module->CDSLogos.Post();
  }
  std::string CacheFile(const std::string& name) const { return dir.File("temp/" + name); }

  TTempDataDir dir;
  std::unique_ptr<TAppParam> settings;
  std::unique_ptr<TDataModuleContent> module;
  Lines Actions;
  // Called with the status of each request; null means no side effect.
  std::function<void(int)> OnAction;
  int Result = 0;
  bool Completed = true;

private:
  TMsgBox box_{1, 3, 2, 4};
};

// Each kind maps to its own subfolder and extension, and a type ending in _D shares the folder of
// its base type. A negative id, or an empty, lower-case or path-like type, gives an empty name.
TEST_F(DataModuleContentTest, ContentFilesLieInTheCacheFolderOfTheirKind) {
  const std::string temp = dir.File("temp");
  const struct {
    int id;
    const char* type;
    std::string path;
  } cases[] = {
      {17, "RINGT_D", temp + "/mp3/17.mp3"}, {17, "RINGT", temp + "/mp3/17.mp3"},
      {3, "SCRNSVR", temp + "/swf/3.swf"},   {0, "LOGO_D", temp + "/bmp/0.bmp"},
      {4, "PICTMSG", temp + "/bmp/4.bmp"},   {-1, "LOGO", ""},
      {5, "", ""},                           {5, "../..", ""},
      {5, "logo", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(module->GetContentFileName(c.id, c.type), c.path) << c.id << " " << c.type;

  // Ids as the server sends them.
  EXPECT_EQ(module->GetContentFileName("17", "RINGT_D"), temp + "/mp3/17.mp3");
  // Ids as strings must be plain digits: a sign, a separator, a letter, a space and the
  // eleven-digit value (too large for an int) all give an empty name, as does the attempt to climb
  // out of the folder.
  for (const char* id : {"", "-1", "../17", "17/..", "1a", "1 7", "12345678901"})
    EXPECT_EQ(module->GetContentFileName(id, "LOGO"), "") << id;

  // The module created all three cache folders.
  for (const char* kind : {"bmp", "swf", "mp3"}) EXPECT_TRUE(fs::is_directory(temp + "/" + kind)) << kind;
  std::string path;
  // For a rejected id the path stays empty; for a valid id it is filled even when the file is
  // absent, so the caller knows where a download would go.
  EXPECT_FALSE(module->ContentFileExists(-1, "LOGO", path));
  EXPECT_EQ(path, "");
  EXPECT_FALSE(module->ContentFileExists(8, "LOGO", path));
  EXPECT_EQ(path, temp + "/bmp/8.bmp");
  WriteTestFile(path, "BM");
  // LOGO_D finds the file written as the LOGO file, because both types map to bmp/8.bmp.
  EXPECT_TRUE(module->ContentFileExists(8, "LOGO_D", path));
}

// The constructor moves .mp3 files from the program's ringtone folder into temp/mp3, whatever the
// case of the extension, and removes the folder once it is empty.
TEST(DataModuleContentCache, OldRingTonesMoveIntoTheCacheOnce) {
  TTestDir program;
  WriteTestFile(program / "ringtone/a.mp3", "A");
  WriteTestFile(program / "ringtone/B.MP3", "B");
  TDataModuleContent content(program / "db", program / "temp", program.Path(), nullptr);
  EXPECT_EQ(ReadTestFile(program / "temp/mp3/a.mp3"), "A");
  EXPECT_EQ(ReadTestFile(program / "temp/mp3/B.MP3"), "B");
  EXPECT_FALSE(fs::exists(program / "ringtone"));

  // Another file keeps the folder; a name already in the cache stays where it was.
  WriteTestFile(program / "ringtone/a.mp3", "new");
  WriteTestFile(program / "ringtone/liesmich.txt", "x");
  // On the second run a.mp3 is already in the cache, so the cached "A" stays, and the text file
  // keeps the folder in place.
  TDataModuleContent again(program / "db", program / "temp", program.Path(), nullptr);
  EXPECT_EQ(ReadTestFile(program / "temp/mp3/a.mp3"), "A");
  EXPECT_TRUE(fs::exists(program / "ringtone/liesmich.txt"));
}

TEST_F(DataModuleContentTest, CategoriesAndTopListAreCurrentForAWeek) {
  // Nothing downloaded yet: the categories are loaded.
  EXPECT_TRUE(module->CategoriesAreCurrent());
  EXPECT_EQ(Actions, Lines{"50470"});
  EXPECT_EQ(settings->dtContentCategoriesLastUpdated, Noon);

  // A category and a top-list row exist, so the tables are not empty; ages of 6 and 7 days count
  // as current, while 8 days triggers a reload.
  AddCategory(1, "LOGO", "Tiere");
  module->CDSContentTop10.Append();
  module->CDSContentTop10.Post();
  const struct {
    double age;
    Lines actions;
  } cases[] = {
      {6.0, {}},
      {7.0, {}},
      {8.0, {"50470"}},
  };
  for (const auto& c : cases) {
    Actions.clear();
    settings->dtContentCategoriesLastUpdated = Noon - c.age;
    EXPECT_TRUE(module->CategoriesAreCurrent()) << c.age;
    EXPECT_EQ(Actions, c.actions) << c.age;

    Actions.clear();
    settings->dtContentCategoriesLastUpdated = Noon - c.age;
    EXPECT_TRUE(module->TopListIsCurrent()) << c.age;
    // A stale top list loads the list and then its content data with the options 0 1 0.
    EXPECT_EQ(Actions, c.actions.empty() ? Lines{} : (Lines{"50474", "50472 0 1 0"})) << c.age;
  }
}

TEST_F(DataModuleContentTest, LoadCategoriesReportsWhatTheServerAnswered) {
  const struct {
    bool completed;
    int result;
    const char* type;
    const char* message;  // nullptr: no box
    bool ok;
  } cases[] = {
      {false, 0, "LOGO", nullptr, false},
      {true, 0, "LOGO", nullptr, true},
      {true, 101, "LOGO", "keine Logos", false},
      {true, 101, "RINGT", "keine Klingelt\xF6ne", false},
      {true, 101, "SCRNSVR", "keine Bildmitteilungen", false},
      {true, 3, "LOGO", "unbekannter Fehler", false},
  };
  for (const auto& c : cases) {
    // The stamp is reset to 1 for each case, so a success shows up as Noon and a failure leaves 1.
    settings->dtContentCategoriesLastUpdated = 1;
    Completed = c.completed;
    Result = c.result;
    module->ContentType = c.type;
    // TestDialogs expects exactly one box with this text and answers IDOK; result 101 gives a
    // message that depends on the type, any other non-zero result gives the general one, and an
    // unfinished exchange fails without a box.
    if (c.message) TestDialogs().Expect(IDOK, c.message);
    EXPECT_EQ(module->LoadCategories(), c.ok) << c.result << c.type;
    EXPECT_EQ(settings->dtContentCategoriesLastUpdated, c.ok ? Noon : 1) << c.result;
  }
}

TEST_F(DataModuleContentTest, ContentDataFailsOnlyOnAServerError) {
  const struct {
    bool completed;
    int result;
    bool ok;
  } cases[] = {{false, 4, true}, {true, 0, true}, {true, ResultNothingToLoad, true}, {true, 4, false}};
  for (const auto& c : cases) {
    Completed = c.completed;
    Result = c.result;
    if (!c.ok) TestDialogs().Expect(IDOK, "unbekannter Fehler");
    EXPECT_EQ(module->LoadContentData(true, false, true), c.ok) << c.result;
  }
  // The last recorded request carries the three arguments of the call, in order.
  EXPECT_EQ(Actions.back(), "50472 1 0 1");

  // A failed top list never asks for its files.
  Actions.clear();
  Result = 4;
  TestDialogs().Expect(IDOK, "unbekannter Fehler");
  EXPECT_FALSE(module->LoadTopList());
  // After the top list fails, no content-data request follows.
  EXPECT_EQ(Actions, Lines{"50474"});
}

TEST_F(DataModuleContentTest, DeletingACategoryDeletesItsItems) {
  AddCategory(1, "LOGO", "Tiere");
  AddCategory(2, "LOGO", "Autos");
  for (int id : {10, 11}) AddItem(id, 1);
  AddItem(20, 2);
  // SelectCategory moves the category table onto the id and filters the items to it, leaving the
  // one item of category 2.
  module->SelectCategory(2);
  EXPECT_EQ(module->SelectedCategory, 2);
  EXPECT_EQ(module->CDSLogoCategory.FieldByName("NAME")->AsString(), "Autos");
  EXPECT_EQ(module->CDSLogos.RecordCount(), 1);

  ASSERT_TRUE(module->CDSLogoCategory.Locate("ID", Variant(1)));
  // Deleting category 1 removes its two items; the item filter stays on category 2, and only item
  // 20 is left once the filter is off.
  module->CDSLogoCategory.Delete();
  EXPECT_EQ(module->CDSLogos.Filter(), "CATEGORY = 2");
  module->CDSLogos.SetFiltered(false);
  EXPECT_EQ(module->CDSLogos.RecordCount(), 1);
  EXPECT_EQ(module->CDSLogos.FieldByName("ID")->AsInteger(), 20);
}

TEST_F(DataModuleContentTest, RingTonesAreFetchedWhenMissingThenPlayed) {
  // The module reaches the SMS module through the global DataModuleSMS; OptionId carries the tone
  // id only while the request runs.
  TDataModuleSMS sms(dir.File("db"), nullptr);
  DataModuleSMS = &sms;
  sms.OptionId = 5;
  int askedFor = -2;
  // Fake server: notes the OptionId seen during the request and writes the file that a download
  // would deliver.
  OnAction = [&](int) {
    askedFor = sms.OptionId;
    WriteTestFile(CacheFile("mp3/17.mp3"), "ID3");
  };
  TFakePlayer player;
  EXPECT_TRUE(module->PlayRingtone(player, 17));
  DataModuleSMS = nullptr;
  EXPECT_EQ(Actions, Lines{"50472 0 0 1"});
  EXPECT_EQ(askedFor, 17);
  EXPECT_EQ(sms.OptionId, 5);
  // Close comes before open even when nothing was open.
  EXPECT_EQ(player.Calls, (Lines{"close", "open 17.mp3", "play"}));
  EXPECT_TRUE(module->Playing);
  EXPECT_TRUE(module->SoundAvailable);

  // Present now: no download; the playing tone is stopped first.
  Actions.clear();
  player.Calls.clear();
  // The file is present now, so no request is made; opening does not play, so Playing ends false.
  EXPECT_TRUE(module->OpenRingtone(player, 17));
  EXPECT_TRUE(Actions.empty());
  EXPECT_EQ(player.Calls, (Lines{"stop", "close", "open 17.mp3"}));
  EXPECT_FALSE(module->Playing);

  // A file the server does not deliver.
  OnAction = nullptr;
  // The server delivers nothing: one request is made, then the call fails.
  EXPECT_FALSE(module->PlayRingtone(player, 18));
  EXPECT_EQ(Actions, Lines{"50472 0 0 1"});
}

TEST_F(DataModuleContentTest, RingTonesThatCannotBePlayedCanStillBeCopied) {
  WriteTestFile(CacheFile("mp3/17.mp3"), "ID3 tone");
  TSilentMediaPlayer silent;
  // A player that cannot play makes the call fail and marks sound as unavailable, yet
  // CurrentRingtoneFile still points at the cached file.
  EXPECT_FALSE(module->PlayRingtone(silent, 17));
  EXPECT_FALSE(module->SoundAvailable);
  EXPECT_FALSE(module->Playing);
  EXPECT_EQ(module->CurrentRingtoneFile, CacheFile("mp3/17.mp3"));

  // In copy mode the cached file is copied to CopyTarget and the call succeeds without a player.
  module->CopyInsteadOfPlay = true;
  module->CopyTarget = dir.File("Klingelton.mp3");
  EXPECT_TRUE(module->PlayRingtone(silent, 17));
  EXPECT_EQ(ReadTestFile(dir.File("Klingelton.mp3")), "ID3 tone");
  // Onto itself: nothing to do.
  module->CopyTarget = CacheFile("mp3/17.mp3");
  EXPECT_TRUE(module->PlayRingtone(silent, 17));
  EXPECT_EQ(ReadTestFile(CacheFile("mp3/17.mp3")), "ID3 tone");
}

TEST_F(DataModuleContentTest, OwnLogosBelongToTheirCustomerAndTheFilesAreSaved) {
  TTestDir program;
  fs::create_directories(program / "db");
  TDataModuleCust customers(program / "db");
  TDataModuleContent content(program / "db", program / "temp", program.Path(), &customers);
  content.LoadContent();
  // LoadContent writes all four table files even while the tables are empty.
  for (const char* name : {LogoCategoryFileName, LogosFileName, OwnLogosFileName, ContentTopFileName})
    EXPECT_GT(GetFileSize(program / "db" + name), 0) << name;

  AddTestCustomers(customers, {7, 8});
  // Selecting a customer filters the own logos to that customer, and new rows take its
  // CUSTOMER_ID, so after the second selection only customer 8's row is visible.
  for (const char* email : {"7@b.de", "8@b.de"}) {
    customers.SelectCustomerByEmail(email);
    content.CDSOwnLogos.Append();
    content.CDSOwnLogos.Post();
  }
  EXPECT_EQ(content.CDSOwnLogos.RecordCount(), 1);
  EXPECT_EQ(content.CDSOwnLogos.FieldByName("CUSTOMER_ID")->AsInteger(), 8);
  // Removing customer 8 also removes its logo; with the filter off, only customer 7's row remains.
  customers.RemoveCustomer("8@b.de");
  EXPECT_EQ(content.CDSOwnLogos.RecordCount(), 0);
  content.CDSOwnLogos.SetFiltered(false);
  EXPECT_EQ(content.CDSOwnLogos.RecordCount(), 1);
}

}  // namespace
