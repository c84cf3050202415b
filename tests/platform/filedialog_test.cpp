// Qt's file dialog behind the open and save dialogs, answered from inside its own loop.
#include "platform/filedialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include "tests/support/tempdir.h"

namespace {

class FileDialogTest : public ::testing::Test {
protected:
  void SetUp() override { previous = SetFileChooser(nullptr); }
  void TearDown() override { SetFileChooser(std::move(previous)); }
  // Runs `answer` on the dialog once it is shown.
  static void WhenShown(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
      auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!qt) {
        ADD_FAILURE() << "no file dialog shown";
        return;
      }
      answer(*qt);
    });
  }
  TFileChooser previous;
};

// Each entry reads as its description with its patterns, shown once; the entry asked for
// is shown first, and the one the user takes comes back as its 1-based index.
TEST_F(FileDialogTest, EntriesShowTheirDescriptionsAndTheChosenOneComesBack) {
  TTestDir dir;
  TFileDialog dialog;
  dialog.Save = true;
  dialog.Filter = "Windows Bitmap (*.bmp)|*.bmp|Nokia Operator Logo (*.nol)|*.nol|Alle|*.nol;*.bmp";
  dialog.FilterIndex = 2;
  WhenShown([&](QFileDialog& qt) {
    auto* types = qt.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    EXPECT_EQ(shown, QStringList({"Windows Bitmap (*.bmp)", "Nokia Operator Logo (*.nol)", "Alle (*.nol *.bmp)"}));
    EXPECT_EQ(types->currentIndex(), 1);
    types->setCurrentIndex(2);
    qt.selectFile(QString::fromStdString(dir / "bild"));
    QMetaObject::invokeMethod(&qt, "accept");
  });
  ASSERT_TRUE(ExecuteFileDialog(dialog));
  EXPECT_EQ(dialog.FileName, dir / "bild");
  EXPECT_EQ(dialog.FilterIndex, 3);
}

}  // namespace
