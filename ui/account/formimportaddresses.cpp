/*
 * Imports addresses from a delimited text file in three steps. The user picks a file, which is
 * read whole and converted. Changing the delimiter or the text qualifier calls Parse, which splits
 * the text again into preview rows. Parse also refills the seven column lists with one entry per
 * column found and clears their choices. CheckColumn stops one column from being assigned twice.
 * The parsing_ flag silences the combo-box signals while Parse rebuilds them. Next hands the
 * chosen column indexes and the preview to the contact selection dialog.
 */
#include "ui/account/formimportaddresses.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "platform/atomicfile.h"
#include "platform/cp1252.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formselectcontacts.h"
#include "ui/account/importtextparser.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int MsgCannotRead = 11851;
constexpr int MsgNoData = 11852;
constexpr int MsgColumnTaken = 11853;
constexpr int MsgFileTooLarge = 11854;
// The file is held whole and every row is listed: a larger one is not an address list.
constexpr std::uintmax_t MaxImportFileBytes = 32 * 1024 * 1024;
constexpr int MsgColumn = 52451;

// Returns false when the dialog is cancelled. OD1 calls it by default and can be replaced by
// another open dialog.
bool DesktopOpenDialog(QWidget* parent, std::string& fileName) {
  const QString chosen = QFileDialog::getOpenFileName(
      parent, ToQString("Datei ausw\xE4hlen"), QString(),
      ToQString("Alle Textdateien (*.txt *.asc *.csv *.tab);;Textdatei (*.txt);;Ascii - Datei (*.asc);;"
                "CSV - Datei (*.csv);;TAB - Datei (*.tab);;Alle Dateien (*)"));
  if (chosen.isEmpty()) return false;
  fileName = FromQString(chosen);
  return true;
}

}  // namespace

