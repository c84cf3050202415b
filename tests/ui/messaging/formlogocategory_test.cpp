// The picture catalogue (logos, picture messages, screensavers) against the local service peer:
// what is downloaded when, the galleries and the choice.
#include "ui/messaging/formlogocategory.h"

#include <QLabel>
#include <QTreeWidget>
#include <filesystem>

#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "tools/peerdemocatalogue.h"
#include "ui/messaging/formlogo.h"

namespace {

// Opens the picture catalogue against the filled peer catalogue, in logo mode. One dialog object
// serves every Open in a test, so what it cached or chose on one opening is still there for the
// next.
class LogoCatalogueTest : public ContentFixture {
protected:
  void SetUp() override {
    ContentFixture::SetUp();
    FillCatalogue();
    content->ContentType = "LOGO";
  }
  // Opens the catalogue; the answer acts on it and gives its result.
  int Open(const std::function<int(TFormLogoCategory&)>& answer) {
    // The hook's result is what the hook returns; a result the dialog sets itself, such as OK
    // after a choice, takes the place of a returned mrNone.
    TModalHooks::Expect("TFormLogoCategory", [&](TForm& form) { return answer(static_cast<TFormLogoCategory&>(form)); });
    return dialog.ShowModal();
  }
  // Opens the catalogue and the category; the item dialog's answer gives its result.
  int OpenCategory(const std::string& name, const std::function<int(TFormLogo&)>& answer) {
    // The category is looked up in both lists, since a name can land in either half of the split.
    return Open([&](TFormLogoCategory& form) {
      TModalHooks::Expect("TFormLogo", [&](TForm& items) { return answer(static_cast<TFormLogo&>(items)); });
      QTreeWidgetItem* item = Row(*form.LVCategory1, name);
      if (!item) item = Row(*form.LVCategory2, name);
      EXPECT_NE(item, nullptr) << name;
      // Clicking the row opens the item dialog modally, which the nested hook answers.
      form.LVCategoryClick(item);
      return mrNone;
    });
  }
  // Hidden entries are leftovers from longer galleries and are skipped.
  static std::vector<std::string> Names(const TGalleryEntries& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
      if (!e->Name->isHidden()) names.push_back(FromQString(e->Name->text()));
    return names;
  }

