// The content catalogue's downloads, end to end: the content module asks the communication
// screen, which runs the command against the local service peer.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "data/datamodulecontent.h"
#include "data/datamodulesms.h"
#include "platform/mediaplayer.h"
#include "protocol/cstable.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/transactionfixture.h"
#include "tools/peercontentcommands.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/contentserveractions.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
// Cells of a table row by column name, in their coded form.
using TCells = std::map<std::string, std::string>;

// A table parameter of the columns and rows; a cell a row lacks stays empty.
TCSParam CodedTable(const std::string& name, const std::vector<std::string>& columns, const std::vector<TCells>& rows) {
  // The column count is set first so each name has a slot; cells are filled by column position, so
  // map order does not matter and keys that are not columns are dropped.
  TCSTable table;
  table.SetColumnCount(static_cast<int>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) table.GetColumnName(static_cast<int>(c)) = columns[c];
  for (const TCells& row : rows) {
    table.AddRow();
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (auto cell = row.find(columns[c]); cell != row.end()) table.GetCell(static_cast<int>(c)).Value = cell->second;
  }
  TCSParam param(name);
  param.SetTable(table);
  return param;
}

// Records the path it is asked to open and always succeeds without playing, so a test can see
// which file the content module hands to a player.
class TFakePlayer : public TMediaPlayer {
public:
  std::string Opened;
  bool Open(const std::string& path) override {
    Opened = path;
    return true;
  }
  void Play() override {}
  void Stop() override {}
  void Close() override {}
  bool Playing() const override { return false; }
};

class ContentTransactionTest : public TransactionFixture {
protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    // A fixed clock makes every stored date stamp equal Noon, so tests can compare dates exactly.
    SetNowFunction([] { return Noon; });
    fs::create_directories(collection->DataDir);
    DataModuleCust->LoadCustomer();
    // Customer 4711 supplies the email address and password that every request carries.
    TClientDataSet& c = DataModuleCust->CDSCustomer;
    c.Append();
    c.FieldByName("CUSTOMER_ID")->SetAsInteger(4711);
    c.FieldByName("EMAIL_ADDRESS")->SetAsString("max@example.de");
    c.FieldByName("PASSWORD")->SetAsString("geheim");
    c.Post();

    // Both modules are published through the global pointers, so code that reaches them by those
    // names works on these instances.
    sms = std::make_unique<TDataModuleSMS>(collection->DataDir, nullptr);
    DataModuleSMS = sms.get();
    content = std::make_unique<TDataModuleContent>(collection->DataDir, collection->TempDir, collection->ProgramDir,
                                                   nullptr);
    DataModuleContent = content.get();
    content->LoadContent();
    content->ContentType = "LOGO";
    InstallContentServerActions();

