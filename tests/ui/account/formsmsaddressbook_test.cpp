/*
 * Tests the address-book dialog used to pick SMS receivers: the rows it offers, the search as the
 * user types, multi- and single-select use, the empty page, and writing a choice into a receiver
 * field. AddPeople fills five contacts, one without a number, plus a list. Rows, Names and
 * Selected flatten the tree for comparison, and ReceiverNames renders the module's receivers.
 * Tests either open the dialog through TDialogReceiverPickers or construct it themselves to set
 * its options before ShowModal.
 */
#include "ui/account/formsmsaddressbook.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/data/addressbooktestsupport.h"
#include "platform/qtext.h"
#include "ui/account/formselectreceiver.h"
#include "ui/account/receiverlistview.h"
#include "ui/main/sortedlistview.h"

namespace {

using Lines = std::vector<std::string>;

class FormSMSAddressBookTest : public ::testing::Test, public TAddressBookFixture {
protected:
  void AddPeople() {
    Add(1, "C", "Anna", "+49 171 1111111");
    Add(2, "C", "Bernd", "");  // no mobile number: never offered
    Add(3, "C", "Meier", "+49 173 3333333");
    Add(4, "C", "meike", "+49 174 4444444");
    // Team is a list whose members are contacts 1 and 3.
    Add(5, "L", "Team", "", "1;3;");
    Add(6, "C", "Zmei", "+49 176 6666666");
  }
  static Lines Rows(QTreeWidget* list) {
    Lines rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      // Each row reads name|number|id, with |list appended for list rows.
      rows.push_back(FromQString(item->text(0)) + "|" + FromQString(item->text(1)) + "|" +
                     std::to_string(item->data(0, Qt::UserRole).toInt()) + (ReceiverOfRow(item).IsList ? "|list" : ""));
    }
    return rows;
  }
  static Lines Names(QTreeWidget* list) {
    Lines names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names.push_back(FromQString(list->topLevelItem(i)->text(0)));
    return names;
  }
  static Lines Selected(QTreeWidget* list) {
    Lines names;
    for (QTreeWidgetItem* item : list->selectedItems()) names.push_back(FromQString(item->text(0)));
    return names;
  }
  static TFormSMSAddressBook& Form(TForm& form) { return static_cast<TFormSMSAddressBook&>(form); }
  Lines ReceiverNames() const {
    Lines names;
    // List receivers get an L marker between id and name.
    for (const auto& r : Module->Receivers) names.push_back(std::to_string(r.Id) + (r.IsList ? " L " : " ") + r.Name);
    return names;
  }
};

TEST_F(FormSMSAddressBookTest, OffersReceiversAndSearchesAsTheUserTypes) {
  AddPeople();
  // Anna is already a receiver before the dialog opens.
  Module->AddReceiver({1, false, "Anna", "+49 171 1111111"});
  TModalHooks::Expect("TFormSMSAddressBook", [](TForm& f) {
    TFormSMSAddressBook& form = Form(f);
    EXPECT_EQ(form.Notebook1->currentWidget(), form.PageDefault);
    // Bernd, lacking a number, is left out, and the list row has an empty number.
    EXPECT_EQ(Rows(form.ListView1), (Lines{"Anna|+49 171 1111111|1", "Meier|+49 173 3333333|3",
                                           "meike|+49 174 4444444|4", "Team||5|list", "Zmei|+49 176 6666666|6"}));
    EXPECT_EQ(form.ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);

    struct Case {
      const char* typed;
      Lines selected;
    };
    // Matching ignores case ("MEIK" finds meike) and takes the first match in row order; a text
    // without a match, or an empty one, selects nothing.
    const Case cases[] = {{"mei", {"Meier"}}, {"MEIK", {"meike"}}, {"meix", {}}, {"", {}}, {"t", {"Team"}}};
    for (const Case& c : cases) {
      form.ENameSearch->setText(ToQString(c.typed));
      EXPECT_EQ(Selected(form.ListView1), c.selected) << c.typed;
    }

    // Nothing chosen: OK leaves the dialog open.
    form.ListView1->clearSelection();
    form.BtnOK->click();
    EXPECT_EQ(form.ModalResult(), mrNone);

    // Anna is a receiver already: only the other two are added, in list order.
    for (int row : {3, 0, 1}) form.ListView1->topLevelItem(row)->setSelected(true);
    form.BtnOK->click();
    return mrNone;
  });
  TDialogReceiverPickers pickers;
  EXPECT_EQ(pickers.SelectFromAddressBook(), mrOk);
  EXPECT_EQ(ReceiverNames(), (Lines{"1 Anna", "3 Meier", "5 L Team"}));
  // Meier, five letters, is longer than Anna and Team.
  EXPECT_EQ(Module->LongestReceiverName, "Meier");
}

