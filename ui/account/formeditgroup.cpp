/*
 * Edits the name and the members of one distribution list held in the address-book table. The
 * constructor remembers the list's current name, and FormShow puts it in the edit box and fills
 * the member view from GetListMembers. Add offers the non-members in a TFormAddMember picker and
 * appends the chosen ids to DIST_LIST_ELEMENTS. Delete removes the selected ones through
 * RemoveListMember, and both refill the view. OK only renames, after the name checks.
 */
#include "ui/account/formeditgroup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamoduleaddresses.h"
#include "foundation/msgbox.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formaddmember.h"
#include "ui/account/formcontactproperties.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int MsgNoMoreMembers = 11108;
constexpr int MsgDeleteEntries = 20801;
constexpr int MsgNameExists = 20805;

}  // namespace

TFormEditGroup::TFormEditGroup(int listId, QWidget* owner) : TForm("TFormEditGroup", owner), ListId(listId) {
  setWindowTitle(ToQString("Verteilerliste bearbeiten"));
  resize(400, 400);
  Sizeable = true;
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EName = new QLineEdit(this);
  EName->setMaxLength(100);
  form->addRow(ToQString("Verteilername:"), EName);
  layout->addLayout(form);
  layout->addWidget(new TLabel(ToQString("Mitglieder ausw\xE4hlen:"), this));
  auto* members = new QHBoxLayout;
  LVMember = new TSortedListView(this);
  LVMember->setObjectName("LVMember");
  SetUpMemberListView(LVMember);
  members->addWidget(LVMember);
  auto* side = new QVBoxLayout;
  BtnAdd = NewButton(this, "Hinzuf\xFCgen");
  BtnDelete = NewButton(this, "L\xF6schen");
  side->addWidget(BtnAdd);
  side->addWidget(BtnDelete);
  side->addStretch();
  members->addLayout(side);
  layout->addLayout(members);
  BtnOK = NewButton(this, "OK");
  BtnCancel = NewButton(this, "Abbrechen");
  AddButtonRow(layout, {BtnOK, BtnCancel});

  OnSignal(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
  OnSignal(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
  OnSignal(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnShow = [this] { FormShow(); };

  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  // With -1 or an id that is not found, OldName stays empty.
  if (ListId != -1 && book.Locate("ADDRESS_BOOK_ID", ListId)) OldName = book.FieldByName("NAME")->AsString();
}

void TFormEditGroup::FormShow() {
  EName->setText(ToQString(OldName));
  FillMembers();
}

void TFormEditGroup::FillMembers() {
  LVMember->clear();
  std::vector<std::string> ids, cellPhones, names;
  DataModuleAddresses->GetListMembers(ListId, ids, cellPhones, names);
  AddMemberRows(LVMember, ids, cellPhones, names);
  // The refilled view is sorted by its first column each time.
  LVMember->SortByColumn(0);
}

void TFormEditGroup::BtnAddClick() {
  std::vector<std::string> ids, cellPhones, names;
  DataModuleAddresses->GetListNonMembers(ListId, ids, cellPhones, names);
  // With no one left to add, the picker is not shown at all.
  if (ids.empty()) {
    MsgBox->Error(MsgNoMoreMembers);
    return;
  }
  TFormAddMember picker(this);
  AddMemberRows(picker.LVMember, ids, cellPhones, names);
  if (picker.ShowModal() != mrOk) return;
  std::string added;
  // Each id is followed by ';'. For example, ids 7 and 12 give "7;12;", appended to the end of the
  // field's present text.
  for (int id : SelectedMemberIds(picker.LVMember)) added += std::to_string(id) + ";";
  // Nothing is written if nothing was picked or ListId is not a distribution list.
  if (added.empty() || !DataModuleAddresses->IsDistributionList(ListId)) return;
  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  TField* elements = book.FieldByName("DIST_LIST_ELEMENTS");
  book.Edit();
  elements->SetAsString(elements->AsString() + added);
  book.Post();
  FillMembers();
}

void TFormEditGroup::BtnDeleteClick() {
  const std::vector<int> ids = SelectedMemberIds(LVMember);
  // Nothing happens without a selection or when the user does not answer Yes.
  if (ids.empty() || MsgBox->Question(MsgDeleteEntries) != IDYES) return;
  for (int id : ids) DataModuleAddresses->RemoveListMember(ListId, id);
  FillMembers();
}

void TFormEditGroup::BtnOKClick() {
  const std::string name = FromQString(EName->text());
  if (!CheckEntryName(name)) return;
  // Another entry with the name only matters when the name differs from the old one ignoring case;
  // answering Yes still keeps it.
  if (LowerCase1252(name) != LowerCase1252(OldName) && DataModuleAddresses->LocateByName(name) &&
      MsgBox->Question(MsgNameExists) != IDYES)
    return;
  // A change of case alone is a change too.
  if (name != OldName && DataModuleAddresses->IsDistributionList(ListId)) {
    TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
    book.Edit();
    book.FieldByName("NAME")->SetAsString(name);
    book.Post();
  }
  SetModalResult(mrOk);
}
