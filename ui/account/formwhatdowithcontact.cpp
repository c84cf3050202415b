/*
 * Builds the conflict dialog for an import: a bold, centred LContactName under the question, and a
 * grid with the single-entry actions in the left column and the matching "all" actions beside
 * them. Six buttons close the dialog at once with their result code. Only rename runs checks
 * first: it asks for a new name and closes with mrRenameEntry once that name passes.
 */
#include "ui/account/formwhatdowithcontact.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "foundation/msgbox.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formcontactproperties.h"

namespace {

constexpr int MsgNameExists = 20805;
constexpr int MsgRenamePrompt = 60001;

}  // namespace

TFormWhatDoWithContact::TFormWhatDoWithContact(QWidget* owner) : TForm("TFormWhatDoWithContact", owner) {
  setWindowTitle(ToQString("Kontakt/Gruppe hinzuf\xFCgen"));
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  LDescription = new TLabel(ToQString("Folgender Eintrage ist bereits in Ihrem Adressbuch enthalten:"), this);
  layout->addWidget(LDescription);
  LContactName = new TLabel(this);
  LContactName->setAlignment(Qt::AlignCenter);
  QFont bold = LContactName->font();
  bold.setBold(true);
  LContactName->setFont(bold);
  layout->addWidget(LContactName);
  layout->addWidget(new TLabel(ToQString("Was wollen Sie tun?"), this));

  auto* grid = new QGridLayout;
  BtnRename = NewButton(this, "Eintrag umbenennen");
  BtnReplace = NewButton(this, "Eintrag ersetzen");
  BtnIgnore = NewButton(this, "Eintrag verwerfen");
  BtnAdd = NewButton(this, "Eintrag hinzuf\xFCgen");
  BtnReplaceAll = NewButton(this, "Alle ersetzen");
  BtnIgnoreAll = NewButton(this, "Alle verwerfen");
  BtnAddAll = NewButton(this, "Alle hinzuf\xFCgen");
  grid->addWidget(BtnRename, 0, 0);
  grid->addWidget(BtnReplace, 1, 0);
  grid->addWidget(BtnReplaceAll, 1, 1);
  grid->addWidget(BtnIgnore, 2, 0);
  grid->addWidget(BtnIgnoreAll, 2, 1);
  grid->addWidget(BtnAdd, 3, 0);
  grid->addWidget(BtnAddAll, 3, 1);
  layout->addLayout(grid);

  OnSignal(BtnRename, &QPushButton::clicked, this, [this] { BtnRenameClick(); });
  // Each pair ties a button to the modal result it sets. The init-capture copies the pair's result
  // into its own lambda, so every button keeps its own code.
  const std::pair<QPushButton*, int> results[] = {{BtnReplace, mrReplaceEntry}, {BtnIgnore, mrIgnoreEntry},
                                                  {BtnAdd, mrAddEntry},         {BtnReplaceAll, mrReplaceAll},
                                                  {BtnIgnoreAll, mrIgnoreAll},  {BtnAddAll, mrAddAll}};
  for (const auto& [button, result] : results)
    OnSignal(button, &QPushButton::clicked, this, [this, result = result] { SetModalResult(result); });
}

void TFormWhatDoWithContact::BtnRenameClick() {
  // The prompt starts from the shown name. Cancelling the prompt leaves the dialog open with the
  // name unchanged.
  std::string name = FromQString(LContactName->text());
  if (!MsgBox->InputQuery(MsgRenamePrompt, name)) return;
  // The take-over writes the name as it stands: it must be one the contact dialog would take.
  if (!CheckEntryName(name)) return;
  // A name the address book already holds is allowed only when the user answers yes. Without a
  // loaded address module the existence check is skipped.
  if (DataModuleAddresses && DataModuleAddresses->LocateByName(name) && MsgBox->Question(MsgNameExists) != IDYES)
    return;
  LContactName->setText(ToQString(name));
  SetModalResult(mrRenameEntry);
}
