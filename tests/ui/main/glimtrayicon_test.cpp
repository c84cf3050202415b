#include "ui/main/glimtrayicon.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPixmap>

namespace {

struct ShellLog {
  bool available = true;
  bool refuse = false;
  int adds = 0, modifies = 0, deletes = 0;
  TNotifyIconData last;
};

class RecordingShell : public TNotifyIconShell {
public:
  explicit RecordingShell(ShellLog& log) : log_(log) {}
  bool Available() const override { return log_.available; }
  bool Add(const TNotifyIconData& data) override {
    log_.last = data;
    // When refused, the && stops before counting and false is returned; otherwise ++adds is at
    // least 1, so the add counts and reports true.
    return !log_.refuse && ++log_.adds;
  }
  bool Modify(const TNotifyIconData& data) override {
    // Modify counts and succeeds even when refuse is set; only Add and Delete can fail.
    log_.last = data;
    ++log_.modifies;
    return true;
  }
  bool Delete() override { return !log_.refuse && ++log_.deletes; }
  void PopupMenu(QMenu&, const QPoint&) override {}
  QPoint CursorPos() const override { return {}; }

private:
  ShellLog& log_;
};

QIcon Picture(Qt::GlobalColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return QIcon(pixmap);
}

class TrayIconTest : public testing::Test {
protected:
  ShellLog log;
  // log is declared first, so it exists when the shell takes a reference to it and is destroyed
  // after the icon.
  TGlimTrayIcon icon{std::make_unique<RecordingShell>(log)};
};

TEST_F(TrayIconTest, StartsHiddenWithMessageAndIconFlags) {
  EXPECT_FALSE(icon.Visible());
  EXPECT_EQ(icon.Hint(), "");
  EXPECT_EQ(icon.IconIndex(), 0);
  EXPECT_EQ(icon.Data().Flags, NIF_MESSAGE | NIF_ICON);
  EXPECT_EQ(icon.Data().CallbackMessage, 1025u);
  EXPECT_EQ(log.adds + log.modifies, 0);
}

TEST_F(TrayIconTest, VisibleAddsAndDeletesOnlyOnChange) {
  icon.SetVisible(true);
  // A second SetVisible(true) makes no second Add; the same holds for deletes below.
  icon.SetVisible(true);
  EXPECT_EQ(log.adds, 1);
  icon.SetVisible(false);
  icon.SetVisible(false);
  EXPECT_EQ(log.deletes, 1);
}

TEST_F(TrayIconTest, RefusedIconRaisesWithTheTexts) {
  // Refusing makes both Add and Delete return false, and SetVisible turns each into
  // EOutOfResources with its own text.
  log.refuse = true;
  try {
    icon.SetVisible(true);
    FAIL() << "no exception";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "could not create tray icon");
  }
  try {
    icon.SetVisible(false);
    FAIL() << "no exception";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "could not remove tray icon");
  }
}

TEST_F(TrayIconTest, NoNotificationAreaRaisesNothing) {
  log.available = false;
  // With no area, becoming visible is only recorded, not raised as an error.
  EXPECT_NO_THROW(icon.SetVisible(true));
  EXPECT_TRUE(icon.Visible());
  EXPECT_EQ(log.adds, 0);
  EXPECT_FALSE(icon.Available());
}

// A notification area that comes up later takes the icon with its picture and tip; one that goes
// away lets it go, and one that comes back takes it again.
TEST_F(TrayIconTest, TheIconFollowsANotificationAreaThatComesAndGoes) {
  std::vector<bool> changes;
  icon.OnShownChanged = [&changes](bool shown) { changes.push_back(shown); };
  log.available = false;
  icon.SetVisible(true);
  icon.SetHint("Quorvel");
  icon.CheckNotificationArea();
  EXPECT_FALSE(icon.Shown());
  EXPECT_EQ(log.adds + log.modifies, 0);

  log.available = true;
  icon.CheckNotificationArea();
  // The second check adds nothing; the tip set while hidden goes out with the first Add, hence
  // NIF_TIP.
  icon.CheckNotificationArea();
  EXPECT_TRUE(icon.Shown());
  EXPECT_EQ(log.adds, 1);
  EXPECT_EQ(log.last.Tip, "Quorvel");
  EXPECT_EQ(log.last.Flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);

  log.available = false;
  icon.CheckNotificationArea();
  EXPECT_FALSE(icon.Shown());
  log.available = true;
  icon.CheckNotificationArea();
  EXPECT_EQ(log.adds, 2);
  // OnShownChanged fires once per real change, not once per check.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

  // Hidden on purpose, it stays out of the area that is there.
  icon.SetVisible(false);
  icon.CheckNotificationArea();
  EXPECT_FALSE(icon.Shown());
  EXPECT_EQ(log.adds, 2);
}

TEST_F(TrayIconTest, HintsOfSixtyFourCharactersAreIgnoredAndClearingKeepsTheOtherFlags) {
  icon.SetVisible(true);
  icon.SetHint(std::string(63, 'x'));
  EXPECT_EQ(icon.Hint().size(), 63u);
  EXPECT_EQ(log.last.Flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(log.last.Tip, std::string(63, 'x'));
  // A 64-character hint is ignored whole, not cut, and the 63-character one stays.
  icon.SetHint(std::string(64, 'y'));
  EXPECT_EQ(icon.Hint(), std::string(63, 'x'));
  icon.SetHint("");
  // Clearing the hint drops only NIF_TIP.
  EXPECT_EQ(log.last.Flags, NIF_MESSAGE | NIF_ICON);
  EXPECT_EQ(icon.Hint(), "");
}

TEST_F(TrayIconTest, IconIndexTakesThePictureOfTheList) {
  std::vector<QIcon> pictures = {Picture(Qt::blue), Picture(Qt::red)};
  // The icon only points at the list, so the vector must outlive its use.
  icon.Icons = &pictures;
  icon.SetVisible(true);
  icon.SetIconIndex(1);
  EXPECT_EQ(icon.IconIndex(), 1);
  EXPECT_EQ(icon.Icon().cacheKey(), pictures[1].cacheKey());
  EXPECT_EQ(log.last.Icon.cacheKey(), pictures[1].cacheKey());
  icon.SetIconIndex(0);
  EXPECT_EQ(log.last.Icon.cacheKey(), pictures[0].cacheKey());
}

TEST_F(TrayIconTest, SessionEndRemovesTheIconSilently) {
  icon.SetVisible(true);
  // Ending the session deletes the icon and clears Visible without any exception.
  icon.EndSession();
  EXPECT_EQ(log.deletes, 1);
  EXPECT_FALSE(icon.Visible());
}

}  // namespace
