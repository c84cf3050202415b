/*
 * Builds the receiver picker as two stacked pages: one with a search field, the list and
 * OK/Cancel, and one with explanatory text and a single close button for an empty address book.
 * FormShow rebuilds the list from the address book table each time the dialog opens and picks the
 * page. Typing in the search field selects the first row whose name starts with the typed text. OK
 * gathers the selected rows and either adds each one as a receiver or keeps the first name, then
 * closes with mrOk. SingleSelect, ShowGroups and AddToReceiverList are read only in FormShow and
 * BtnOKClick, so the caller sets them before the dialog is shown.
 */
#include "ui/account/formsmsaddressbook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/receiverlistview.h"
#include "ui/main/sortedlistview.h"

namespace {

// A centred, word-wrapped label for the explanatory paragraphs of the empty page.
QLabel* CentredText(const std::string& text, QWidget* parent) {
  auto* label = new TLabel(ToQString(text), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TFormSMSAddressBook::TFormSMSAddressBook(QWidget* owner) : TForm("TFormSMSAddressBook", owner) {
  setWindowTitle(ToQString("Empf\xE4nger ausw\xE4hlen"));
  resize(340, 400);
  Sizeable = true;
  CentredOnScreen = true;

  auto* layout = new QVBoxLayout(this);
  Notebook1 = new QStackedWidget(this);
  layout->addWidget(Notebook1);

  PageDefault = new QWidget(Notebook1);
  auto* page = new QVBoxLayout(PageDefault);
  page->addWidget(new TLabel(ToQString("Namen eingeben oder aus Liste ausw\xE4hlen:"), PageDefault));
  ENameSearch = new QLineEdit(PageDefault);
  ENameSearch->setMaxLength(100);
  page->addWidget(ENameSearch);
  ListView1 = new TSortedListView(PageDefault);
  SetUpReceiverListView(ListView1);
  page->addWidget(ListView1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  BtnOK = new QPushButton(ToQString("OK"), PageDefault);
  BtnOK->setDefault(true);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), PageDefault);
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  page->addLayout(buttons);
  Notebook1->addWidget(PageDefault);

  PageEmpty = new QWidget(Notebook1);
  auto* empty = new QVBoxLayout(PageEmpty);
  empty->addStretch();
  empty->addWidget(CentredText("An dieser Stelle k\xF6nnen Sie einen Eintrag aus Ihrem Adressbuch ausw\xE4hlen.  "
                               "Leider ist Ihr Adressbuch noch leer!",
                               PageEmpty));
  empty->addWidget(CentredText("Um eine SMS, ein Logo, eine Bildmitteilung oder einen Klingelton zu versenden, "
                               "geben Sie die Handynummer des Empf\xE4ngers einfach in das Feld neben der "
                               "Schaltfl\xE4" "che \"An\" ein.",
                               PageEmpty));
  empty->addWidget(CentredText("Ihr Adressbuch f\xFCllen Sie unter \"Organisation/Adressbuch\".", PageEmpty));
  empty->addStretch();
  BtnClose = new QPushButton(ToQString("Schlie\xDF" "en"), PageEmpty);
  BtnClose->setDefault(true);
  auto* closeRow = new QHBoxLayout();
  closeRow->addStretch();
  closeRow->addWidget(BtnClose);
  closeRow->addStretch();
  empty->addLayout(closeRow);
  Notebook1->addWidget(PageEmpty);

  // A double-click on a row acts as OK. Cancel and Close both end the dialog with mrCancel and
  // change nothing.
  OnSignal(ENameSearch, &QLineEdit::textChanged, this, [this] { ENameSearchChange(); });
  OnSignal(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

void TFormSMSAddressBook::FormShow() {
  // The list is cleared and refilled on every show, so changes made to the address book between
  // two openings appear.
  ListView1->clear();
  bool anyRecord = false;
  if (DataModuleAddresses && DataModuleAddresses->CDSAddressBook.Active()) {
    TClientDataSet& t = DataModuleAddresses->CDSAddressBook;
    TField* id = t.FieldByName("ADDRESS_BOOK_ID");
    TField* type = t.FieldByName("TYPE");
    TField* name = t.FieldByName("NAME");
    TField* cell = t.FieldByName("CELL_PHONE");
    // Walking to Eof moves the table's current record. The bookmark lets the loop put the record
    // back afterwards, but only if the bookmark is still valid.
    const TBookmark mark = t.GetBookmark();
    // anyRecord means the table holds any record at all, not that a row was added. A book holding
    // only lists, with ShowGroups off, still gets the default page with an empty list.
    anyRecord = !t.IsEmpty();
    for (t.First(); !t.Eof(); t.Next()) {
      const bool isList = type->AsString() == "L";
      // Distribution lists (TYPE "L") are skipped when ShowGroups is off. Contacts are skipped
      // when their mobile number is empty.
      if (isList ? !ShowGroups : cell->AsString().empty()) continue;
      AddReceiverRow(ListView1, {id->AsInteger(), isList, name->AsString(), cell->AsString()});
    }
    if (!mark.IsEmpty() && t.BookmarkValid(mark)) t.GotoBookmark(mark);
  }
  if (anyRecord) {
    Notebook1->setCurrentWidget(PageDefault);
    BtnOK->setDefault(true);
    ENameSearch->setFocus();
  } else {
    Notebook1->setCurrentWidget(PageEmpty);
    BtnClose->setDefault(true);
  }
  // With SingleSelect off, extended selection lets several rows be chosen, and BtnOKClick then
  // handles every selected row.
  ListView1->setSelectionMode(SingleSelect ? QAbstractItemView::SingleSelection
                                           : QAbstractItemView::ExtendedSelection);
}

void TFormSMSAddressBook::ENameSearchChange() {
  // Both sides are lowered with LowerCase1252, so the match ignores case. For example, typing "an"
  // selects the first row in list order whose name begins with "an", "An" or "AN". An empty field
  // or an empty list only clears the selection.
  const std::string text = LowerCase1252(FromQString(ENameSearch->text()));
  const int count = ListView1->topLevelItemCount();
  if (text.empty() || count == 0) {
    ListView1->clearSelection();
    return;
  }
  // The last row first, so that the found row ends up at the top of the view.
  ListView1->scrollToItem(ListView1->topLevelItem(count - 1));
  ListView1->clearSelection();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    // compare(0, text.size(), text) tests the name's first text.size() characters. A name shorter
    // than the text never matches: "Al" does not match the text "alex". When no row matches, the
    // selection stays cleared.
    if (LowerCase1252(FromQString(item->text(0))).compare(0, text.size(), text) != 0) continue;
    // Without touching the search field's focus: the user goes on typing.
    ListView1->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    ListView1->scrollToItem(item);
    return;
  }
}

void TFormSMSAddressBook::BtnOKClick() {
  // Selected rows are collected in list order. With none selected, OK does nothing and the dialog
  // stays open.
  std::vector<QTreeWidgetItem*> chosen;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    if (ListView1->topLevelItem(i)->isSelected()) chosen.push_back(ListView1->topLevelItem(i));
  if (chosen.empty()) return;

  // In name mode only the first selected row's caption is kept. In add mode each row becomes a
  // receiver through ReceiverOfRow. If DataModuleAddresses is null, nothing is added, yet the
  // dialog still closes with mrOk.
  if (!AddToReceiverList) {
    SelectedName = FromQString(chosen.front()->text(0));
  } else if (DataModuleAddresses) {
    for (QTreeWidgetItem* item : chosen) DataModuleAddresses->AddReceiver(ReceiverOfRow(item));
  }
  SetModalResult(mrOk);
}