    // The peer's catalogue: categories of two kinds, logo and ring-tone items spread over them,
    // and a top list whose ring tone of the day sits at position 1000.
    WithCatalogue([](TPeerContentService& s) {
      s.categories = {{1, "LOGO", "Tiere", "BMtiere"}, {2, "LOGO", "Autos", "BMautos"}, {3, "RINGT", "Charts", ""}};
      s.items = {{9, "LOGO", "Hund", "", 1, 2, "2024-05-01 08:00:00", "BM-9"},
                 {10, "LOGO", "Katze", "", 1, 1, "2024-05-02 08:00:00", "BM-10"},
                 {20, "LOGO", "Golf", "VW", 2, 1, "2024-05-03 08:00:00", "BM-20"},
                 {30, "RINGT", "Lied", "Band", 3, 1, "2024-05-04 08:00:00", "ID3-30"},
                 {17, "RINGT_D", "Hit", "Star", 3, 2, "2024-05-05 08:00:00", "ID3-17"}};
      s.topList = {{10, "LOGO", "Katze", "", 1, "2024-05-06 09:00:00"},
                   {30, "RINGT", "Lied", "Band", 2, "2024-05-04 08:00:00"},
                   {17, "RINGT_D", "Hit", "Star", 1000, "2024-05-05 08:00:00"}};
    });
  }

  void TearDown() override {
    // The globals are cleared before their modules are destroyed, so no pointer outlives its
    // object, and the real clock is restored.
    DataModuleContent = nullptr;
    content.reset();
    DataModuleSMS = nullptr;
    sms.reset();
    SetNowFunction(nullptr);
    TransactionFixture::TearDown();
  }

  // 2024-05-10 12:00.
  static constexpr TDateTime Noon = 45422.5;

  void WithCatalogue(const std::function<void(TPeerContentService&)>& change) {
    // Changes go through the store's lock, because the peer answers requests from its own side.
    peer.Store().WithLock([&](TPeerStore& store) { change(PeerContentService(store)); });
  }
  TPeerContentService Catalogue() {
    // Copies the catalogue under the lock, giving the test a snapshot of, for example, its
    // dataRequests.
    TPeerContentService copy;
    WithCatalogue([&](TPeerContentService& s) { copy = s; });
    return copy;
  }
  // Runs the status id through the screen as a page does; the screen's result code.
  int Run(int statusId) {
    // The screen finishes with mrOk even when the task fails, so the outcome is read from
    // ResultCode.
    EXPECT_EQ(CommunicationScreen->Execute(statusId, false), mrOk);
    return CommunicationScreen->ResultCode;
  }
  Lines Commands() const {
    Lines names;
    for (const TPeerRequest& r : ServiceRequests()) names.push_back(r.command);
    return names;
  }
  std::string LastParam(const std::string& name) const {
    const std::vector<TPeerRequest> requests = ServiceRequests();
    if (requests.empty()) return "<no request>";
    for (const auto& [n, v] : requests.back().params)
      if (n == name) {
        TCSParam p(n);
        p.Value = v;
        return p.AsString();
      }
    return "<none>";
  }
  // "ID TYPE NAME ..." of every record the table shows.
  static Lines Rows(TClientDataSet& table, const std::vector<const char*>& fields) {
    // Fields are joined with "|", so {"ID", "DELETE"} on item 12 gives "12|False".
    Lines rows;
    for (table.First(); !table.Eof(); table.Next()) {
      std::string row;
      for (const char* f : fields) row += (row.empty() ? "" : "|") + table.FieldByName(f)->AsString();
      rows.push_back(row);
    }
    return rows;
  }
  void AddItem(int id, const char* type, int category, TDateTime modified, const char* name = "") {
    // Items go into the logo table with DELETE false; the name is empty unless given.
    TClientDataSet& t = content->CDSLogos;
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CATEGORY")->SetAsInteger(category);
    t.FieldByName("MODIFY_DATE")->SetAsDateTime(modified);
    t.FieldByName("DELETE")->SetAsBoolean(false);
    t.Post();
  }
  void AddCategory(int id, const char* name) {
    TClientDataSet& t = content->CDSLogoCategory;
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString("LOGO");
    t.FieldByName("NAME")->SetAsString(name);
    t.Post();
  }
  void AddTop(int id, const char* type, int pos) {
    TClientDataSet& t = content->CDSContentTop10;
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("POS")->SetAsInteger(pos);
    t.Post();
  }
  // One category, one top-list entry and one item of category 1, which is selected.
  void HoldOldCatalogue() {
    // Category 99 and top entry 99 do not exist at the peer, so their survival shows that nothing
    // was replaced.
    AddCategory(99, "Alt");
    AddTop(99, "LOGO", 1);
    AddItem(12, "LOGO", 1, 45000);
    content->SelectCategory(1);
  }
  void ExpectOldCatalogue(const std::string& label) {
    // The label names the failing case in the message; the filter check shows the selection
    // survived too.
    EXPECT_EQ(Rows(content->CDSLogoCategory, {"ID"}), Lines{"99"}) << label;
    EXPECT_EQ(Rows(content->CDSContentTop10, {"ID"}), Lines{"99"}) << label;
    EXPECT_EQ(Rows(content->CDSLogos, {"ID", "DELETE"}), Lines{"12|False"}) << label;
    EXPECT_EQ(content->CDSLogos.Filter(), "CATEGORY = 1") << label;
  }
  std::string Cached(const std::string& name) const {
    // Reads in binary; "<missing>" tells an absent file apart from an empty one.
    std::ifstream in(collection->TempDir + "/" + name, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void PutCached(const std::string& name, const std::string& bytes) const {
    std::ofstream(collection->TempDir + "/" + name, std::ios::binary) << bytes;
  }
  // Every file below the test's directory, relative to it, but the settings (saved by every
  // answer that arrives).
  Lines Files() const {
    Lines files;
    // The first loop takes files inside subfolders; the second takes top-level files except those
    // whose name starts with "quorvel". Sorting makes the lists comparable.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().parent_path() != dir) files.push_back(fs::relative(e.path(), dir).string());
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename().string().rfind("quorvel", 0) != 0)
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Replaces a command's answer at the peer.
  void Answer(const std::string& command, const std::function<int(TCSDataString&)>& fill) {
    // Whatever fill returns becomes the command's result code.
    peer.Store().SetHandler(command, [fill](TPeerStore&, const TCSDataString&, TCSDataString& a) { return fill(a); });
  }

  std::unique_ptr<TDataModuleSMS> sms;
  std::unique_ptr<TDataModuleContent> content;
};

TEST_F(ContentTransactionTest, CategoriesBringTheTopListAndTheRingToneNotice) {
  AddItem(9, "LOGO", 1, 45000);
  const struct {
    bool noRingtones;
    std::string head, body;
  } cases[] = {{false, "", ""}, {true, "Keine Klingelt\xF6ne", "Bald wieder."}};
  for (const auto& c : cases) {
    WithCatalogue([&](TPeerContentService& s) {
      s.noRingtones = c.noRingtones;
      s.noRingtonesHead = c.head;
      s.noRingtonesBody = c.body;
    });
    // What an earlier answer left.
    AppParam->bNoRingtones = !c.noRingtones;
    AppParam->sNoRingtonesHead = "alt";
    AppParam->sNoRingtonesBody = "alt";
    content->CDSLogoCategory.EmptyDataSet();
    AddCategory(99, "Alt");
    AddTop(99, "LOGO", 1);
    peer.ClearRequests();

    // The categories come back ordered by name (Autos, Charts, Tiere), not by id. Every top-list
    // DATE is 10.05.2024, the local clock at loading, not the peer's modify dates.
    EXPECT_TRUE(content->LoadCategories());
    EXPECT_EQ(Commands(), Lines{"LOAD_CONTENT_CATEGORIES"});
    EXPECT_EQ(LastParam("email_address"), "max@example.de");
    EXPECT_EQ(Rows(content->CDSLogoCategory, {"ID", "TYPE", "NAME", "ICON"}),
              (Lines{"2|LOGO|Autos|BMautos", "3|RINGT|Charts|", "1|LOGO|Tiere|BMtiere"}));
    EXPECT_EQ(Rows(content->CDSContentTop10, {"POS", "ID", "TYPE", "NAME", "NAME2", "DATE"}),
              (Lines{"1|10|LOGO|Katze||10.05.2024", "2|30|RINGT|Lied|Band|10.05.2024",
                     "1000|17|RINGT_D|Hit|Star|10.05.2024"}));
    // The items stay.
    EXPECT_EQ(content->CDSLogos.RecordCount(), 1);
    EXPECT_EQ(AppParam->bNoRingtones, c.noRingtones);
    EXPECT_EQ(AppParam->sNoRingtonesHead, c.head);
    EXPECT_EQ(AppParam->sNoRingtonesBody, c.body);
    EXPECT_EQ(AppParam->dtContentCategoriesLastUpdated, Noon);
  }

  // Saved: a module started afresh finds them.
  TDataModuleContent again(collection->DataDir, collection->TempDir, collection->ProgramDir, nullptr);
  again.LoadContent();
  EXPECT_EQ(again.CDSLogoCategory.RecordCount(), 3);
  EXPECT_EQ(again.CDSContentTop10.RecordCount(), 3);
  TAppParam settings((dir / "quorvel").string());
  EXPECT_TRUE(settings.bNoRingtones);
  EXPECT_EQ(settings.sNoRingtonesBody, "Bald wieder.");
}

TEST_F(ContentTransactionTest, CategoriesAndTopListAreLoadedAgainAfterAWeek) {
  AddCategory(1, "Tiere");
  AddTop(10, "LOGO", 1);
  const struct {
    double age;
    Lines categories, topList;
  } cases[] = {
      {6.0, {}, {}},
      {8.0, {"LOAD_CONTENT_CATEGORIES"}, {"LOAD_CONTENT_TOP10", "LOAD_CONTENT_DATA"}},
  };
  for (const auto& c : cases) {
    // At 6 days old nothing is asked for; at 8 days each check reloads, and the top list also
    // fetches its files.
    AppParam->dtContentCategoriesLastUpdated = Noon - c.age;
    peer.ClearRequests();
    EXPECT_TRUE(content->TopListIsCurrent()) << c.age;
    EXPECT_EQ(Commands(), c.topList) << c.age;

    // The age is set again because the first check may have stored a new timestamp, and the second
    // check must see the same age.
    AppParam->dtContentCategoriesLastUpdated = Noon - c.age;
    peer.ClearRequests();
    EXPECT_TRUE(content->CategoriesAreCurrent()) << c.age;
    EXPECT_EQ(Commands(), c.categories) << c.age;
  }
  EXPECT_EQ(content->CDSLogoCategory.RecordCount(), 3);
  // The top list's files: ring tones are left for when they are played.
  EXPECT_EQ(Catalogue().dataRequests, Lines{"10"});
  EXPECT_EQ(Cached("bmp/10.bmp"), "BM-10");
}

TEST_F(ContentTransactionTest, ACategoryListReplacesOnlyThatCategorysItems) {
  AddItem(10, "LOGO", 1, 45000, "alt");
  AddItem(12, "LOGO", 1, 45000, "weg");
  AddItem(20, "LOGO", 2, 45000, "Golf");
  content->SelectCategory(1);

  // Only category 1 is asked for: item 12 disappears, 10 takes the peer's name, number and date, 9
  // is added, and item 20 of category 2 is left alone.
  EXPECT_EQ(Run(StatusLoadContentList), 0);
  EXPECT_EQ(LastParam("category"), "1");
  EXPECT_EQ(content->CDSLogos.Filter(), "CATEGORY = 1");
  EXPECT_EQ(Rows(content->CDSLogos, {"ID", "TYPE", "NAME", "CATEGORY", "NUMBER", "MODIFY_DATE", "DELETE"}),
            (Lines{"10|LOGO|Katze|1|1|02.05.2024 08:00:00|False", "9|LOGO|Hund|1|2|01.05.2024 08:00:00|False"}));
  content->CDSLogos.SetFiltered(false);
  // Unfiltered, the ids run 10, 20, 9, so they sort as text.
  EXPECT_EQ(Rows(content->CDSLogos, {"ID", "NAME"}), (Lines{"10|Katze", "20|Golf", "9|Hund"}));

  TDataModuleContent again(collection->DataDir, collection->TempDir, collection->ProgramDir, nullptr);
  again.LoadContent();
  EXPECT_EQ(again.CDSLogos.RecordCount(), 3);
}

TEST_F(ContentTransactionTest, TheTopListIsReplacedWhole) {
  AddTop(99, "LOGO", 1);
  AddTop(98, "LOGO_D", 1000);
  AddItem(10, "LOGO", 1, 45000);
  EXPECT_EQ(Run(StatusLoadContentTop10), 0);
  // Both old entries are gone, including 98 at position 1000; the list holds exactly the peer's
  // three.
  EXPECT_EQ(Rows(content->CDSContentTop10, {"POS", "ID"}), (Lines{"1|10", "2|30", "1000|17"}));
  content->CDSLogos.SetFiltered(false);
  // Item 10's MODIFY_DATE becomes its top-list date, and the top list's ring tones are not added
  // as items.
  EXPECT_EQ(Rows(content->CDSLogos, {"ID", "MODIFY_DATE"}), Lines{"10|06.05.2024 09:00:00"});
}

TEST_F(ContentTransactionTest, ContentFilesMissingOrOlderThanTheirItemAreFetched) {
  const TDateTime old = EncodeDate(2020, 1, 1);
  AddItem(9, "LOGO", 1, old);    // missing: fetched
  AddItem(10, "LOGO", 1, old);   // held and newer than the item: not fetched
  AddItem(20, "LOGO", 2, Noon);  // held but older than the item: fetched
  AddItem(30, "RINGT", 3, Noon); // ring tones only when played
  AddItem(40, "EXE", 3, Noon);   // a kind the cache does not keep
  content->SelectCategory(2);
  PutCached("bmp/10.bmp", "held-10");
  PutCached("bmp/20.bmp", "held-20");
  // The held file of item 20 is made five years old, so it is older than its Noon item and must be
  // fetched again.
  fs::last_write_time(collection->TempDir + "/bmp/20.bmp", fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5));

  // As strings: "20" before "9".
  EXPECT_TRUE(content->LoadContentData(true, false, false));
  // The filter shows category 2, yet item 9 of category 1 is fetched, so every item is checked;
  // all ids go in one request, and the filter is put back afterwards.
  EXPECT_EQ(Catalogue().dataRequests, Lines{"20,9"});
  EXPECT_EQ(Cached("bmp/9.bmp"), "BM-9");
  EXPECT_EQ(Cached("bmp/10.bmp"), "held-10");
  EXPECT_EQ(Cached("bmp/20.bmp"), "BM-20");
  EXPECT_EQ(content->CDSLogos.Filter(), "CATEGORY = 2");
  EXPECT_TRUE(content->CDSLogos.Filtered());

  // The SMS module's item is asked for even when its file is held; the items' files are
  // current now, so nothing else is.
  PutCached("mp3/30.mp3", "held-30");
  // OptionId 30 is asked for although mp3/30.mp3 is held; it goes in a second request of its own.
  sms->OptionId = 30;
  EXPECT_TRUE(content->LoadContentData(true, true, true));
  EXPECT_EQ(Catalogue().dataRequests, (Lines{"20,9", "30"}));
  EXPECT_EQ(Cached("mp3/30.mp3"), "ID3-30");
}

