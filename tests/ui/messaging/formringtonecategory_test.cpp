// The ring-tone catalogue against the local service peer: the notice where the service offers
// no ring tones, the top 5, the sort orders of a category, listening and choosing.
#include "ui/messaging/formringtonecategory.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "foundation/appparam.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/messaging/contentfixture.h"
#include "tools/peerdemocatalogue.h"
#include "ui/messaging/formring.h"

namespace {

// The column numbers handed to LVRingClick: a click in column 1 plays the tone in place, and a
// click in column 2 chooses it and closes the dialog with mrOk, as the top-list test shows.
constexpr int kListen = 1, kChoose = 2;

// Each test starts from the filled catalogue with the content type set to ring tones. The list
// dialog's player is swapped for a recording one, which the top list of the category dialog also
// plays through.
class RingtoneCatalogueTest : public ContentFixture {
protected:
  void SetUp() override {
    ContentFixture::SetUp();
    FillCatalogue();
    content->ContentType = "RINGT";
    // MPlayer takes ownership through reset; player is only a borrowed pointer and stays valid as
    // long as dialog lives.
    dialog.FormRing->MPlayer.reset(player = new TRecordingPlayer);
  }
  // Registers an answer for the next modal run of the category dialog, then runs it. An answer of
  // mrNone leaves the result the form set itself, such as mrOk after a choice.
  int Open(const std::function<int(TFormRingToneCategory&)>& answer) {
    // The hook captures answer by reference, which holds because ShowModal runs and returns inside
    // this call.
    TModalHooks::Expect("TFormRingToneCategory",
                        [&](TForm& form) { return answer(static_cast<TFormRingToneCategory&>(form)); });
    return dialog.ShowModal();
  }
  // Opens the category dialog, finds the named category and clicks it. The click runs TFormRing
  // modally, and the inner answer handles that run; the outer result is returned.
  int OpenCategory(const std::string& name, const std::function<int(TFormRing&)>& answer) {
    return Open([&](TFormRingToneCategory& form) {
      // Registered before the click, because the click itself starts the modal run this hook
      // answers.
      TModalHooks::Expect("TFormRing", [&](TForm& items) { return answer(static_cast<TFormRing&>(items)); });
      QTreeWidgetItem* item = Row(*form.LVCategory1, name);
      // A category may stand in either of the two category lists, so both are searched.
      if (!item) item = Row(*form.LVCategory2, name);
      EXPECT_NE(item, nullptr) << name;
      form.LVCategoryClick(item);
      // mrNone lets the category dialog keep whatever result the ring list's choice left, so a
      // choice made there gives mrOk.
      return mrNone;
    });
  }

