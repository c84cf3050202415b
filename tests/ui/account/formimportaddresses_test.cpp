// The text-file import: loading, delimiter and qualifier choice, the column lists, and the rows
// handed to the contact take-over dialog under both name orders.
#include "ui/account/formimportaddresses.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "foundation/messagetable.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/ui/account/importfixture.h"
#include "ui/account/formselectcontacts.h"
#include "ui/main/sortedlistview.h"

namespace {

class FormImportAddressesTest : public ImportFixture {
protected:
  void Load(const std::string& name, const std::string& bytes) {
    WriteTestFile(dir / name, bytes);
    dialog.OD1 = [this, name](std::string& fileName) {
      fileName = dir / name;
      return true;
    };
    dialog.BtnLoad->click();
  }
  std::vector<std::vector<std::string>> Preview() const {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < dialog.LVList->topLevelItemCount(); ++i) {
      rows.emplace_back();
      for (int c = 0; c < dialog.LVList->columnCount(); ++c)
        rows.back().push_back(TSortedListView::Text(dialog.LVList->topLevelItem(i), c));
    }
    return rows;
  }
  // The take-over dialog's left rows (caption and visible columns) under both name orders.
  static void ExpectTakeOver(std::vector<std::string>& lastFirst, std::vector<std::string>& firstLast, bool add) {
    TModalHooks::Expect("TFormSelectContacts", [&lastFirst, &firstLast, add](TForm& f) {
      auto& d = static_cast<TFormSelectContacts&>(f);
      const auto rows = [&d] {
        std::vector<std::string> r;
        for (int i = 0; i < d.LVAddressBook->topLevelItemCount(); ++i) {
          std::string row;
          for (int c = 0; c < 6; ++c) row += (c ? "|" : "") + TSortedListView::Text(d.LVAddressBook->topLevelItem(i), c);
          r.push_back(row);
        }
        return r;
      };
      const std::vector<std::string> filled = rows();
      d.RBFirstNameLastName->click();
      firstLast = rows();
      d.RBLastNameFirstName->click();
      lastFirst = rows();
      lastFirst.insert(lastFirst.begin(), filled[0]);
      if (add) {
        d.BtnSelectAll->click();
        d.BtnAdd->click();
      } else {
        d.BtnClose->click();
      }
      return mrNone;
    });
  }

  TFormImportAddresses dialog;
};

TEST_F(FormImportAddressesTest, Utf8FileWithoutFinalLineBreakAndQuotedFieldsIntoTheAddressBook) {
  // Name; first name; phone "with; semicolon"; cell; birthday, in UTF-8, the last line unended.
  Load("adressen.csv",
       "Name;Vorname;Telefon;Handy;Geburtstag\r\n"
       "M\xC3\xBCller;J\xC3\xBCrgen;\"030; 1234\";0171 1;17.05.1970\r\n"
       ";\r\n"
       "Schulz;Eva;;0172 2;kein Datum");
  EXPECT_EQ(FromQString(dialog.LFileName->text()), dir / "adressen.csv");
  EXPECT_EQ(dialog.CBTBZ->currentIndex(), 1);
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{
                           {"Name", "Vorname", "Telefon", "Handy", "Geburtstag"},
                           {"M\xFCller", "J\xFCrgen", "030; 1234", "0171 1", "17.05.1970"},
                           {"", "", "", "", ""},
                           {"Schulz", "Eva", "", "0172 2", "kein Datum"},
                       }));
  EXPECT_EQ(FromQString(dialog.LVList->headerItem()->text(4)), "Spalte 5");
  ASSERT_EQ(dialog.CBGeb->count(), 5);
  EXPECT_EQ(FromQString(dialog.CBGeb->itemText(4)), "Spalte 5");

  dialog.CBNam->setCurrentIndex(0);
  dialog.CBVor->setCurrentIndex(1);
  dialog.CBTelP->setCurrentIndex(2);
  dialog.CBHan->setCurrentIndex(3);
  dialog.CBGeb->setCurrentIndex(4);
  std::vector<std::string> lastFirst, firstLast;
  ExpectTakeOver(lastFirst, firstLast, true);
  TestDialogs().Expect(IDOK, "Ein Kontakt wurde nicht \xFC" "bernommen, weil er weder einen Namen noch eine E-Mail");
  dialog.BtnNextClick();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  // Filled as "name first name"; the name orders read the two columns right.
  EXPECT_EQ(lastFirst, (std::vector<std::string>{
                           "Name Vorname||Telefon||Handy|Geburtstag",
                           "Name, Vorname||Telefon||Handy|Geburtstag",
                           "M\xFCller, J\xFCrgen||030; 1234||0171 1|17.05.1970",
                           "|||||",
                           "Schulz, Eva||||0172 2|kein Datum",
                       }));
  EXPECT_EQ(firstLast[1], "J\xFCrgen M\xFCller||030; 1234||0171 1|17.05.1970");
  // The row without a name is not written (the user was told); an unreadable birthday leaves none.
  EXPECT_EQ(Book(), (std::vector<std::string>{"C|M\xFCller, J\xFCrgen|0171 1|17.5.1970|", "C|Name, Vorname|Handy||",
                                              "C|Schulz, Eva|0172 2||"}));
}