  TFormLogoCategory dialog;
};

TEST_F(LogoCatalogueTest, FirstOpenDownloadsOnceAndATopEntryIsChosen) {
  const int result = Open([&](TFormLogoCategory& form) {
    EXPECT_EQ(FromQString(form.LHeadline->text()), "- Die Top 10 Logos vom 10.05.2024");
    // Only LOGO rows of the top list appear, in rank order; the LOGO_D and RINGT_D rows are left
    // out.
    EXPECT_EQ(Names(form.TopItems), (std::vector<std::string>{"Katze", "Hund"}));
    EXPECT_FALSE(form.TopItems[0]->Picture->pixmap().isNull());  // the files came with the list
    EXPECT_EQ(Column(*form.LVCategory1, 0), std::vector<std::string>{"Autos"});
    EXPECT_EQ(Column(*form.LVCategory2, 0), std::vector<std::string>{"Tiere"});
    EXPECT_EQ(form.PTop10->height(), 122);
    // Choosing the second top entry selects Hund, id 9, and closes the catalogue with OK.
    form.TopItemClick(form.TopItems[1]->Id, FromQString(form.TopItems[1]->Name->text()));
    return mrNone;
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dialog.SelectedId, 9);
  EXPECT_EQ(dialog.SelectedName, "Hund");
  // The first opening sends exactly these two requests, categories first.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"LOAD_CONTENT_CATEGORIES", "LOAD_CONTENT_DATA"}));

  // Everything is current and cached: a second open sends nothing.
  Open([](TFormLogoCategory&) { return mrCancel; });
  // The count stays at the two requests from the first opening.
  EXPECT_EQ(ServiceRequests().size(), 2u);
}

// "Aktualisieren" brings a new top list with the categories; its new entries get their pictures
// as at the opening.
TEST_F(LogoCatalogueTest, RefreshFetchesThePicturesOfNewTopEntries) {
  Open([&](TFormLogoCategory& form) {
    // The peer's top list gains a third logo only after the dialog is open, so only the refresh
    // can fetch it.
    WithCatalogue([](TPeerContentService& s) {
      s.topList.push_back({20, "LOGO", "Golf", "", 3, "2024-05-03 08:00:00"});
    });
    form.BtnRefreshClick();
    EXPECT_EQ(Names(form.TopItems), (std::vector<std::string>{"Katze", "Hund", "Golf"}));
    for (const auto& entry : form.TopItems)
      if (!entry->Name->isHidden()) EXPECT_FALSE(entry->Picture->pixmap().isNull()) << FromQString(entry->Name->text());
    return mrCancel;
  });
  // The new entry's picture was downloaded into the content cache.
  EXPECT_TRUE(std::filesystem::exists(content->GetContentFileName(20, "LOGO")));
}

TEST_F(LogoCatalogueTest, ACategoryListIsDownloadedAgainAfterThreeDays) {
  const auto chooseFirst = [](TFormLogo& items) {
    EXPECT_EQ(FromQString(items.LCategory->text()), "Tiere");
    EXPECT_EQ(Names(items.Items), (std::vector<std::string>{"Hund", "Katze"}));
    items.ItemClick(items.Items[0]->Id, FromQString(items.Items[0]->Name->text()));
    return mrNone;
  };
  // Opening a category sends LOAD_CONTENT_LIST and caches the chosen item's picture.
  EXPECT_EQ(OpenCategory("Tiere", chooseFirst), mrOk);
  EXPECT_EQ(dialog.SelectedId, 9);
  EXPECT_EQ(dialog.SelectedName, "Hund");
  EXPECT_EQ(Count("LOAD_CONTENT_LIST"), 1);
  EXPECT_TRUE(std::filesystem::exists(content->GetContentFileName(9, "LOGO")));

  const std::size_t before = ServiceRequests().size();
  // Two days later the list is still current and nothing is sent.
  SetNowFunction([] { return Noon + 2; });
  EXPECT_EQ(OpenCategory("Tiere", chooseFirst), mrOk);
  EXPECT_EQ(ServiceRequests().size(), before);

  // After four days the list is older than three days and is fetched again; the categories are
  // not.
  SetNowFunction([] { return Noon + 4; });
  EXPECT_EQ(OpenCategory("Tiere", chooseFirst), mrOk);
  EXPECT_EQ(Count("LOAD_CONTENT_LIST"), 2);
  EXPECT_EQ(Count("LOAD_CONTENT_CATEGORIES"), 1);  // a week has not passed
}

TEST_F(LogoCatalogueTest, NoContentOnTheServerClosesTheItemDialog) {
  // The peer answers the item list request with result 101, which the dialog reports in a message
  // box answered with OK.
  WithCatalogue([](TPeerContentService& s) { s.results["LOAD_CONTENT_LIST"] = 101; });
  TestDialogs().Expect(IDOK, "keine Logos");
  bool closedItself = false;
  const int result = OpenCategory("Autos", [&](TFormLogo& items) {
    // The test processes events until the item dialog has set mrCancel on itself; the catalogue
    // then returns mrCancel and SelectedId stays -1.
    closedItself = RunUntil([&] { return items.ModalResult() == mrCancel; });
    return mrNone;
  });
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(dialog.SelectedId, -1);
}

TEST_F(LogoCatalogueTest, AClickBesideTheEntriesDoesNothing) {
  Open([](TFormLogoCategory& form) {
    // A null item stands for a click beside the rows; no item list is requested.
    form.LVCategoryClick(nullptr);
    return mrCancel;
  });
  EXPECT_EQ(Count("LOAD_CONTENT_LIST"), 0);
}

TEST_F(LogoCatalogueTest, PictureMessagesAndScreensaversHaveTheirOwnHeadlines) {
  struct Case {
    const char* type;
    const char* headline;
    const char* entry;
    bool picture;
  } cases[] = {{"PICTMSG", "- Die Top 10 Bildmitteilungen vom 10.05.2024", "Herz", true},
               {"SCRNSVR", "- Die Top 10 Bildschirmschoner vom 10.05.2024", "Wald", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    content->ContentType = c.type;
    Open([&](TFormLogoCategory& form) {
      EXPECT_EQ(FromQString(form.LHeadline->text()), c.headline);
      EXPECT_EQ(Names(form.TopItems), std::vector<std::string>{c.entry});
      // Screensavers show an empty preview frame: there is no Flash player.
      EXPECT_EQ(!form.TopItems[0]->Picture->pixmap().isNull(), c.picture);
      EXPECT_EQ(form.PTop10->height(), 150);
      EXPECT_EQ(Column(*form.LVCategory1, 0).size(), 1u);
      return mrCancel;
    });
  }
}

// The stand-alone peer's own catalogue fills the dialog for every picture type.
TEST_F(LogoCatalogueTest, ThePeersCatalogueFillsEveryType) {
  // The peer catalogue is replaced by the demo catalogue, so these checks use only lower bounds:
  // at least three top entries and two categories per type.
  WithCatalogue([](TPeerContentService& s) { s = TPeerContentService{}; FillDemoCatalogue(s); });
  for (const char* type : {"LOGO", "PICTMSG", "SCRNSVR"}) {
    SCOPED_TRACE(type);
    content->ContentType = type;
    Open([&](TFormLogoCategory& form) {
      EXPECT_GE(Names(form.TopItems).size(), 3u);
      for (const auto& entry : form.TopItems)
        if (!entry->Name->isHidden()) EXPECT_EQ(entry->Picture->pixmap().isNull(), std::string(type) == "SCRNSVR");
      EXPECT_GE(form.LVCategory1->topLevelItemCount() + form.LVCategory2->topLevelItemCount(), 2);
      return mrCancel;
    });
  }
}

}  // namespace
