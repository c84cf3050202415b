#include "ui/account/formconnectionerror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qtext.h"

TFormConnectionError* FormConnectionError = nullptr;

namespace {

QLabel* Text(QWidget* parent, const char* cp1252) {
  auto* label = new QLabel(ToQString(cp1252), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TFormConnectionError::TFormConnectionError(QWidget* owner) : TForm("TFormConnectionError", owner) {
  setWindowTitle(ToQString("Verbindungsproblem"));
  auto* layout = new QVBoxLayout(this);
  LErrorMessage = Text(this, "Bei der Verbindung mit dem Server sind folgende Fehler aufgetreten:");
  layout->addWidget(LErrorMessage);
  MErrorDetail = new QPlainTextEdit(this);
  MErrorDetail->setReadOnly(true);
  MErrorDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(MErrorDetail);
  layout->addWidget(Text(this, "Dies kann zwei m\xF6gliche Ursachen haben:"));
  layout->addWidget(Text(this, "1)  Sie sind nicht mit dem Internet verbunden..."));
  layout->addWidget(Text(this, "Stellen Sie eine Verbindung zum Internet her und klicken Sie dann auf \"Wiederholen\"."));
  layout->addWidget(Text(this, "2)  Sie sind verbunden, aber verwenden einen Proxy..."));
  layout->addWidget(Text(this, "Klicken Sie auf \"Automatisch konfigurieren\" oder, wenn das nicht hilft, auf "
                               "\"Manuell konfigurieren\"."));
  auto* buttons = new QHBoxLayout;
  BtnRetry = new QPushButton(ToQString("Wiederholen"), this);
  BtnRetry->setDefault(true);
  BtnCancel = new QPushButton(ToQString("Abbrechen"), this);
  buttons->addStretch();
  buttons->addWidget(BtnRetry);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  connect(BtnRetry, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

int TFormConnectionError::Run(const std::string& errorText) {
  TFormConnectionError dialog;
  FormConnectionError = &dialog;
  dialog.MErrorDetail->setPlainText(ToQString(errorText));
  const int result = dialog.ShowModal();
  FormConnectionError = nullptr;
  return result;
}