  TFormRingToneCategory dialog;
  TRecordingPlayer* player = nullptr;
};

TEST_F(RingtoneCatalogueTest, WithoutRingtonesOnlyTheNoticeIsShown) {
  // The peer service is changed before the dialog opens, so the dialog loads the changed data.
  WithCatalogue([](TPeerContentService& s) {
    s.noRingtones = true;
    s.noRingtonesHead = "Klingelt\xF6ne pausieren";
    s.noRingtonesBody = "Zur Zeit keine.<br>Bald wieder!";
  });
  Open([](TFormRingToneCategory& form) {
    EXPECT_EQ(form.NBRingtones->currentWidget(), form.PageNA);
    EXPECT_EQ(FromQString(form.LMessageHeadline->text()), "Klingelt\xF6ne pausieren");
    // The "<br>" of the service text comes out as a line break in the plain-text box.
    EXPECT_EQ(FromQString(form.MMessage->toPlainText()), "Zur Zeit keine.\nBald wieder!");
    return mrCancel;
  });
  // The empty catalogue is remembered in the application parameters as well as shown.
  EXPECT_TRUE(AppParam->bNoRingtones);
}

TEST_F(RingtoneCatalogueTest, TopListListensInPlaceAndChoosesByColumn) {
  const int result = Open([&](TFormRingToneCategory& form) {
    EXPECT_EQ(form.NBRingtones->currentWidget(), form.PageDefault);
    EXPECT_EQ(FromQString(form.LHeadline->text()), "- Die Top 5 Klingelt\xF6ne vom 10.05.2024");
    EXPECT_EQ(Column(*form.LVRing, 0), (std::vector<std::string>{"Zoe: Apfel", "Abba: Zebra", "Dritter"}));
    // Of the five position labels, only as many are shown as there are rows: three here.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(!form.LPos[i]->isHidden(), i < 3) << i;
    // Each position stands level with its row.
    for (int i = 0; i < 3; ++i) {
      QRect row = form.LVRing->visualItemRect(form.LVRing->topLevelItem(i));
      // The row rectangle is in viewport coordinates; mapping it onto the page puts it in the
      // labels' coordinate system, so the centres can be compared.
      row.moveTopLeft(form.LVRing->viewport()->mapTo(form.PageDefault, row.topLeft()));
      EXPECT_EQ(form.LPos[i]->geometry().center().y(), row.center().y()) << i;
    }

    // A click with no item neither plays nor closes the dialog.
    form.LVRingClick(nullptr, kChoose);  // beside the rows: nothing
    form.LVRingClick(form.LVRing->topLevelItem(1), kListen);
    EXPECT_EQ(player->Plays, 1);
    // Row 1 is "Abba: Zebra", the tone with id 30, so its content file is what the player opened.
    EXPECT_EQ(player->Opened.back(), content->GetContentFileName(30, "RINGT"));
    EXPECT_EQ(form.ModalResult(), mrNone);
    form.LVRingClick(form.LVRing->topLevelItem(0), kChoose);
    // Choosing does not play: the count stays at one.
    EXPECT_EQ(player->Plays, 1);
    return mrNone;
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dialog.SelectedId, 31);
  EXPECT_EQ(dialog.SelectedName, "Zoe: Apfel");
  // Ring tones come one by one, when they are first listened to or chosen.
  EXPECT_EQ(Count("LOAD_CONTENT_DATA"), 2);
  EXPECT_FALSE(player->IsOpen);  // closing the dialog stops and closes the player
}

// Without sound output the lists offer no "anhören"; choosing works as before.
TEST_F(RingtoneCatalogueTest, WithoutSoundNothingOffersListening) {
  player->Sound = false;
  const int result = OpenCategory("Charts", [&](TFormRing& items) {
    // Column 1 is the listen column; without sound it is hidden in the category's list.
    EXPECT_TRUE(items.LVRing->isColumnHidden(1));
    items.LVRingClick(items.LVRing->topLevelItem(0), kChoose);
    return mrNone;
  });
  EXPECT_EQ(result, mrOk);
  Open([](TFormRingToneCategory& form) {
    EXPECT_TRUE(form.LVRing->isColumnHidden(1));
    return mrCancel;
  });
  // With sound back, the next opening shows the column again, so the check is made each time the
  // dialog opens.
  player->Sound = true;
  Open([](TFormRingToneCategory& form) {
    EXPECT_FALSE(form.LVRing->isColumnHidden(1));
    return mrCancel;
  });
}

TEST_F(RingtoneCatalogueTest, TopHundredIsOrderedByPositionOthersByTitleOrArtist) {
  OpenCategory("Top 100", [](TFormRing& ring) {
    EXPECT_TRUE(ring.TopMode);
    EXPECT_FALSE(ring.RBTop100->isHidden());
    EXPECT_TRUE(ring.RBTop100->isChecked());
    // The sort label sits at x 252 while the Top 100 radio button is shown, and at 324 when that
    // button is hidden.
    EXPECT_EQ(ring.LSort->x(), 252);
    // In top mode each title carries its position and the rows follow the position, not the title.
    EXPECT_EQ(Column(*ring.LVRing, 0), (std::vector<std::string>{"1. B: Erster", "2. A: Zweiter", "3. C: Dritter"}));
    return mrCancel;
  });
  int result = OpenCategory("Charts", [](TFormRing& ring) {
    EXPECT_FALSE(ring.TopMode);
    EXPECT_TRUE(ring.RBTop100->isHidden());
    EXPECT_TRUE(ring.RBOrderByTitle->isChecked());
    EXPECT_EQ(ring.LSort->x(), 324);
    // The title order sorts by the part after the colon (Apfel before Zebra); the author order
    // sorts by the part before it (Abba before Zoe).
    EXPECT_EQ(Column(*ring.LVRing, 0), (std::vector<std::string>{"Zoe: Apfel", "Abba: Zebra"}));
    ring.RBOrderByAuthor->click();
    EXPECT_EQ(Column(*ring.LVRing, 0), (std::vector<std::string>{"Abba: Zebra", "Zoe: Apfel"}));
    // After the author sort, row 0 is "Abba: Zebra", so id 30 is chosen.
    ring.LVRingClick(ring.LVRing->topLevelItem(0), kChoose);
    return mrNone;
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dialog.SelectedId, 30);
  // Each opening of a category fetches its list again, giving one request per opening.
  EXPECT_EQ(Count("LOAD_CONTENT_LIST"), 2);
}

TEST_F(RingtoneCatalogueTest, NoRingtonesInTheCategoryClosesTheList) {
  // A result of 101 for the list request counts as a category without ring tones: a message, and
  // then the list closes itself.
  WithCatalogue([](TPeerContentService& s) { s.results["LOAD_CONTENT_LIST"] = 101; });
  TestDialogs().Expect(IDOK, "keine Klingelt\xF6ne");
  const int result = OpenCategory("Charts", [&](TFormRing& ring) {
    // The cancel arrives only while events are processed after the list is shown, so the answer
    // waits for it with RunUntil.
    EXPECT_TRUE(RunUntil([&] { return ring.ModalResult() == mrCancel; }));
    return mrNone;
  });
  // The list's cancel becomes the category dialog's result.
  EXPECT_EQ(result, mrCancel);
}

TEST_F(RingtoneCatalogueTest, ThePeersCatalogueFillsTheTopFiveAndTheCategories) {
  // The fixture's catalogue is replaced with a fresh service that holds only the demo catalogue.
  WithCatalogue([](TPeerContentService& s) { s = TPeerContentService{}; FillDemoCatalogue(s); });
  Open([](TFormRingToneCategory& form) {
    EXPECT_EQ(form.LVRing->topLevelItemCount(), 5);
    // The categories are split over the two category lists, so their counts are added together.
    EXPECT_EQ(form.LVCategory1->topLevelItemCount() + form.LVCategory2->topLevelItemCount(), 3);
    return mrCancel;
  });
}

}  // namespace