TEST_F(FormSMSAddressBookTest, OneNameWithoutListsForTheOrganizer) {
  AddPeople();
  TFormSMSAddressBook form;
  // With these options the dialog lists the four contacts without the list, allows one selection
  // and adds nothing to the receivers.
  form.SingleSelect = true;
  form.ShowGroups = false;
  form.AddToReceiverList = false;
  TModalHooks::Expect("TFormSMSAddressBook", [](TForm& f) {
    TFormSMSAddressBook& form = Form(f);
    EXPECT_EQ(form.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(form.ListView1->selectionMode(), QAbstractItemView::SingleSelection);
    // A click on "Name" sorts ignoring case, a second one turns the order round; the search
    // takes the first match in the order shown.
    form.ListView1->ColumnClick(0);
    EXPECT_EQ(Names(form.ListView1), (Lines{"Anna", "Meier", "meike", "Zmei"}));
    // The second click makes the order descending, Zmei, meike, Meier, Anna, so "mei" then finds
    // meike first.
    form.ListView1->ColumnClick(0);
    form.ENameSearch->setText(ToQString("mei"));
    EXPECT_EQ(Selected(form.ListView1), Lines{"meike"});
    form.ENameSearch->setText(ToQString("zm"));
    // Double-clicking the selected row accepts it and fills SelectedName.
    emit form.ListView1->itemDoubleClicked(form.ListView1->selectedItems().front(), 0);
    return mrNone;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.SelectedName, "Zmei");
  EXPECT_TRUE(Module->Receivers.empty());
}

TEST_F(FormSMSAddressBookTest, AnEmptyAddressBookShowsTheEmptyPage) {
  TModalHooks::Expect("TFormSMSAddressBook", [](TForm& f) {
    TFormSMSAddressBook& form = Form(f);
    EXPECT_EQ(form.Notebook1->currentWidget(), form.PageEmpty);
    // With no entries at all the empty page is shown; closing it gives mrCancel.
    form.BtnClose->click();
    return mrNone;
  });
  TDialogReceiverPickers pickers;
  EXPECT_EQ(pickers.SelectFromAddressBook(), mrCancel);

  // Entries that are all skipped still show the list, empty.
  Add(2, "C", "Bernd", "");
  TModalHooks::Expect("TFormSMSAddressBook", [](TForm& f) {
    EXPECT_EQ(Form(f).Notebook1->currentWidget(), Form(f).PageDefault);
    EXPECT_EQ(Form(f).ListView1->topLevelItemCount(), 0);
    return mrCancel;
  });
  EXPECT_EQ(pickers.SelectFromAddressBook(), mrCancel);
}

TEST_F(FormSMSAddressBookTest, TheSendPagesButtonWritesTheChoiceIntoTheFields) {
  AddPeople();
  TDialogReceiverPickers pickers;
  Module->Pickers = &pickers;
  Field.SetText("0171 1111111");  // not a number without a home country: stays as typed
  TModalHooks::Expect("TFormSMSAddressBook", [](TForm& f) {
    Form(f).ENameSearch->setText(ToQString("team"));
    Form(f).BtnOK->click();
    return mrNone;
  });
  Module->SelectReceivers(Field);
  // The chosen list is appended after "; " to the text already typed.
  EXPECT_EQ(Field.Text(), "0171 1111111; Team");

  TModalHooks::Expect("TFormSMSAddressBook", [](TForm&) { return mrCancel; });
  Field.SetText("Zmei");
  Module->SelectReceivers(Field);
  // Cancel leaves the field as it was typed.
  EXPECT_EQ(Field.Text(), "Zmei");
}

}  // namespace
