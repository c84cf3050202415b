/*
 * Builds the rename dialog from a label, a line edit and OK/Abbrechen. OK closes with mrOk and
 * leaves the typed text in EName. Abbrechen and Escape both go through BtnCancelClick, which puts
 * RememberedName back before closing with mrCancel.
 */
#include "ui/messaging/formrenamefolder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"

TFormRenameFolder::TFormRenameFolder(QWidget* owner) : TForm("TFormRenameFolder", owner) {
  setWindowTitle(ToQString("Umbenennen"));
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  LInfo = new TLabel(ToQString("Geben Sie bitte einen neuen Namen ein:"), this);
  layout->addWidget(LInfo);
  EName = new QLineEdit(this);
  EName->setMinimumWidth(260);
  layout->addWidget(EName);
  auto* buttons = new QHBoxLayout;
  BtnOk = new QPushButton(ToQString("OK"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  BtnOk->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  OnSignal(BtnOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  OnShow = [this] { FormShow(); };
}

std::string TFormRenameFolder::Name() const { return FromQString(EName->text()); }

void TFormRenameFolder::SetName(const std::string& name) { EName->setText(ToQString(name)); }

void TFormRenameFolder::FormShow() {
  // With the whole text selected, the first keystroke replaces the old name.
  EName->setFocus();
  EName->selectAll();
}

void TFormRenameFolder::BtnCancelClick() {
  SetName(RememberedName);
  SetModalResult(mrCancel);
}

void TFormRenameFolder::keyPressEvent(QKeyEvent* event) {
  // Escape is handled here, before TForm sees it, so it takes the same path as Abbrechen; every
  // other key is passed on to TForm.
  if (event->key() == Qt::Key_Escape) {
    BtnCancelClick();
    return;
  }
  TForm::keyPressEvent(event);
}
