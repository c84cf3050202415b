/*
 * Tests for the welcome guide window. A table test checks the layout record that WelcomePageLayout
 * returns for each page and reseller id. A fixture points the shared AppParam and FormImages2
 * pointers at fresh objects before each form test and clears them afterwards. The form tests drive
 * TFormWelcome through clicks and page changes, checking captions, buttons, arrow positions and
 * the saved show-again setting. The last tests cover TFormImages2's button image names and lookups
 * and optional screenshots.
 */
#include "ui/main/formwelcome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <map>
#include <vector>

#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "tests/support/tempdir.h"
#include "ui/main/formimages2.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

namespace {

// Each row holds the expected layout under reseller id 0, and both text ids of every page must
// resolve to non-empty strings.
TEST(WelcomePageTable, EveryPage) {
  struct Row {
    int page, group, headline, text;
    bool navigation, arrow;
    int arrowLeft, conf;
    bool back, next;
  } rows[] = {
      {32001, 1, 32101, 32001, false, false, 419, 0, false, true},
      {32002, 2, 32102, 32002, true, true, 209, 0, true, true},
      {32003, 2, 32102, 32003, true, true, 278, 0, true, true},
      {32004, 3, 32103, 32004, true, true, 203, 0, true, true},
      {32005, 3, 32103, 32005, true, true, 257, 0, true, true},
      {32006, 3, 32103, 32006, true, true, 365, 0, true, true},
      {32007, 3, 32103, 32007, true, true, 419, 0, true, true},
      {32008, 4, 32104, 32008, false, false, 419, 1, true, true},
      {32011, 4, 32104, 32011, false, false, 419, 4, true, true},
      {32012, 5, 32105, 32012, false, false, 419, 0, true, false},
  };
  for (const auto& r : rows) {
    TWelcomePage w = WelcomePageLayout(r.page, 0);
    EXPECT_EQ(w.Group, r.group) << r.page;
    EXPECT_EQ(w.HeadlineId, r.headline) << r.page;
    EXPECT_EQ(w.TextId, r.text) << r.page;
    EXPECT_EQ(w.Navigation, r.navigation) << r.page;
    EXPECT_EQ(w.Arrow, r.arrow) << r.page;
    // ArrowLeft is compared only where the arrow is shown, so the 419 in arrowless rows is never
    // checked.
    if (r.arrow) {
      EXPECT_EQ(w.ArrowLeft, r.arrowLeft) << r.page;
    }
    EXPECT_EQ(w.ConfPicture, r.conf) << r.page;
    EXPECT_EQ(w.BackEnabled, r.back) << r.page;
    EXPECT_EQ(w.NextEnabled, r.next) << r.page;
    EXPECT_FALSE(LoadStr(w.TextId).empty()) << r.page;
    EXPECT_FALSE(LoadStr(w.HeadlineId).empty()) << r.page;
  }
  EXPECT_TRUE(WelcomePageLayout(32003, 0).Arrow3);
  EXPECT_EQ(WelcomePageLayout(32005, 0).Arrow2Left, 312);
  // The settings reseller reads its own texts.
  EXPECT_EQ(WelcomePageLayout(32006, 393).TextId, 32016);
  EXPECT_EQ(WelcomePageLayout(32008, 393).TextId, 32018);
  // Page 32009 has no row in the table above and is only checked here, under reseller 393.
  EXPECT_EQ(WelcomePageLayout(32009, 393).HeadlineId, 54001);
}

class FormWelcomeTest : public ::testing::Test {
protected:
  // The form reads its parameters and pictures through these pointers, so they must be set before
  // any TFormWelcome is built.
  void SetUp() override {
    param = std::make_unique<TAppParam>(dir / "Quorvel");
    AppParam = param.get();
    images.ApplySkin(ci);
    FormImages2 = &images;
  }
  // Fixture members die after each test, so the pointers are cleared to keep later tests from
  // reaching freed objects.
  void TearDown() override {
    AppParam = nullptr;
    FormImages2 = nullptr;
  }
  // Declared first so it is destroyed last, after the TAppParam that keeps its file in this
  // directory.
  TTestDir dir;
  std::unique_ptr<TAppParam> param;
  TResellerCI ci;
  TFormImages2 images;
};

TEST_F(FormWelcomeTest, LeftColumnButtonsAndClosingKeepTheChoice) {
  TFormWelcome form;
  form.ApplySkin(ci);
  EXPECT_EQ(form.windowTitle(), "Willkommen beim Quorvel - Kurzanleitung");
  EXPECT_EQ(form.LStart->text(), QString::fromLatin1("   Quorvel \xF6" "ffnen"));
  EXPECT_FALSE(form.BtnBack->Enabled());
  // A left-button release at (5, 5) on LExit acts as a click on that left-column label and jumps
  // to the last page, 32012, whose Next button is off.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form.LExit, &click);
  EXPECT_EQ(form.Page(), 32012);
  EXPECT_FALSE(form.BtnNext->Enabled());
  EXPECT_EQ(PanelColor(form.LExit), static_cast<std::uint32_t>(ci.BG_COLOR_MAIN));
  // Back from 32012 lands on 32011, the page before it in the table.
  form.BtnBackGlimClick();
  EXPECT_EQ(form.Page(), 32011);
  EXPECT_EQ(form.LHeadline->text(), "Konfiguration");
  // Unchecking the box and closing must clear bShowWelcomeWindow both in memory and on disk, which
  // the fresh TAppParam on the same path proves.
  form.CBShow->setChecked(false);
  form.show();
  form.BtnCloseGlimClick();
  EXPECT_FALSE(AppParam->bShowWelcomeWindow);
  TAppParam reread(dir / "Quorvel");
  EXPECT_FALSE(reread.bShowWelcomeWindow);
}

TEST_F(FormWelcomeTest, SettingsResellerSaysEinstellungen) {
  // The installation's reseller id counts, also where no branding table gives a record for it.
  TDataCollectionReseller reseller;
  reseller.ResellerId = 393;
  DataCollectionReseller = &reseller;
  // The destructor clears the pointer even when an ASSERT ends the test early, before the local
  // reseller goes away.
  struct Reset {
    ~Reset() { DataCollectionReseller = nullptr; }
  } reset;
  // The skin carries reseller 0, so the 393 behaviour must come from DataCollectionReseller alone.
  ASSERT_EQ(ci.RESELLER_ID, 0);
  TFormWelcome form;
  form.ApplySkin(ci);
  EXPECT_EQ(form.LConfiguration->text(), "   Einstellungen");
  EXPECT_EQ(static_cast<QLabel*>(form.PConfiguration)->text(), "Einstellungen");
  form.LLeftClick(32008);
  EXPECT_EQ(form.LHeadline->text(), "Einstellungen");
  // The expected text is string 32018 after the skin's program name substitution.
  EXPECT_EQ(form.LText->text().toStdString(), ci.ReplaceProgramName(LoadStr(32018)));
}

// On every page of the miniature navigation bar each up arrow points at the sub-tab the page
// talks about, and no caption of the bar is cut, whichever font stands in for Verdana.
TEST_F(FormWelcomeTest, ArrowsPointAtTheTabsThePagesTalkAbout) {
  TFormWelcome form;
  form.ApplySkin(ci);
  form.show();
  const std::map<int, std::vector<std::string>> pointedAt = {
      {32002, {"SMS"}},        {32003, {"Logo", "Bildmitteilung", "Klingelton"}},
      {32004, {"Organizer"}},  {32005, {"Adressbuch", "Reminder"}},
      {32006, {"Credits"}},    {32007, {"Mein Konto"}}};
  for (const auto& [page, captions] : pointedAt) {
    form.ShowPage(page);
    std::vector<std::string> seen;
    for (TImage* arrow : {form.IArrowUp, form.IArrowUp2, form.IArrowUp3}) {
      if (!arrow->isVisible()) continue;
      // Tab positions are relative to PNavigation, so its x is added. A tab counts only if the
      // arrow's centre lies at least 4 px inside it: a tab at 100 with width 60 takes centres 104
      // to 155.
      const int centre = arrow->x() + arrow->width() / 2;
      for (QObject* child : form.PNavigation->children()) {
        auto* tab = qobject_cast<QLabel*>(child);
        if (!tab || !tab->isVisible() || tab->y() == 1) continue;  // the categories sit in the top row
        const int left = form.PNavigation->x() + tab->x();
        if (centre >= left + 4 && centre < left + tab->width() - 4) seen.push_back(tab->text().toStdString());
      }
    }
    EXPECT_EQ(seen, captions) << page;
  }
  form.ShowPage(32003);
  for (QObject* child : form.PNavigation->children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    // Each label's text must fit its width at a pixel size of at least 6.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
    EXPECT_GE(label->font().pixelSize(), 6) << label->text().toStdString();
  }
}

TEST(FormImages2Test, NamesAndPictures) {
  // Index 0 names the 29 default left image, 13 the 27 hover middle, 26 the 21 selected right.
  EXPECT_EQ(TFormImages2::ImageName(0), "IBtn29DefaultL");
  EXPECT_EQ(TFormImages2::ImageName(26), "IBtn21SelectedR");
  EXPECT_EQ(TFormImages2::ImageName(13), "IBtn27HoverM");
  TResellerCI ci;
  // With the skin's fifth button picture cleared, Image(4) comes out null.
  ci.BUTTON[4].clear();
  TFormImages2 images;
  images.ApplySkin(ci);
  EXPECT_EQ(images.Image(0).size(), QSize(4, 29));
  EXPECT_TRUE(images.Image(4).isNull());
  TGlimButton2 button;
  images.SetButtonImages(&button, 21);
  // For size 21 the selected left image is entry 24 of the set.
  EXPECT_EQ(button.ImagePointer(glSelected, gpLeft), &images.Image(24));
}

}  // namespace

namespace {
// With QV_SCREENSHOT_DIR set, the guide's pages are saved there as pictures (for the docs).
TEST_F(FormWelcomeTest, Screenshots) {
  // Without the variable the test is skipped, not failed.
  const char* folder = std::getenv("QV_SCREENSHOT_DIR");
  if (!folder) GTEST_SKIP();
  TFormWelcome form;
  form.ApplySkin(ci);
  for (int page : {32001, 32003, 32005, 32009, 32012}) {
    form.ShowPage(page);
    // Each page goes to its own file, for example welcome-32003.png.
    form.grab().save(QString("%1/welcome-%2.png").arg(folder).arg(page));
  }
}
}  // namespace
