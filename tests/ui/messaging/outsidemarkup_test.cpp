// Names and headlines of the service's catalogue are shown as the characters they are made of:
// markup in them is never drawn bold, as a link or as a picture, on any page or dialog that shows
// them.
#include <QTreeWidget>

#include "foundation/appparam.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "ui/messaging/formlogo.h"
#include "ui/messaging/formlogocategory.h"
#include "ui/messaging/formring.h"
#include "ui/messaging/formringtonecategory.h"
#include "ui/messaging/frhome.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendringtone.h"
#include "ui/messaging/frsendscreensaver.h"

namespace {

// Markup added to item names, top-list names and the headline; category names get the shorter
// kCategoryMarkup instead.
const QString kMarkup = QString::fromLatin1(kOutsideMarkup);
// Category names hold 30 characters: markup that fits behind the name's first letters.
constexpr char kCategoryMarkup[] = "<i>K</i><img src=k.png>";

// Fills the fixture's catalogue with markup before each test, so every list and label built from
// it receives names that a rich-text label could draw; a screensaver page is added next to the
// home and ring-tone pages taken from the base fixture.
class OutsideMarkupTest : public HomeAndSendPagesTest {
protected:
  void SetUp() override {
    HomeAndSendPagesTest::SetUp();
    // Every name, artist and category of the catalogue carries markup.
    WithCatalogue([](TPeerContentService& s) {
      // Keeping three letters leaves room for the markup: 3 plus the 23 characters of
      // kCategoryMarkup gives 26, within the 30 a category name holds.
      for (auto& c : s.categories) c.name = c.name.substr(0, 3) + kCategoryMarkup;
      for (auto& i : s.items) i.name += kOutsideMarkup;
      for (auto& t : s.topList) {
        t.name += kOutsideMarkup;
        // An empty second name is left empty rather than turned into markup alone.
        if (!t.name2.empty()) t.name2 += kOutsideMarkup;
      }
    });
  }
  // The markup reached the widget and is shown there as text.
  static void ExpectShownAsText(const QWidget& root, const std::string& source, const QString& markup = kMarkup) {
    // The label's text is read only for the failure message, so a root that is not a QLabel is
    // still checked, with an empty text in the message.
    const auto* label = qobject_cast<const QLabel*>(&root);
    // Passes when CountShownAsPlainText finds the markup at least once under root; zero fails and
    // prints the widget's text.
    EXPECT_GT(CountShownAsPlainText(root, markup, source), 0)
        << source << ": the name is not shown at all: " << (label ? label->text().toStdString() : std::string());
  }
  // Opens the first category of a catalogue's lists.
  static void OpenFirstCategory(TFormContentCategory& form) {
    // Falls back to the second list when the first is empty, so a catalogue whose categories fill
    // only LVCategory2 still opens one.
    QTreeWidget* list = form.LVCategory1->topLevelItemCount() ? form.LVCategory1 : form.LVCategory2;
    // A fatal check here leaves only this helper, not the calling hook, so the hook goes on and
    // returns its own result.
    ASSERT_GT(list->topLevelItemCount(), 0);
    form.LVCategoryClick(list->topLevelItem(0));
  }

