/*
 * The "Text bearbeiten" dialog: an info line, the text editor, and OK and Abbrechen in a
 * right-aligned row. SetText fills the editor before the dialog is shown. Text converts the
 * editor's content through MessageFromEditor into the stored form.
 */
#include "ui/messaging/formedittemplate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/messaging/smscounter.h"

TFormEditTemplate::TFormEditTemplate(QWidget* owner) : TForm("TFormEditTemplate", owner) {
  setWindowTitle(ToQString("Text bearbeiten"));
  auto* layout = new QVBoxLayout(this);
  LInfo = new TLabel(ToQString("Geben Sie bitte hier den Text ein und klicken Sie auf 'OK'."), this);
  layout->addWidget(LInfo);
  MTemp = new QPlainTextEdit(this);
  layout->addWidget(MTemp);
  auto* buttons = new QHBoxLayout;
  BtnInsert = new QPushButton(ToQString("OK"), this);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  // OK is the default button, so Enter confirms when the focus is outside the editor too.
  BtnInsert->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(BtnInsert);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  // Enter in the text confirms instead of starting a new line.
  MTemp->installEventFilter(this);
  OnSignal(BtnInsert, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

std::string TFormEditTemplate::Text() const { return MessageFromEditor(MTemp->toPlainText()); }

void TFormEditTemplate::SetText(const std::string& text) { MTemp->setPlainText(ToQString(text)); }

bool TFormEditTemplate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MTemp && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Going through click() sets mrOk by the same path as a mouse click. Returning true keeps
      // the line break out of the editor.
      BtnInsert->click();
      return true;
    }
  }
  return TForm::eventFilter(watched, event);
}
