/*
 * Builds the "Auto Ordner" dialog as one vertical column: three word-wrapped explanation labels,
 * the checkbox for dissolving the existing folder structure, two radio buttons for the base folder
 * and a button row. The dialog stores nothing itself; its buttons only set the modal result, and
 * the caller reads the checkbox and the radio buttons after it closes.
 */
#include "ui/messaging/formautocopy.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

namespace {

// Every explanation text goes through here so that the long paragraphs wrap to the dialog's width
// instead of widening it.
QLabel* MakeText(QWidget* parent, const char* text) {
  auto* label = new TLabel(ToQString(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TFormAutoCopy::TFormAutoCopy(QWidget* owner) : TForm("TFormAutoCopy", owner) {
  setWindowTitle(ToQString("Auto Ordner"));
  auto* layout = new QVBoxLayout(this);
  Label1 = MakeText(this,
                    "Beim Erstellen einer automatischen Baumstruktur werden Ordner f\xFCr jeden bekannten (d. h. in "
                    "Ihrem Adressbuch zu findenden) Empf\xE4nger erstellt und die versendeten und empfangenen SMS in "
                    "diese Ordner verschoben.  ");
  layout->addWidget(Label1);
  Label2 = MakeText(this,
                    "Sie k\xF6nnen entweder nur die neuen SMS aus den oben gew\xE4hlten Ordnern verschieben, oder "
                    "ihre bestehende Ordnerstruktur aufl\xF6sen und die darin liegenden SMS neu ordnen.");
  layout->addWidget(Label2);
  CBRemoveExistingTreeStructure = new QCheckBox(ToQString("Bestehende Ordnerstruktur vorher aufl\xF6sen"), this);
  layout->addWidget(CBRemoveExistingTreeStructure);
  Label3 = MakeText(this,
                    "Bitte w\xE4hlen Sie aus, welches Basisverzeichnis f\xFCr die anzulegende Ordnerstruktur "
                    "verwendet werden soll.");
  layout->addWidget(Label3);
  RBOrderUnderSubFolders =
      new QRadioButton(ToQString("Gesendete SMS und empfangene SMS unter dem jeweiligen Verzeichnis einordnen"), this);
  RBOrderUnderOneFolder = new QRadioButton(ToQString("Alle SMS unter \"Eingeordnete\" SMS einordnen"), this);
  // One of the pair is checked from the start, so a base folder is always chosen;
  // RBOrderUnderOneFolder is the default.
  RBOrderUnderOneFolder->setChecked(true);
  layout->addWidget(RBOrderUnderSubFolders);
  layout->addWidget(RBOrderUnderOneFolder);

  BtnOk = new QPushButton(ToQString("Fortfahren"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  AddButtonRow(layout, {BtnOk, BtnCancel});
  // Fortfahren gives mrOk and Abbrechen mrCancel.
  OnSignal(BtnOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // Keeps the wrapped labels from squeezing into a tall, narrow column.
  setMinimumWidth(460);
}
