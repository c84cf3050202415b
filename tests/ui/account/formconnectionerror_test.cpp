#include "ui/account/formconnectionerror.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qtext.h"

TEST(FormConnectionError, ShowsTheErrorLinesAndRetryIsOne) {
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    auto& dialog = static_cast<TFormConnectionError&>(f);
    EXPECT_EQ(FormConnectionError, &dialog);
    EXPECT_EQ(FromQString(dialog.MErrorDetail->toPlainText()),
              "Server: a.invalid - Fehlercode: 1002\nServer: b.invalid - Fehlercode: 1001");
    dialog.BtnRetry->click();
    return mrNone;
  });
  EXPECT_EQ(TFormConnectionError::Run("Server: a.invalid - Fehlercode: 1002\nServer: b.invalid - Fehlercode: 1001"),
            mrOk);
  EXPECT_EQ(FormConnectionError, nullptr);
  TModalHooks::Expect("TFormConnectionError", [](TForm& f) {
    static_cast<TFormConnectionError&>(f).BtnCancel->click();
    return mrNone;
  });
  EXPECT_EQ(TFormConnectionError::Run("x"), mrCancel);
}