  TFrameSendScreenSaver screensaverPage;
};

TEST_F(OutsideMarkupTest, CatalogueNamesAndHeadlinesAreShownAsText) {
  // Each case shows its widget in its own lambda; an ASSERT failing inside one returns only from
  // that lambda, so the loop below still runs the later cases.
  const struct {
    const char* source;
    std::function<void()> show;
  } cases[] = {
      {"home page: ring tone of the day",
       [this] {
         ASSERT_TRUE(content->LoadTopList());
         home.Refresh();
         ExpectShownAsText(*home.LSelectedRingTone, "home page");
       }},
      {"ring-tone category and the page's chosen ring tone",
       [this] {
         content->ContentType = "RINGT";
         // The TFormRing hook is registered from inside this one, so it is armed only once the
         // category dialog is open and waits for the ring list that opening a category shows.
         TModalHooks::Expect("TFormRingToneCategory", [](TForm& form) {
           auto& catalogue = static_cast<TFormRingToneCategory&>(form);
           TModalHooks::Expect("TFormRing", [](TForm& items) {
             ExpectShownAsText(*static_cast<TFormRing&>(items).LCategory, "TFormRing Kategorie", kCategoryMarkup);
             return mrCancel;
           });
           OpenFirstCategory(catalogue);
           // Clicking the first ring tone of the opened category is what chooses it; the hook then
           // returns mrNone instead of cancelling.
           catalogue.LVRingClick(catalogue.LVRing->topLevelItem(0), 2);
           return mrNone;
         });
         ringtonePage.BtnSelectRingtoneClick();
         // -1 means nothing was chosen; a fatal failure here ends only this case, before the label
         // is checked.
         ASSERT_NE(ringtonePage.SelectedRingtoneId, -1);
         ExpectShownAsText(*ringtonePage.LSelectedRingTone, "ring-tone page");
       }},
      {"logo catalogue: gallery names and the category's names and Kategorie",
       [this] {
         content->ContentType = "LOGO";
         TFormLogoCategory dialog;
         TModalHooks::Expect("TFormLogoCategory", [](TForm& form) {
           auto& catalogue = static_cast<TFormLogoCategory&>(form);
           EXPECT_FALSE(catalogue.TopItems.empty());
           // Hidden name labels are skipped; every visible one must show the markup.
           for (const auto& entry : catalogue.TopItems)
             if (!entry->Name->isHidden()) ExpectShownAsText(*entry->Name, "top gallery name");
           TModalHooks::Expect("TFormLogo", [](TForm& items) {
             auto& category = static_cast<TFormLogo&>(items);
             ExpectShownAsText(*category.LCategory, "TFormLogo Kategorie", kCategoryMarkup);
             EXPECT_FALSE(category.Items.empty());
             for (const auto& entry : category.Items)
               if (!entry->Name->isHidden()) ExpectShownAsText(*entry->Name, "category gallery name");
             return mrCancel;
           });
           OpenFirstCategory(catalogue);
           return mrCancel;
         });
         dialog.ShowModal();
       }},
      {"screensaver page: the chosen name",
       [this] {
         TModalHooks::Expect("TFormLogoCategory", [](TForm& form) {
           auto& catalogue = static_cast<TFormLogoCategory&>(form);
           // Written as EXPECT so the guard below, not a fatal stop, keeps index 0 from being read
           // on an empty list.
           EXPECT_EQ(catalogue.TopItems.empty(), false);
           if (!catalogue.TopItems.empty())
             catalogue.TopItemClick(catalogue.TopItems[0]->Id, FromQString(catalogue.TopItems[0]->Name->text()));
           return mrNone;
         });
         screensaverPage.BtnSelectLogoClick();
         ASSERT_NE(screensaverPage.SelectedScreenSaverId, -1);
         ExpectShownAsText(*screensaverPage.LSelectedScreenSaver, "screensaver page");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    c.show();
  }
}

TEST_F(OutsideMarkupTest, TheServicesHeadlineWithoutRingTonesIsShownAsText) {
  WithCatalogue([](TPeerContentService& s) {
    s.noRingtones = true;
    // std::string starts the concatenation, as a string literal cannot be added to another
    // character pointer.
    s.noRingtonesHead = std::string("Pause ") + kOutsideMarkup;
    s.noRingtonesBody = "Bald wieder.";
  });
  content->ContentType = "RINGT";
  TFormRingToneCategory dialog;
  TModalHooks::Expect("TFormRingToneCategory", [](TForm& form) {
    // With noRingtones set, the category dialog shows the service's headline; the hook checks that
    // it appears as text and cancels.
    ExpectShownAsText(*static_cast<TFormRingToneCategory&>(form).LMessageHeadline, "sNoRingtonesHead");
    return mrCancel;
  });
  dialog.ShowModal();
}

}  // namespace
