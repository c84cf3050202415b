// The organizer's automatic folders: every SMS of a partner in the address book is filed in a
// folder named after the contact.
#include <QCheckBox>
#include <QRadioButton>
#include <memory>
#include <unordered_set>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulesms.h"
#include "data/datamoduleutil.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/progresswindow.h"
#include "platform/fieldvalue.h"
#include "ui/messaging/formautocopy.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/organizerautofolders.h"
#include "ui/messaging/organizernames.h"
#include "ui/messaging/organizertables.h"

namespace {

constexpr int MsgNothingToSort = 11511;
constexpr int MsgSorting = 51555;

// Keeps the user's folders: appends a tree row for every new path that names a folder below its
// program folder and has no row yet (paths compare ignoring case, as the tree does).
void AddMissingTreeRows(const std::vector<std::string>& paths) {
  TClientDataSet& tree = DataModuleSMS->CDSTree;
  TField* path = tree.FieldByName("TREE");
  std::unordered_set<std::string> present;
  for (tree.First(); !tree.Eof(); tree.Next()) present.insert(LowerCase1252(path->AsString()));
  for (const std::string& p : paths) {
    if (NamesOfPath(p).size() < 2 || !present.insert(LowerCase1252(p)).second) continue;
    tree.Append();
    path->SetAsString(p);
    tree.Post();
  }
}

}  // namespace

void TFrameOrganizer::MenuItemAutoFolderClick() {
  if (!DataModuleSMS) return;
  TClientDataSet& history = DataModuleSMS->CDSSMSHistory;
  const bool noAddresses = !DataModuleAddresses || !DataModuleAddresses->CDSAddressBook.Active() ||
                           DataModuleAddresses->CDSAddressBook.IsEmpty();
  if (noAddresses || history.IsEmpty()) {
    if (MsgBox) MsgBox->Error(MsgNothingToSort);
    return;
  }
  TAutoFolderChoice choice;
  {
    TFormAutoCopy form(this);
    if (form.ShowModal() == mrCancel) return;
    choice.RemoveExisting = form.CBRemoveExistingTreeStructure->isChecked();
    choice.OneFolder = form.RBOrderUnderOneFolder->isChecked();
  }

  UpdateSelection();
  const std::string shown = CurrentPath;
  OrganizerBusy busy(*this);
  const int count = history.RecordCount();
  std::unique_ptr<TProgressWindow> progress = CreateProgressWindow();
  progress->Start(LoadStr(MsgSorting), count);
  if (choice.RemoveExisting) EmptyDataSet(DataModuleSMS->CDSTree);

  // One pass over the address book instead of a search per message.
  TOrganizerNames names;
  const TNameOfNumber nameOf = [&names](const std::string& number) { return names.NameOfNumber(number); };
  std::vector<std::string> newPaths;
  std::unordered_set<std::string> seen;
  int done = 0;
  ForEachHistoryRow([&](THistoryRow& row) {
    if (const auto path = AutoFolderPath(row.Tree(), row.Received(), row.Sender(), row.Receiver(), choice, Captions, nameOf)) {
      row.SetTree(*path);  // the table marks the edited row changed
      if (seen.insert(*path).second) newPaths.push_back(*path);
    }
    if (++done % 2 == 0) progress->SetPosition(done);
  });
  progress->SetPosition(count);

  // Dissolving rebuilds the folders from the messages; otherwise the user's folders stay, even
  // those that hold no message, and the new ones are added.
  if (choice.RemoveExisting)
    DataModuleSMS->RebuildFolderTree();
  else
    AddMissingTreeRows(newPaths);
  DataModuleSMS->SaveSMSData();
  RebuildTreeShowing(shown);
  progress->Finish();
}
