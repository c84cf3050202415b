/*
 * Tests the dialog that resolves a typed receiver text matching several address-book entries. The
 * fixture fills an address book with three contacts and a list, points the module at dialog
 * pickers and builds the send dataset. Send types the text into the field, resolves it and fills
 * the dataset from the module's receivers. Each test therefore registers a modal hook that works
 * the picker before it calls Send.
 */
#include "ui/account/formselectreceiver.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/data/addressbooktestsupport.h"
#include "platform/qtext.h"
#include "ui/account/receiverlistview.h"
#include "ui/main/sortedlistview.h"

namespace {

class FormSelectReceiverTest : public ::testing::Test, public TAddressBookFixture {
protected:
  FormSelectReceiverTest() {
    Add(1, "C", "Anna", "+49 171 1111111");
    Add(2, "C", "Johanna", "+49 172 2222222");
    // A list entry whose member string "1;" names contact 1, Anna.
    Add(3, "L", "Annas Freunde", "", "1;");
    // Hanna's row is left out, so "ann" matches exactly three rows: Anna, Johanna and the list.
    Add(4, "C", "Hanna", "");  // no mobile number: no choice
    Module->Pickers = &pickers;
    send.FieldDefs().Add("RECEIVER_ID", ftInteger);
    send.FieldDefs().Add("RECEIVER_NAME", ftString, 200);
    send.FieldDefs().Add("RECEIVER_NUMBER", ftString, 50);
    send.FieldDefs().Add("ERROR_CODE", ftInteger);
    send.CreateDataSet();
  }
  static TFormSelectReceiver& Form(TForm& form) { return static_cast<TFormSelectReceiver&>(form); }
  static QTreeWidgetItem* Row(TForm& form, const char* name) {
    QList<QTreeWidgetItem*> found = Form(form).LVNames->findItems(ToQString(name), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
  // Returns false when the picker is cancelled, as the second test shows; otherwise the dataset
  // holds the rows FillReceivers wrote.
  bool Send(const std::string& typed) {
    Field.SetText(typed);
    Module->ResolveReceiverText(Field);
    return Module->FillReceivers(send, Module->Receivers);
  }

  TDialogReceiverPickers pickers;
  TClientDataSet send{"CDSSMSReceiver"};
};

TEST_F(FormSelectReceiverTest, AnAmbiguousNameIsAnsweredThroughThePicker) {
  TModalHooks::Expect("TFormSelectReceiver", [](TForm& f) {
    TFormSelectReceiver& form = Form(f);
    EXPECT_EQ(FromQString(form.LReceiver->text()), "Empf\xE4nger f\xFCr \"ann\" ausw\xE4hlen:");
    EXPECT_EQ(form.LVNames->topLevelItemCount(), 3);
    QTreeWidgetItem* list = Row(f, "Annas Freunde");
    EXPECT_TRUE(ReceiverOfRow(list).IsList);
    EXPECT_EQ(list->icon(0).cacheKey(), GroupImageList(0).cacheKey());
    EXPECT_EQ(list->text(1), QString());
    EXPECT_EQ(Row(f, "Johanna")->text(1), ToQString("+49 172 2222222"));
    EXPECT_EQ(Row(f, "Johanna")->data(0, Qt::UserRole).toInt(), 2);

    form.BtnOK->click();  // nothing selected: stays open
    EXPECT_EQ(form.ModalResult(), mrNone);
    // The user sorted by name, descending (two clicks on the header), before choosing.
    form.LVNames->ColumnClick(0);
    // Two header clicks leave the names sorted descending, so row 0 is Johanna rather than Anna;
    // the selection goes by row in the order shown.
    form.LVNames->ColumnClick(0);
    form.LVNames->topLevelItem(0)->setSelected(true);  // Johanna
    form.BtnOK->click();
    return mrNone;
  });
  EXPECT_TRUE(Send("ann"));
  ASSERT_EQ(send.RecordCount(), 1);
  send.First();
  EXPECT_EQ(send.FieldByName("RECEIVER_NAME")->AsString(), "Johanna");
  // The stored number has its spaces removed: "+49 172 2222222" becomes "+491722222222".
  EXPECT_EQ(send.FieldByName("RECEIVER_NUMBER")->AsString(), "+491722222222");
}

TEST_F(FormSelectReceiverTest, ChoosingAListSendsToItsMembersAndCancelStopsSending) {
  TModalHooks::Expect("TFormSelectReceiver", [](TForm& f) {
    Row(f, "Annas Freunde")->setSelected(true);
    // A double click on a row accepts it like OK; the list's only member, id 1, makes Anna the
    // receiver written first.
    emit Form(f).LVNames->itemDoubleClicked(Row(f, "Annas Freunde"), 0);
    return mrNone;
  });
  EXPECT_TRUE(Send("ann"));
  send.First();
  EXPECT_EQ(send.FieldByName("RECEIVER_NAME")->AsString(), "Anna");

  TModalHooks::Expect("TFormSelectReceiver", [](TForm& f) {
    Form(f).BtnCancel->click();
    return mrNone;
  });
  // Cancel in the picker makes Send report failure.
  EXPECT_FALSE(Send("anna"));
}

}  // namespace