TEST_F(ContentTransactionTest, NothingToFetchIsResult9WithoutTraffic) {
  AddItem(10, "LOGO", 1, EncodeDate(2020, 1, 1));
  AddItem(30, "RINGT", 3, Noon);
  AddTop(17, "RINGT_D", 1000);
  PutCached("bmp/10.bmp", "held");
  // An OptionId of -1 asks for no item; file 10 is newer than its item, and ring tones wait for
  // playback.
  sms->OptionId = -1;
  content->ContentDataOptions = {true, true, true};
  // Through the screen, an empty fetch is a result of its own; the module's direct call counts it
  // as success. Neither sends anything.
  EXPECT_EQ(Run(StatusLoadContentData), ResultNothingToLoad);
  EXPECT_TRUE(peer.Requests().empty());
  EXPECT_TRUE(content->LoadContentData(true, true, true));
  EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(ContentTransactionTest, ARingToneOfTheDayIsFetchedIntoTheMp3FolderWhenPlayed) {
  AddTop(17, "RINGT_D", 1000);
  TFakePlayer player;
  sms->OptionId = 5;
  ASSERT_TRUE(content->OpenRingtone(player, 17));
  EXPECT_EQ(Catalogue().dataRequests, Lines{"17"});
  EXPECT_EQ(Cached("mp3/17.mp3"), "ID3-17");
  // The player gets the full path in the temp folder. OptionId stays 5, so fetching for playback
  // does not use the SMS module's option.
  EXPECT_EQ(player.Opened, collection->TempDir + "/mp3/17.mp3");
  EXPECT_EQ(sms->OptionId, 5);
}

TEST_F(ContentTransactionTest, AServerResultChangesNothing) {
  HoldOldCatalogue();
  // A marker timestamp that must still be 1 after every case.
  AppParam->dtContentCategoriesLastUpdated = 1;
  const struct {
    int status;
    const char* command;
    int result;
    const char* message;
  } cases[] = {
      {StatusLoadContentCategories, "LOAD_CONTENT_CATEGORIES", ResultNoContent, "keine Logos"},
      {StatusLoadContentCategories, "LOAD_CONTENT_CATEGORIES", 1, "unbekannter Fehler"},
      {StatusLoadContentTop10, "LOAD_CONTENT_TOP10", 1, "unbekannter Fehler"},
      {StatusLoadContentList, "LOAD_CONTENT_LIST", ResultNoContent, nullptr},
      {StatusLoadContentData, "LOAD_CONTENT_DATA", 1, "unbekannter Fehler"},
  };
  for (const auto& c : cases) {
    // Each case replaces the results map, so only its own command fails and the earlier case's
    // failure is cleared.
    WithCatalogue([&](TPeerContentService& s) { s.results = {{c.command, c.result}}; });
    // Cases with a message expect that dialog; the list case shows none and only returns its
    // result.
    if (c.message) TestDialogs().Expect(IDOK, c.message);
    switch (c.status) {
      case StatusLoadContentCategories:
        EXPECT_FALSE(content->LoadCategories());
        break;
      case StatusLoadContentTop10:
        EXPECT_FALSE(content->LoadTopList());
        break;
      case StatusLoadContentData:
        sms->OptionId = 9;
        EXPECT_FALSE(content->LoadContentData(false, false, true));
        break;
      default:
        EXPECT_EQ(Run(c.status), c.result);
    }
    ExpectOldCatalogue(c.command);
    // File 9 would appear only if a fetch had gone through.
    EXPECT_EQ(Cached("bmp/9.bmp"), "<missing>") << c.command;
  }
  EXPECT_EQ(AppParam->dtContentCategoriesLastUpdated, 1);
}

// Answers the peer cannot give: each is unreadable as a whole, and nothing local changes.
TEST_F(ContentTransactionTest, AMalformedAnswerChangesNothing) {
  HoldOldCatalogue();
  const Lines filesBefore = Files();
  const std::vector<std::string> top10 = {"id", "modify_date", "content_type", "name", "name2", "pos"};
  const std::vector<std::string> data = {"id", "type", "data"};
  // Each bad row below follows a good one, so taking rows one by one would already change local
  // state.
  const TCells goodTop = {{"id", "10"}, {"content_type", "LOGO"}, {"pos", "1"}, {"modify_date", "2024-05-06 09:00:00"}};
  const TCells goodFile = {{"id", "9"}, {"type", "LOGO"}, {"data", "BM"}};
  const struct {
    const char* name;
    int status;
    const char* command;
    std::function<void(TCSDataString&)> fill;
  } cases[] = {
      {"categories without a top list", StatusLoadContentCategories, "LOAD_CONTENT_CATEGORIES",
       [](TCSDataString& a) { a.AddParam(CodedTable("categories", {"id", "type", "name", "icon"}, {{{"id", "1"}}})); }},
      {"a top list without positions", StatusLoadContentTop10, "LOAD_CONTENT_TOP10",
       [&](TCSDataString& a) { a.AddParam(CodedTable("top10", {"id", "modify_date", "content_type", "name", "name2"}, {goodTop})); }},
      {"a top row with an impossible date", StatusLoadContentTop10, "LOAD_CONTENT_TOP10",
       [&](TCSDataString& a) {
         TCells bad = goodTop;
         // February 30 does not exist, so the whole top list is refused, not just this row.
         bad["modify_date"] = "2024-02-30 09:00:00";
         a.AddParam(CodedTable("top10", top10, {goodTop, bad}));
       }},
      {"an item without a number", StatusLoadContentList, "LOAD_CONTENT_LIST",
       [](TCSDataString& a) { a.AddParam(CodedTable("items", {"id", "type", "name", "name2", "modify_date"}, {{{"id", "10"}}})); }},
      {"a file whose id climbs out of the cache", StatusLoadContentData, "LOAD_CONTENT_DATA",
       [&](TCSDataString& a) { a.AddParam(CodedTable("items", data, {goodFile, {{"id", "../../x"}, {"type", "LOGO"}, {"data", "X"}}})); }},
      {"a file of a kind the cache does not keep", StatusLoadContentData, "LOAD_CONTENT_DATA",
       [&](TCSDataString& a) { a.AddParam(CodedTable("items", data, {goodFile, {{"id", "9"}, {"type", "../EXE"}, {"data", "X"}}})); }},
      {"a file with a negative id", StatusLoadContentData, "LOAD_CONTENT_DATA",
       [&](TCSDataString& a) { a.AddParam(CodedTable("items", data, {goodFile, {{"id", "-1"}, {"type", "LOGO"}, {"data", "X"}}})); }},
  };
  // OptionId 9 and the options give the data cases an item to ask for.
  sms->OptionId = 9;
  content->ContentDataOptions = {false, false, true};
  for (const auto& c : cases) {
    Answer(c.command, [&](TCSDataString& a) {
      c.fill(a);
      return 0;
    });
    // The screen reports 2002, the tables and filter stay, and no file appears in or beside the
    // cache.
    EXPECT_EQ(Run(c.status), 2002) << c.name;
    ExpectOldCatalogue(c.name);
    EXPECT_EQ(Files(), filesBefore) << c.name;
  }
}

}  // namespace
