/*
 * Lets the user choose where a contact or calendar import reads from (a folder or a single export
 * file) and which folders and categories it takes. ChooseSource is a replaceable callback, by
 * default a popup menu with file dialogs. BtnOKClick requires a source, checks that listed
 * categories are not blank, and stores the source in AppParam. RunOutlookImport shows this dialog
 * modally and, on OK, passes the choices to TFormOutlookProgress.
 */
#include "ui/account/formoutlookimportselector.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formoutlookprogress.h"

namespace {

constexpr int MsgEnterCategories = 11704;
constexpr int MsgTakeOverContacts = 52101;
constexpr int MsgTakeOverCalendar = 52102;

// A menu at the button offers a folder tree or one export file.
std::string DesktopSourceChooser(QPushButton* button, bool calendar, const std::string& current) {
  QMenu menu(button);
  QAction* folder = menu.addAction(ToQString("Ordner ausw\xE4hlen..."));
  QAction* file = menu.addAction(ToQString("Datei ausw\xE4hlen..."));
  // The menu opens just below the button. Dismissing it leaves chosen as null, so no dialog opens
  // and an empty path comes back.
  QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
  const QString start = ToQString(current);
  QString path;
  if (chosen == folder) {
    path = QFileDialog::getExistingDirectory(button->window(), ToQString("Ordner ausw\xE4hlen"), start);
  } else if (chosen == file) {
    const char* filter = calendar ? "iCalendar-Dateien (*.ics);;Alle Dateien (*)" : "vCard-Dateien (*.vcf);;Alle Dateien (*)";
    path = QFileDialog::getOpenFileName(button->window(), ToQString("Datei ausw\xE4hlen"), start, ToQString(filter));
  }
  // An empty result (the menu or file dialog was cancelled) makes BtnSourceClick keep the current
  // source.
  return FromQString(path);
}

}  // namespace

TFormOutlookImportSelector::TFormOutlookImportSelector(QWidget* owner, bool calendar)
    : TForm("TFormOutlookImportSelector", owner), Calendar(calendar) {
  setMinimumWidth(460);
  auto* layout = new QVBoxLayout(this);
  Label1 = NewTextLabel(this, "Ihre Kontakt- und Kalenderdaten k\xF6nnen in verschiedenen Unterordnern abgelegt und "
                              "verschiedenen Kategorien zugeordnet sein.");
  layout->addWidget(Label1);

  LSourceCaption = NewBoldLabel(this, calendar ? "Kalenderdateien" : "Kontaktdateien");
  layout->addWidget(LSourceCaption);
  auto* source = new QHBoxLayout;
  LSource = new TLabel(this);
  LSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
  BtnSource = NewButton(this, "Ausw\xE4hlen...");
  // Enter is OK, wherever the focus stands.
  BtnSource->setAutoDefault(false);
  source->addWidget(LSource, 1);
  source->addWidget(BtnSource);
  layout->addLayout(source);

  Label2 = NewBoldLabel(this, "Ordner");
  RBAllFolders = new QRadioButton(ToQString("Alle Ordner importieren"), this);
  RBSelectedFolders = new QRadioButton(ToQString("Bei jedem Ordner fragen, ob er importiert werden soll"), this);
  RBAllFolders->setChecked(true);
  // Auto-exclusive radio buttons group by parent, so this container keeps the folder pair
  // independent of the three category buttons.
  auto* folders = new QWidget(this);  // its own group of radio buttons
  auto* folderLayout = new QVBoxLayout(folders);
  folderLayout->setContentsMargins(0, 0, 0, 0);
  RBAllFolders->setParent(folders);
  RBSelectedFolders->setParent(folders);
  folderLayout->addWidget(RBAllFolders);
  folderLayout->addWidget(RBSelectedFolders);
  layout->addWidget(Label2);
  layout->addWidget(folders);

  Label3 = NewBoldLabel(this, "Kategorien");
  auto* categories = new QWidget(this);
  auto* categoryLayout = new QVBoxLayout(categories);
  categoryLayout->setContentsMargins(0, 0, 0, 0);
  RBAllCategories = new QRadioButton(ToQString("Alle Kategorien importieren"), categories);
  RBAskForCategories = new QRadioButton(ToQString("Bei jeder Kategorie fragen, ob sie importiert werden soll"), categories);
  RBSelectedCategories = new QRadioButton(ToQString("Nur die folgenden Kategorien importieren:"), categories);
  RBAllCategories->setChecked(true);
  MCategories = new QPlainTextEdit(this);
  MCategories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MCategories->setMaximumHeight(90);
  for (QRadioButton* b : {RBAllCategories, RBAskForCategories, RBSelectedCategories}) {
    categoryLayout->addWidget(b);
    ConnectClick(b, [this] { RBCategoriesClick(); });
  }
  layout->addWidget(Label3);
  layout->addWidget(categories);
  layout->addWidget(MCategories);

  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  ConnectClick(BtnSource, [this] { BtnSourceClick(); });
  ConnectClick(BtnOK, [this] { BtnOKClick(); });
  ConnectClick(BtnCancel, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };

  // Calls go through this member, so a test can replace the menu and dialogs without a desktop.
  ChooseSource = [this](bool forCalendar, const std::string& current) {
    return DesktopSourceChooser(BtnSource, forCalendar, current);
  };
  // The last source stored for this kind of import is the starting value, and BtnOKClick writes it
  // back.
  if (AppParam) Source = calendar ? AppParam->sImportCalendarSource : AppParam->sImportContactsSource;
  ShowSource();
}