TFormImportAddresses::TFormImportAddresses(QWidget* owner) : TForm("TFormImportAddresses", owner) {
  setWindowTitle(ToQString("Adressen importieren"));
  resize(640, 720);
  Sizeable = true;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewBoldLabel(this, "Importieren von Adressen:"));
  layout->addWidget(NewTextLabel(this, "\xDC" "ber dieses Formular k\xF6nnen Sie aus einer formatierten Textdatei "
                                      "Adressen in Ihr Adressbuch importieren.  Die Textdatei kann von einem "
                                      "beliebigen Programm wie z. B. Excel oder Access erstellt werden."));

  layout->addWidget(NewBoldLabel(this, "Schritt 1:  Datei ausw\xE4hlen"));
  auto* load = new QHBoxLayout;
  BtnLoad = NewButton(this, "Datei ausw\xE4hlen");
  LFileName = new TLabel(ToQString("Keine Datei ausgew\xE4hlt"), this);
  load->addWidget(BtnLoad);
  load->addWidget(LFileName, 1);
  layout->addLayout(load);
  layout->addWidget(NewTextLabel(this, "Speichern oder exportieren Sie Ihre Tabelle in dem entsprechenden Programm als "
                                      "Text (*.txt, *.csv, *.asc oder *.tab) und geben Sie unten das Format an."));

  layout->addWidget(NewBoldLabel(this, "Schritt 2:  Trennzeichen und Textbegrenzungszeichen ausw\xE4hlen"));
  layout->addWidget(NewTextLabel(this, "Welches Trennzeichen unterteilt Ihre Felder? W\xE4hlen Sie das passende "
                                      "Trennzeichen aus, und beobachten Sie unten in der Vorschau, wie sich Ihre "
                                      "Tabelle dadurch \xE4ndert."));
  PanelFrom = new QWidget(this);
  auto* delimiters = new QHBoxLayout(PanelFrom);
  delimiters->setContentsMargins(0, 0, 0, 0);
  RBTab = new QRadioButton(ToQString("Tab"), PanelFrom);
  RBSem = new QRadioButton(ToQString("Semikolon"), PanelFrom);
  RBKom = new QRadioButton(ToQString("Komma"), PanelFrom);
  RBLee = new QRadioButton(ToQString("Leerzeichen"), PanelFrom);
  RBAnd = new QRadioButton(ToQString("Anderes:"), PanelFrom);
  EAnd = new QLineEdit(PanelFrom);
  EAnd->setMaxLength(1);
  EAnd->setFixedWidth(28);
  RBSem->setChecked(true);
  // Each fixed button stores its delimiter as an int in the "delimiter" property, for example 59
  // for ';' and 9 for tab; RBDelimiterClick reads it back.
  const std::pair<QRadioButton*, char> fixed[] = {{RBTab, '\t'}, {RBSem, ';'}, {RBKom, ','}, {RBLee, ' '}};
  for (const auto& [button, tag] : fixed) {
    button->setProperty("delimiter", static_cast<int>(tag));
    delimiters->addWidget(button);
    ConnectClick(button, [this, b = button] { RBDelimiterClick(b); });
  }
  delimiters->addWidget(RBAnd);
  delimiters->addWidget(EAnd);
  delimiters->addStretch();
  layout->addWidget(PanelFrom);
  auto* qualifier = new QHBoxLayout;
  qualifier->addWidget(new TLabel(ToQString("Textbegrenzungszeichen:"), this));
  CBTBZ = new QComboBox(this);
  // Index 0 means no qualifier; for indexes 1 and 2, Parse takes the first character of the item
  // text as the qualifier.
  CBTBZ->addItems({ToQString("keine"), "\"", "'"});
  qualifier->addWidget(CBTBZ);
  qualifier->addStretch();
  layout->addLayout(qualifier);

  layout->addWidget(NewBoldLabel(this, "Vorschau:"));
  LVList = new TSortedListView(this);
  LVList->setRootIsDecorated(false);
  LVList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LVList->setSelectionBehavior(QAbstractItemView::SelectRows);
  LVList->setColumnCount(0);
  LVList->setMinimumHeight(150);
  layout->addWidget(LVList, 1);

  layout->addWidget(NewBoldLabel(this, "Schritt 3:  Spalten ausw\xE4hlen"));
  layout->addWidget(NewTextLabel(this, "Welche Felder wollen Sie \xFC" "bernehmen?  W\xE4hlen Sie die entsprechenden "
                                      "Felder, die Sie in Ihr Adressbuch \xFC" "bernehmen wollen.  Falls eine Spalte "
                                      "nicht vorhanden ist, lassen Sie diese einfach leer."));
  auto* columns = new QGridLayout;
  const char* captions[] = {"Name:", "Vorname:", "E-Mail", "Tel. Privat", "Tel. B\xFCro", "Handy", "Geburtstag"};
  QComboBox** lists[] = {&CBNam, &CBVor, &CBEma, &CBTelP, &CBTelB, &CBHan, &CBGeb};
  // Label and list go to row i % 4 and column pair (i / 4) * 2. For example i = 5 ("Handy") lands
  // in row 1, columns 2 and 3, so the first four fields fill the left pair.
  for (int i = 0; i < 7; ++i) {
    *lists[i] = new QComboBox(this);
    (*lists[i])->setMaxVisibleItems(10);
    (*lists[i])->setMinimumWidth(120);
    columns->addWidget(new TLabel(ToQString(captions[i]), this), i % 4, (i / 4) * 2);
    columns->addWidget(*lists[i], i % 4, (i / 4) * 2 + 1);
    // This signal also fires while Parse clears and refills the lists; CheckColumn ignores those
    // calls through parsing_.
    OnSignal(*lists[i], &QComboBox::currentIndexChanged, this, [this, list = *lists[i]] { CheckColumn(list); });
  }
  layout->addLayout(columns);

  BtnNext = NewButton(this, "Weiter >");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnNext, BtnCancel});
  ConnectClick(BtnLoad, [this] { BtnLoadClick(); });
  ConnectClick(RBAnd, [this] { RBAndClick(); });
  OnSignal(EAnd, &QLineEdit::textChanged, this, [this] { EAndChange(); });
  OnSignal(CBTBZ, &QComboBox::currentIndexChanged, this, [this] { CBTBZChange(); });
  ConnectClick(BtnNext, [this] { BtnNextClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  OD1 = [this](std::string& fileName) { return DesktopOpenDialog(this, fileName); };
}

// The order is the order of the map that BtnNextClick builds, so reordering it changes which field
// reads which column.
std::array<QComboBox*, 7> TFormImportAddresses::ColumnLists() const {
  return {CBNam, CBVor, CBEma, CBTelP, CBTelB, CBHan, CBGeb};
}

void TFormImportAddresses::BtnLoadClick() {
  std::string fileName;
  if (!OD1 || !OD1(fileName)) return;
  std::error_code error;
  // If the size cannot be read, the limit is not checked here and the read itself decides.
  const std::uintmax_t size = std::filesystem::file_size(Cp1252ToUtf8(fileName), error);
  if (!error && size > MaxImportFileBytes) return MsgBox->Error(MsgFileTooLarge);
  std::string bytes;
  if (!ReadWholeFile(Cp1252ToUtf8(fileName), bytes)) return MsgBox->Error(MsgCannotRead);
  // A file that cannot be read, or an empty one, leaves the previous file text and preview
  // untouched.
  if (bytes.empty()) return MsgBox->Error(MsgNoData);
  FileText = ImportTextFromFile(bytes);
  LFileName->setText(ToQString(fileName));
  // Every load starts again from the semicolon, whatever was chosen for the previous file.
  Delimiter = ';';
  // The delimiter shown must be the one in force.
  RBSem->setChecked(true);
  parsing_ = true;  // one parse below, not one per change
  // Index 1 is the double quote, the default qualifier for a new file.
  CBTBZ->setCurrentIndex(1);
  parsing_ = false;
  Parse();
}

void TFormImportAddresses::RBDelimiterClick(QRadioButton* button) {
  // The stored int is turned back into the delimiter character.
  Delimiter = static_cast<char>(button->property("delimiter").toInt());
  Parse();
}

void TFormImportAddresses::EAndChange() {
  RBAnd->setChecked(true);
  const std::string typed = FromQString(EAnd->text());
  // EAnd holds at most one character. An empty field falls back to tab and checks the tab button,
  // so the button shown matches the delimiter used.
  if (!typed.empty()) {
    Delimiter = typed[0];
  } else {
    Delimiter = '\t';
    RBTab->setChecked(true);
  }
  Parse();
}

void TFormImportAddresses::RBAndClick() {
  // Clicking "Anderes:" with an empty field changes nothing; the previous delimiter stays in
  // force.
  if (!EAnd->text().isEmpty()) EAndChange();
}

void TFormImportAddresses::CBTBZChange() {
  if (!parsing_) Parse();
}

void TFormImportAddresses::Parse() {
  const int qualifierIndex = CBTBZ->currentIndex();
  // '\0' tells ParseImportText that there is no qualifier; index -1 occurs only if the combo box
  // is empty.
  const char qualifier = qualifierIndex <= 0 ? '\0' : FromQString(CBTBZ->currentText())[0];
  // The flag stays set through the rebuild, so the clears and refills below never reach
  // CheckColumn.
  parsing_ = true;
  LVList->clear();
  LVList->setColumnCount(0);
  for (QComboBox* list : ColumnLists()) {
    list->clear();
    list->setCurrentIndex(-1);
  }
  const TImportRows rows = ParseImportText(FileText, Delimiter, qualifier);
  std::size_t columns = 0;
  // The column count is that of the widest row. For example, rows of 3 and 5 fields give 5
  // columns, "Spalte 1" to "Spalte 5".
  for (const auto& row : rows) columns = std::max(columns, row.size());
  std::vector<std::string> captions;
  for (std::size_t i = 0; i < columns; ++i) captions.push_back("Spalte " + std::to_string(i + 1));
  LVList->SetColumns(captions);
  for (std::size_t i = 0; i < columns; ++i) LVList->setColumnWidth(static_cast<int>(i), 70);
  for (const auto& row : rows) LVList->AddItem(row);
  for (QComboBox* list : ColumnLists()) {
    // Item n - 1 names column n, so a list's current index is the zero-based column that
    // BtnNextClick passes on.
    for (std::size_t n = 1; n <= columns; ++n) list->addItem(ToQString(LoadStr(MsgColumn) + " " + std::to_string(n)));
    // Every new parse clears the assignments, so changing the delimiter or qualifier loses the
    // columns chosen before.
    list->setCurrentIndex(-1);
  }
  parsing_ = false;
}

void TFormImportAddresses::CheckColumn(QComboBox* changed) {
  // A cleared list (-1) never conflicts with another list.
  if (parsing_ || changed->currentIndex() < 0) return;
  for (QComboBox* other : ColumnLists()) {
    if (other == changed || other->currentIndex() != changed->currentIndex()) continue;
    MsgBox->Error(MsgColumnTaken);
    // Resetting the list fires the signal again with -1, which returns at the guard above.
    changed->setCurrentIndex(-1);
    return;
  }
}

void TFormImportAddresses::BtnNextClick() {
  std::array<int, 7> map{};
  const std::array<QComboBox*, 7> lists = ColumnLists();
  // Lists left unassigned put -1 in the map.
  for (std::size_t i = 0; i < lists.size(); ++i) map[i] = lists[i]->currentIndex();
  TFormSelectContacts select;
  select.FillFromColumns(LVList, map);
  // The import closes with OK only if the selection dialog does; otherwise it stays open for
  // another attempt.
  if (select.ShowModal() == mrOk) SetModalResult(mrOk);
}