TEST_F(FormImportAddressesTest, ASpreadsheetsUnicodeTextWithTabsIntoTheAddressBook) {
  Load("adressen.txt", ReadTestFile(Committed("adressen-unicode.txt")));
  dialog.RBTab->click();
  // No NULs, no mark in the first field, no extra row; a letter without a 1252 byte shows as "?".
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{
                           {"Name", "Vorname", "E-Mail", "Handy", "Geburtstag"},
                           {"M\xFCller", "J\xFCrgen", "juergen.mueller@example.org", "0171 2345678", "12.04.1975"},
                           {"Wi?niewski", "?ukasz", "", "0160 9876543", "03.11.1988"},
                           {"Stra\xDF" "er", "Zo\xEB", "zoe@example.org", "", ""},
                       }));
  dialog.CBNam->setCurrentIndex(0);
  dialog.CBVor->setCurrentIndex(1);
  dialog.CBEma->setCurrentIndex(2);
  dialog.CBHan->setCurrentIndex(3);
  dialog.CBGeb->setCurrentIndex(4);
  std::vector<std::string> lastFirst, firstLast;
  ExpectTakeOver(lastFirst, firstLast, true);
  dialog.BtnNextClick();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(Book(), (std::vector<std::string>{"C|M\xFCller, J\xFCrgen|0171 2345678|12.4.1975|", "C|Name, Vorname|Handy||",
                                              "C|Stra\xDF" "er, Zo\xEB|||", "C|Wi?niewski, ?ukasz|0160 9876543|3.11.1988|"}));
}

TEST_F(FormImportAddressesTest, DelimiterQualifierAndColumnChoices) {
  Load("a.txt", "\"Meier; Hans\";0171\r\nSchulz;Eva\r\n");
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{{"Meier; Hans", "0171"}, {"Schulz", "Eva"}}));
  dialog.CBTBZ->setCurrentIndex(0);  // "keine"
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{{"\"Meier", " Hans\"", "0171"}, {"Schulz", "Eva", ""}}));

  // Column 2 for the name, then for the e-mail: refused, the e-mail stays empty.
  dialog.CBNam->setCurrentIndex(1);
  TestDialogs().Expect(IDOK, LoadStr(11853));
  dialog.CBEma->setCurrentIndex(1);
  EXPECT_EQ(dialog.CBEma->currentIndex(), -1);
  EXPECT_EQ(dialog.CBNam->currentIndex(), 1);

  // Another delimiter typed; emptied, it is the tab with its button.
  dialog.EAnd->setText("v");
  EXPECT_TRUE(dialog.RBAnd->isChecked());
  EXPECT_EQ(Preview()[1], (std::vector<std::string>{"Schulz;E", "a"}));
  dialog.EAnd->setText("");
  EXPECT_TRUE(dialog.RBTab->isChecked());
  EXPECT_EQ(dialog.Delimiter, '\t');
  dialog.RBKom->click();
  EXPECT_EQ(dialog.Delimiter, ',');

  // A new file brings back ';' (its button too) and the double quote.
  Load("b.txt", "x;\"y;z\"");
  EXPECT_TRUE(dialog.RBSem->isChecked());
  EXPECT_EQ(dialog.CBTBZ->currentIndex(), 1);
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{{"x", "y;z"}}));

  // Unreadable, empty and oversized files leave the preview as it was.
  TestDialogs().Expect(IDOK, LoadStr(11851));
  dialog.OD1 = [this](std::string& fileName) {
    fileName = dir / "fehlt.csv";
    return true;
  };
  dialog.BtnLoad->click();
  TestDialogs().Expect(IDOK, LoadStr(11852));
  Load("leer.csv", "");
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{{"x", "y;z"}}));
  // A file larger than any address list is refused before it is read (a sparse one here).
  WriteTestFile(dir / "gross.csv", "a;b\n");
  std::filesystem::resize_file(dir / "gross.csv", 33 * 1024 * 1024);
  TestDialogs().Expect(IDOK, "zu gro\xDF");
  dialog.OD1 = [this](std::string& fileName) {
    fileName = dir / "gross.csv";
    return true;
  };
  dialog.BtnLoad->click();
  EXPECT_EQ(Preview(), (std::vector<std::vector<std::string>>{{"x", "y;z"}}));

  // The take-over dialog closed without taking over: this dialog stays open.
  std::vector<std::string> lastFirst, firstLast;
  ExpectTakeOver(lastFirst, firstLast, false);
  dialog.BtnNextClick();
  EXPECT_EQ(dialog.ModalResult(), mrNone);
  EXPECT_TRUE(Book().empty());
}

}  // namespace