void TFormOutlookImportSelector::FormShow() {
  setWindowTitle(ToQString(LoadStr(Calendar ? MsgTakeOverCalendar : MsgTakeOverContacts)));
}

void TFormOutlookImportSelector::ShowSource() {
  const QString text = ToQString(Source.empty() ? std::string("Keine Quelle ausgew\xE4hlt") : Source);
  // A long path keeps its start and its name; the whole one is the tip.
  LSource->setText(LSource->fontMetrics().elidedText(text, Qt::ElideMiddle, 340));
  LSource->setToolTip(PlainToolTip(text));
}

void TFormOutlookImportSelector::BtnSourceClick() {
  const std::string chosen = ChooseSource ? ChooseSource(Calendar, Source) : std::string();
  if (chosen.empty()) return;
  Source = chosen;
  ShowSource();
}

// The category list can be edited only while "only these categories" is selected.
void TFormOutlookImportSelector::RBCategoriesClick() { MCategories->setEnabled(RBSelectedCategories->isChecked()); }

void TFormOutlookImportSelector::BtnOKClick() {
  // Without a source the import could not read anything: ask for one first.
  if (Source.empty()) BtnSourceClick();
  // A second check is needed because the user may cancel the chooser that BtnSourceClick opened.
  if (Source.empty()) return;
  if (RBSelectedCategories->isChecked() && MCategories->toPlainText().trimmed().isEmpty()) {
    MsgBox->Error(MsgEnterCategories);
    return;
  }
  // The result is set before saving, so a failed save is only reported and does not stop the
  // import.
  SetModalResult(mrOk);
  if (!AppParam) return;
  (Calendar ? AppParam->sImportCalendarSource : AppParam->sImportContactsSource) = Source;
  // The import runs from the chosen source whether or not the settings file takes it.
  SaveSettingsOrReport(Calendar ? "die Quelle der Kalenderdateien" : "die Quelle der Kontaktdateien");
}

bool RunOutlookImport(bool calendar) {
  TFormOutlookImportSelector options(nullptr, calendar);
  if (options.ShowModal() != mrOk) return false;
  const bool allFolders = options.RBAllFolders->isChecked();
  // The buttons are exclusive, so the last branch means "only the listed categories".
  const int categoryMode = options.RBAllCategories->isChecked()      ? CategoriesAll
                           : options.RBAskForCategories->isChecked() ? CategoriesAsk
                                                                     : CategoriesListed;
  TFormOutlookProgress progress(nullptr, calendar, allFolders, categoryMode,
                                FromQString(options.MCategories->toPlainText()));
  // True only when the progress dialog ends with OK; declining the options also returns false.
  return progress.ShowModal() == mrOk;
}
