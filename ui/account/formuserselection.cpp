/*
 * Lets the user pick one of the stored profiles by its e-mail address. Each showing refills the
 * list from the customer data module and leaves no row current. OK or a double click accepts only
 * a row that is both current and selected. Run builds the dialog on the stack, shows it modally
 * and copies SelectedEmail out only on mrOk, returning the modal result itself.
 */
#include "ui/account/formuserselection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "data/datamodulecust.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"

namespace {
constexpr int MsgChooseUser = 10401;
}

TFormUserSelection::TFormUserSelection(QWidget* owner) : TForm("TFormUserSelection", owner) {
  setWindowTitle(ToQString("Benutzerauswahl"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new TLabel(ToQString("Bitte w\xE4hlen Sie Ihren Benutzer aus:"), this));
  ListBoxUsers = new QListWidget(this);
  layout->addWidget(ListBoxUsers);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(ListBoxUsers, &QListWidget::itemDoubleClicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };
}

void TFormUserSelection::FormShow() {
  ListBoxUsers->clear();
  std::vector<std::string> emails;
  DataModuleCust->ListCustomerEmails(emails);
  for (const std::string& email : emails) ListBoxUsers->addItem(ToQString(email));
  // Nothing is chosen until the user chooses. A list without a current row makes its first row
  // current when it takes the focus, framed as if chosen: it is told that none is current.
  ListBoxUsers->setCurrentIndex(QModelIndex());
}

void TFormUserSelection::BtnOKClick() {
  const QListWidgetItem* item = ListBoxUsers->currentItem();
  // Being current and being selected are separate states in a Qt list, so both are checked.
  // Otherwise MsgChooseUser is shown and the dialog stays open.
  if (!item || !item->isSelected()) {
    MsgBox->Error(MsgChooseUser);
    return;
  }
  SelectedEmail = FromQString(item->text());
  SetModalResult(mrOk);
}

int TFormUserSelection::Run(std::string& email) {
  TFormUserSelection dialog;
  const int result = dialog.ShowModal();
  // Any result other than mrOk leaves email as the caller passed it.
  if (result == mrOk) email = dialog.SelectedEmail;
  return result;
}
