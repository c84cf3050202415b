// The SMS preview: one display entry per receiver and part, and the scrolling of the display.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

#include "data/datamoduleaddresses.h"
#include "platform/qtext.h"
#include "tests/support/tempdir.h"
#include "ui/messaging/formsmspreview.h"
#include "ui/messaging/smscounter.h"

namespace {

// Each test gets its own temporary directory and a fresh address module, set as the global
// DataModuleAddresses; the preview builds one entry per receiver in that module's Receivers list,
// so the tests fill that list before showing the form.
class SMSPreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    addresses = std::make_unique<TDataModuleAddresses>(dir.Path(), nullptr);
    DataModuleAddresses = addresses.get();
  }
  // The global is cleared before the module is destroyed, so it never points at a freed module
  // between tests.
  void TearDown() override {
    DataModuleAddresses = nullptr;
    addresses.reset();
  }
  void Receivers(const std::vector<std::string>& names) {
    // Receivers differ only in name; they all share one number, and the name is what the
    // placeholder resolves to.
    for (const std::string& name : names) addresses->Receivers.push_back({-1, false, name, "+491701234567"});
  }
  // Shows the preview of text and lets check look at it while it is open.
  void Show(const std::string& text, bool formatted, const std::function<void(TFormSMSPreview&)>& check) {
    // The hook runs while the form is modal: check sees the built entries, then the close button
    // ends the dialog. The hook returns mrNone, so the result asserted below comes from BtnClose.
    TFormSMSPreview form;
    form.Sender = "Max";
    form.Text = text;
    // The tests expect this value to show as "15.03.2023 12:00:00" in the shown text.
    form.SendDate = 45000.5;
    form.Formatted = formatted;
    TModalHooks::Expect("TFormSMSPreview", [&](TForm&) {
      check(form);
      form.BtnClose->click();
      return mrNone;
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
  }
  static std::string Caption(const QTreeWidgetItem* item) { return FromQString(item->text(0)); }

  TTestDir dir;
  std::unique_ptr<TDataModuleAddresses> addresses;
};

TEST_F(SMSPreviewTest, OnePartPerReceiverHasNoChildren) {
  Receivers({"Anna", "Bert"});
  Show(std::string(150, 'x'), false, [](TFormSMSPreview& f) {
    ASSERT_EQ(f.TVFolders->topLevelItemCount(), 2);
    EXPECT_EQ(f.TVFolders->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(f.LCount->text(), "2");
    EXPECT_EQ(f.Entries[0].rfind("Anna;Max\r\n\r\n", 0), 0u) << f.Entries[0];
    // A single-part receiver gets no "SMS i/n" header: the text is sender, blank line, date, blank
    // line, message.
    EXPECT_EQ(f.ShownText, "Max\r\n\r\n15.03.2023 12:00:00\r\n\r\n" + std::string(150, 'x'));
  });
}

TEST_F(SMSPreviewTest, PartsBecomeChildrenWithTheirHeaders) {
  Receivers({"Anna", "Bert"});
  // 400 unformatted characters cut into 160, 160 and 80, so each receiver has three children and
  // LCount is 2 × 3 = 6.
  Show(std::string(400, 'x'), false, [](TFormSMSPreview& f) {
    const QTreeWidgetItem* anna = f.TVFolders->topLevelItem(0);
    ASSERT_EQ(anna->childCount(), 3);
    EXPECT_EQ(Caption(anna->child(0)), "SMS 1/3");
    EXPECT_EQ(Caption(anna->child(2)), "SMS 3/3");
    EXPECT_EQ(f.LCount->text(), "6");
    EXPECT_EQ(f.Entries[0].rfind("Anna;SMS 1/3;Max\r\n", 0), 0u) << f.Entries[0];
    EXPECT_EQ(f.Entries[1].rfind("Anna;SMS 2/3;SMS 2 / 3\r\n", 0), 0u) << f.Entries[1];
    // A root with children shows its first part.
    EXPECT_EQ(f.TVFolders->currentItem(), anna->child(0));
    f.TVFoldersClick(f.TVFolders->topLevelItem(1)->child(2));
    EXPECT_EQ(f.ShownText.substr(0, 10), "SMS 3 / 3\r");
    // Only the first part is headed by the sender; part 3 is headed "SMS 3 / 3" (9 characters),
    // then "\r\n\r\n" (4), the date (19), "\r\n\r\n" (4) and the last 80 characters: 116.
    EXPECT_EQ(f.ShownText.size(), 9 + 4 + 19 + 4 + 80u);
  });
}

TEST_F(SMSPreviewTest, PlaceholderShowsEachReceiversName) {
  Receivers({"Anna", "+491709999"});
  const std::string text = std::string("Hallo ") + kNamePlaceholder + "!";
  Show(text, true, [](TFormSMSPreview& f) {
    ASSERT_EQ(f.Entries.size(), 2u);
    EXPECT_NE(f.Entries[0].find("Hallo Anna!"), std::string::npos);
    EXPECT_NE(f.Entries[1].find("Hallo +491709999!"), std::string::npos);
  });
}

TEST_F(SMSPreviewTest, NoReceiversShowsNothing) {
  Show("Text", false, [](TFormSMSPreview& f) {
    EXPECT_EQ(f.TVFolders->topLevelItemCount(), 0);
    EXPECT_EQ(f.LCount->text(), "0");
    EXPECT_EQ(f.ShownText, "");
    f.BtnDown->click();
    // Scrolling and a click on no item do nothing on an empty list, and TopLine stays 1.
    f.TVFoldersClick(nullptr);
    EXPECT_EQ(f.TopLine, 1);
  });
}

TEST_F(SMSPreviewTest, ScrollingStopsFiveLinesFromTheEnd) {
  Receivers({"Anna"});
  // Header, blank, date, blank, then six lines: ten lines.
  Show("1\r\n2\r\n3\r\n4\r\n5\r\n6", false, [](TFormSMSPreview& f) {
    ASSERT_EQ(f.LineCount, 10);
    f.BtnUp->click();
    EXPECT_EQ(f.TopLine, 1);
    for (int i = 0; i < 10; ++i) f.BtnDown->click();
    EXPECT_EQ(f.TopLine, 6);
    EXPECT_EQ(FromQString(f.MMessage->toPlainText()), "2\n3\n4\n5\n6");
    f.BtnUp->click();
    EXPECT_EQ(f.TopLine, 5);
    EXPECT_EQ(FromQString(f.MMessage->toPlainText()), "1\n2\n3\n4\n5\n6");
  });
}

TEST_F(SMSPreviewTest, ShortTextNeverScrolls) {
  Receivers({"Anna"});
  // Five lines give a top limit of 5 − 5 + 1 = 1, so the down button leaves the text where it is.
  Show("kurz", false, [](TFormSMSPreview& f) {
    f.BtnDown->click();
    EXPECT_EQ(f.TopLine, 1);
    EXPECT_EQ(FromQString(f.MMessage->toPlainText()), "Max\n\n15.03.2023 12:00:00\n\nkurz");
  });
}

}  // namespace
