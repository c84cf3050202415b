/*
 * Builds the backup reminder: the text label is left empty for the caller to fill, and the check
 * box's state is left for the caller to read after the modal run. The two buttons only set the
 * modal result (mrOk for Sichern, mrCancel for Abbrechen); nothing is saved here.
 */
#include "ui/account/formaskforaddrbooksaving.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

TFormAskForAddrBookSaving::TFormAskForAddrBookSaving(QWidget* owner) : TForm("TFormAskForAddrBookSaving", owner) {
  setWindowTitle(ToQString("Adressbuch sichern?"));
  resize(380, 150);
  auto* layout = new QVBoxLayout(this);
  LText = new TLabel(this);
  LText->setWordWrap(true);
  layout->addWidget(LText);
  CBRemind = new QCheckBox(ToQString("Nicht mehr erinnern"), this);
  layout->addWidget(CBRemind);
  BtnSave = NewButton(this, "Sichern");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnSave, BtnCancel});
  OnSignal(BtnSave, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}
