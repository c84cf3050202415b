// Text from a file or a server is shown as the characters it is made of: a contact name from an
// imported file in the take-over conflict dialog, and a POP3 server's reply in the mail notifier.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/qtext.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/account/importfixture.h"
#include "tests/ui/account/mailfixture.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/formimportaddresses.h"
#include "ui/account/formselectcontacts.h"
#include "ui/account/formwhatdowithcontact.h"

namespace {

const QString kMarkup = QString::fromLatin1(kOutsideMarkup);

class ImportedNameMarkupTest : public ImportFixture {};

TEST_F(ImportedNameMarkupTest, TheConflictDialogShowsTheImportedNameAsText) {
  AddEntry("C", kOutsideMarkup, "0151 1");
  TFormImportAddresses dialog;
  WriteTestFile(dir / "adressen.csv", std::string("Name;Handy\r\n") + kOutsideMarkup + ";0171 1\r\n");
  dialog.OD1 = [this](std::string& fileName) {
    fileName = dir / "adressen.csv";
    return true;
  };
  dialog.BtnLoad->click();
  dialog.CBNam->setCurrentIndex(0);
  dialog.CBHan->setCurrentIndex(1);
  TModalHooks::Expect("TFormSelectContacts", [](TForm& f) {
    auto& d = static_cast<TFormSelectContacts&>(f);
    d.BtnSelectAll->click();
    d.BtnAdd->click();
    return mrNone;
  });
  bool asked = false;
  TModalHooks::Expect("TFormWhatDoWithContact", [&asked](TForm& f) {
    auto& d = static_cast<TFormWhatDoWithContact&>(f);
    asked = true;
    EXPECT_GT(CountShownAsPlainText(*d.LContactName, kMarkup, "LContactName"), 0) << FromQString(d.LContactName->text());
    d.BtnIgnore->click();
    return mrNone;
  });
  dialog.BtnNextClick();
  EXPECT_TRUE(asked);
}

class ServerReplyMarkupTest : public MailFixture {};

// The greeting is the server's refusal with markup in its text; the notifier's row shows the reply.
TEST_F(ServerReplyMarkupTest, TheNotifierShowsThePop3ReplyAsText) {
  TLoopbackServer server;
  server.Script = [](TPeer& peer) {
    peer.Write(std::string("-ERR ") + kOutsideMarkup + "\r\n");
    peer.WaitForClose(5000);
  };
  ASSERT_TRUE(server.Listening());
  EMailCheckerSeams().port = std::to_string(server.Port());
  AddAccount(1, "Alice", "alice", "secret");
  email->SaveEMailData();
  TFormEMailInfoWindow notifier;
  notifier.WorkArea = [] { return QRect(0, 0, 1024, 768); };
  notifier.UpdatePosition();
  notifier.TimerEMailCheckerTimer();
  ASSERT_TRUE(WaitUntil([&] { return !notifier.CheckRunning; }, 15000));
  ASSERT_NE(Account(1).FieldByName("LAST_POP3_MSG")->AsString().find(kOutsideMarkup), std::string::npos)
      << Account(1).FieldByName("LAST_POP3_MSG")->AsString();
  EXPECT_GT(CountShownAsPlainText(notifier, kMarkup, "mail notifier"), 0);
}

}  // namespace
