// The organizer's right half: the message lists of a folder, the message view, deleting,
// copying back into the send pages and moving messages to another folder.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <set>

#include "data/datamoduleemail.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/dateformat.h"
#include "platform/form.h"
#include "platform/qtext.h"
#include "transactions/smssender.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/glimtrayicon.h"
#include "ui/main/navigation.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formentersmsmanually.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frsendsms.h"
#include "ui/messaging/organizernames.h"
#include "ui/messaging/organizerrows.h"
#include "ui/messaging/organizertables.h"

namespace {

// Ids of texts fetched through MsgBox and LoadStr. MsgReceiverColumn and MsgSubjectColumn become
// the caption of column 1, depending on whether SMS or mail rows are listed.
constexpr int MsgSelectEntry = 11604;
constexpr int MsgDeleteEntries = 20801;
constexpr int MsgNewInfo = 30701;
constexpr int MsgSubjectColumn = 52024;
constexpr int MsgReceiverColumn = 52025;

// Sub-items 2 to 5 of a row are item data of its first column.
constexpr int SubItemRole = Qt::UserRole + 10;
// Image indexes kept in column 0's item data so that RowImage and RowStateImage can read them
// back. At UserRole + 1 and + 2 they stay below the sub-item roles, which start at SubItemRole + 2
// = UserRole + 12, so they never collide.
constexpr int RowImageRole = Qt::UserRole + 1;
constexpr int StateImageRole = Qt::UserRole + 2;

// Builds a row with no parent. The caption goes in column 0, sub-items 0 and 1 become the visible
// columns 1 and 2, and every later sub-item is hidden data of column 0 under SubItemRole + its
// index. subItems needs at least two entries. Example: a queue row's five sub-items show receiver
// and date, and keep text, id and option under UserRole + 12, + 13 and + 14.
QTreeWidgetItem* NewRow(const std::vector<std::string>& subItems, const std::string& caption) {
  auto* row = new QTreeWidgetItem;
  row->setText(0, ToQString(caption));
  row->setText(1, ToQString(subItems[0]));
  row->setText(2, ToQString(subItems[1]));
  for (std::size_t i = 2; i < subItems.size(); ++i)
    row->setData(0, SubItemRole + static_cast<int>(i), ToQString(subItems[i]));
  return row;
}

// Makes the mail of a mail row current (its account id and unique id are sub-items 3 and 4);
// false when the row names none.
bool LocateMailOfRow(const QTreeWidgetItem* row) {
  // An account sub-item that is not a number makes std::stoi throw. That case is reported as "no
  // mail" instead of letting the exception escape.
  int account = 0;
  try {
    account = std::stoi(TFrameOrganizer::SubItem(row, 3));
  } catch (const std::exception&) {
    return false;
  }
  return LocateMail(account, TFrameOrganizer::SubItem(row, 4));
}

}  // namespace

// ---- Rows ----------------------------------------------------------------------------------------

std::string TFrameOrganizer::SubItem(const QTreeWidgetItem* row, int index) {
  // Reads back what NewRow laid out. Indexes 0 and 1 come from the visible columns 1 and 2, higher
  // ones from item data. A null row, a negative index or a role never set all give an empty
  // string, because an invalid QVariant converts to an empty QString.
  if (!row || index < 0) return {};
  if (index < 2) return FromQString(row->text(index + 1));
  return FromQString(row->data(0, SubItemRole + index).toString());
}

// -1 means no image was stored. SMS and queue rows always get one; mail rows get one only when
// they have an attachment.
int TFrameOrganizer::RowImage(const QTreeWidgetItem* row) {
  return row && row->data(0, RowImageRole).isValid() ? row->data(0, RowImageRole).toInt() : -1;
}

// Only mail rows and held queue rows store a state image; every other row gives -1.
int TFrameOrganizer::RowStateImage(const QTreeWidgetItem* row) {
  return row && row->data(0, StateImageRole).isValid() ? row->data(0, StateImageRole).toInt() : -1;
}

// Walks the top-level items in display order, so front() is the topmost selected row. LVListClick
// and LoadSelectedQueueRow both take that one.
std::vector<QTreeWidgetItem*> TFrameOrganizer::SelectedRows() const {
  std::vector<QTreeWidgetItem*> rows;
  for (int i = 0; i < LVList->topLevelItemCount(); ++i)
    if (LVList->topLevelItem(i)->isSelected()) rows.push_back(LVList->topLevelItem(i));
  return rows;
}

// True only for a root node whose caption matches the program folder of that kind. A user folder
// of the same name further down the tree does not count.
bool TFrameOrganizer::CurrentIsProgramFolder(int kind) const {
  return CurrentNode && !CurrentNode->parent() && SameName(FromQString(CurrentNode->text(0)), Captions[kind]);
}

// The list takes ownership of the rows. After the count line is written, the rows are sorted
// descending on column 2, which NewRow fills with sub-item 1, the date text.
void TFrameOrganizer::SetMessageRows(int kind, const std::vector<QTreeWidgetItem*>& rows) {
  QList<QTreeWidgetItem*> list;
  list.reserve(static_cast<int>(rows.size()));
  for (QTreeWidgetItem* row : rows) list.append(row);
  LVList->addTopLevelItems(list);
  PanelListStatusBar->setText(ToQString(CountLine(kind, static_cast<int>(rows.size()))));
  LVList->SetSortColumn(2);
  LVList->SortDec = true;
  LVList->AlphaSort();
}

// ---- Filling ---------------------------------------------------------------------------------------

void TFrameOrganizer::FillMessageList() {
  // The list is cleared and relabelled before the data-module check. Without SMS data it therefore
  // ends empty, with a count line of zero.
  OrganizerBusy busy(*this);
  LVList->clear();
  LVList->headerItem()->setText(1, ToQString(LoadStr(MsgReceiverColumn)));
  std::vector<QTreeWidgetItem*> rows;
  if (!DataModuleSMS) return SetMessageRows(CurrentKind, rows);

  // The stored folder is filled from the send queue, not the history. Its rows keep QUEUE_ID as
  // sub-item 3, and that is the id by which deleting, moving and loading find the queue record
  // again.
  if (CurrentKind == FolderKindStored) {
    TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
    // Each field is looked up once; the TField pointers follow the current record as the loop
    // moves.
    TField *tree = queue.FieldByName("TREE"), *sender = queue.FieldByName("SMS_SENDER"),
           *receiver = queue.FieldByName("RECEIVER"), *date = queue.FieldByName("SEND_DATE"),
           *text = queue.FieldByName("SMS_TEXT"), *id = queue.FieldByName("QUEUE_ID"),
           *option = queue.FieldByName("SEND_OPTION"), *held = queue.FieldByName("MAY_HAVE_GONE_OUT");
    for (queue.First(); !queue.Eof(); queue.Next()) {
      // Only records whose TREE names the current path are listed; records in subfolders are not
      // included.
      if (!SameName(tree->AsString(), CurrentPath)) continue;
      QTreeWidgetItem* row = NewRow({receiver->AsString(), QueueDateText(date->AsDateTime()), text->AsString(),
                                     id->AsString(), option->AsString()},
                                    sender->AsString());
      // The row image follows SEND_OPTION and is also stored, so RowImage can return it later.
      const int image = QueueRowImage(option->AsString());
      row->setData(0, RowImageRole, image);
      row->setIcon(0, Icons()[image]);
      // Beside the receiver, where a mail shows its attachment: the user decides about this one.
      if (held->AsBoolean()) {
        // The state image is stored as well as drawn, so RowStateImage can tell a held row from
        // the others.
        row->setData(0, StateImageRole, static_cast<int>(oiHeldMessage));
        row->setIcon(1, Icons()[oiHeldMessage]);
      }
      rows.push_back(row);
    }
    return SetMessageRows(CurrentKind, rows);
  }

  TOrganizerNames names;
  // History rows that have no folder are filed under the received or the sent program folder
  // before listing; each path ends in ';'. The call returns true when it filed any, and only then
  // is the SMS data saved at the end.
  const bool filed =
      FileUnfiledHistoryRows(Captions[FolderKindReceived] + ";", Captions[FolderKindSentSms] + ";");
  ForEachHistoryRowIn(CurrentPath, [&](THistoryRow& h) {
    // Rows marked deleted stay in the table until BtnSaveClick removes them after the service has
    // accepted the changes, but they are never listed.
    if (h.Deleted()) return;
    const std::string type = h.Type();
    // Sub-item 3 is QueueIds, the key by which delete and move find history rows. Sub-item 4 is
    // the type, which LVListClick passes to MessageViewText.
    QTreeWidgetItem* row = NewRow(
        {names.Display(h.Receiver()), DateTimeToStr(h.SentDate()), h.Text(), h.QueueIds(), type},
        names.SenderDisplay(h.Sender()));
    const int image = HistoryRowImage(type);
    row->setData(0, RowImageRole, image);
    row->setIcon(0, Icons()[image]);
    rows.push_back(row);
  });
  if (filed) DataModuleSMS->SaveSMSData();
  SetMessageRows(CurrentKind, rows);
}

void TFrameOrganizer::ShowEMailList() {
  // When OrganizerEMail() is false the list is left exactly as it was, not cleared.
  if (!OrganizerEMail()) return;
  OrganizerBusy busy(*this);
  LVList->clear();
  LVList->headerItem()->setText(1, ToQString(LoadStr(MsgSubjectColumn)));
  // The column captions are read back from the header, so the summary of a mail that is not
  // downloaded labels its fields the way the list does.
  const std::string fromCaption = FromQString(LVList->headerItem()->text(0));
  const std::string subjectCaption = FromQString(LVList->headerItem()->text(1));
  const std::string dateCaption = FromQString(LVList->headerItem()->text(2));
  const std::string root = Captions[FolderKindEMail] + ";";
  std::vector<QTreeWidgetItem*> rows;
  bool filed = false;
  // New mails first, then the read ones.
  for (const bool pass : {true, false}) {
    ForEachMail([&](TClientDataSet& mails) {
      TField* tree = mails.FieldByName("TREE");
      // A mail with no folder is filed into the e-mail root while it is being listed. The table is
      // saved once, after both passes. By the second pass such mails already have TREE set, so
      // they are filed only once.
      if (tree->IsNull() || tree->AsString().empty()) {
        mails.Edit();
        tree->SetAsString(root);
        mails.Post();
        filed = true;
      }
      const bool isNew = mails.FieldByName("IS_NEW")->AsBoolean();
      // A mail is listed only in the pass whose flag equals its IS_NEW, so it appears at most
      // once. Mails whose SHOW is false, such as those hidden by deleting, are skipped in both
      // passes.
      if (!SameName(tree->AsString(), CurrentPath) || !mails.FieldByName("SHOW")->AsBoolean() || isNew != pass)
        return true;
      const std::string from = mails.FieldByName("FROM")->AsString();
      const std::string subject = mails.FieldByName("SUBJECT")->AsString();
      const std::string date = DateTimeToStr(mails.FieldByName("RECEIVED_DATE")->AsDateTime());
      const std::string header = mails.FieldByName("HEADER")->AsString();
      // A downloaded mail shows its body in the view. Otherwise a summary built from the header
      // fields and SIZE is shown.
      const std::string view =
          mails.FieldByName("MSG_DOWNLOADED")->AsBoolean()
              ? mails.FieldByName("MAIL_MESSAGE")->AsString()
              : MailSummary(fromCaption, from, subjectCaption, subject, dateCaption, date,
                            mails.FieldByName("SIZE")->AsInteger(), header);
      // Sub-item 3 is the ACCOUNT_ID of CDSEMailAccounts' current record; together with the unique
      // id in sub-item 4 it lets LocateMailOfRow find the mail again. Sub-item 5 is "1" for a new
      // mail, which LVListClick checks.
      QTreeWidgetItem* row = NewRow({subject, date, view, DataModuleEMail->CDSEMailAccounts.FieldByName("ACCOUNT_ID")->AsString(),
                                     mails.FieldByName("MAIL_UNIQUE_ID")->AsString(), isNew ? "1" : "0"},
                                    from);
      // The state icon goes in column 0. The attachment icon goes in column 1, and its index is
      // kept in RowImageRole.
      const int state = MailStateImage(header, isNew);
      row->setData(0, StateImageRole, state);
      row->setIcon(0, Icons()[state]);
      if (MailHasAttachment(header)) {
        row->setData(0, RowImageRole, static_cast<int>(oiAttachment));
        row->setIcon(1, Icons()[oiAttachment]);
      }
      rows.push_back(row);
      return true;
    });
  }
  if (filed) DataModuleEMail->SaveEMailData();
  SetMessageRows(FolderKindEMail, rows);
}

// ---- Clicking, focus and buttons -----------------------------------------------------------------

void TFrameOrganizer::ShowMessageView(const std::string& text) {
  // The text is stored with CRLF line ends. They become LF so the view doesn't show doubled
  // breaks.
  MMessage->setPlainText(ToQString(ReplaceAll(text, "\r\n", "\n")));
}

// After a ctrl-click the current item can be unselected. In that case the topmost selected row is
// shown instead, and with nothing selected the view is cleared.
void TFrameOrganizer::LVListClick() {
  UpdateButtons();
  QTreeWidgetItem* row = LVList->currentItem();
  if (!row || !row->isSelected()) {
    const std::vector<QTreeWidgetItem*> selected = SelectedRows();
    row = selected.empty() ? nullptr : selected.front();
  }
  if (!row) {
    MMessage->clear();
    return;
  }
  const bool mail = CurrentKind == FolderKindEMail;
  // A mail row carries its prepared text in sub-item 2. An SMS row builds its text from the type
  // in sub-item 4 and the text in sub-item 2.
  ShowMessageView(mail ? SubItem(row, 2) : MessageViewText(SubItem(row, 4), SubItem(row, 2)));
  SelectedItemId = SubItem(row, 3);
  if (!mail) return;
  StopMailAnimation();
  // Only a row still flagged "1" is marked, so each mail moves the new and read counters once.
  if (SubItem(row, 5) == "1") MarkMailRead(row);
}

void TFrameOrganizer::StopMailAnimation() {
  if (!FormQuorvel) return;
  FormQuorvel->TTrayIconAnimation.SetEnabled(false);
  if (FormQuorvel->TrayIcon) FormQuorvel->TrayIcon->SetIconIndex(0);
}

// Moves one mail from new to read. It clears IS_NEW, adds one to the account's READ_EMAILS and
// takes one from NEW_EMAILS (4 new and 10 read become 3 and 11), saves, then updates the row in
// place instead of refilling the list.
void TFrameOrganizer::MarkMailRead(QTreeWidgetItem* row) {
  if (!LocateMailOfRow(row)) return;
  TClientDataSet& mails = DataModuleEMail->CDSIncomingMail;
  mails.Edit();
  mails.FieldByName("IS_NEW")->SetAsBoolean(false);
  mails.Post();
  TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
  accounts.Edit();
  accounts.FieldByName("READ_EMAILS")->SetAsInteger(accounts.FieldByName("READ_EMAILS")->AsInteger() + 1);
  accounts.FieldByName("NEW_EMAILS")->SetAsInteger(accounts.FieldByName("NEW_EMAILS")->AsInteger() - 1);
  accounts.Post();
  DataModuleEMail->SaveEMailData();
  // The state index moves up by three. The icon is replaced only when that index exists in
  // Icons().
  const int state = RowStateImage(row) + 3;
  row->setData(0, StateImageRole, state);
  if (state >= 0 && state < static_cast<int>(Icons().size())) row->setIcon(0, Icons()[state]);
  // Writing sub-item 5 as "0" keeps a second click from counting the same mail again.
  row->setData(0, SubItemRole + 5, QString("0"));
  if (FillAccountList) FillAccountList();
  if (RebuildMailNotifier) RebuildMailNotifier();
}

// Focus zone 1 is the list. The popup menu is chosen by the folder: the queue menu for the stored
// folder, the e-mail menu for the e-mail folder, the plain list menu for everything else.
void TFrameOrganizer::LVListEnter() {
  FocusZone = 1;
  ListPopupMenu = CurrentIsProgramFolder(FolderKindStored) ? PMQueue
                  : CurrentIsProgramFolder(FolderKindEMail) ? PMEMail
                                                             : PMList;
  UpdateButtons();
}

void TFrameOrganizer::MMessageEnter() {
  FocusZone = 2;
  UpdateButtons();
}

// Copy needs the focus in the list and a folder outside the e-mail branch. Delete works in the
// list, or in the tree (zone 0) on a node that has a parent, so root folders are never offered for
// deletion.
void TFrameOrganizer::UpdateButtons() {
  const bool copy = FocusZone == 1 && !InEMailBranch(CurrentPath, Captions);
  BtnCopy->SetEnabled(copy);
  MenuItemCopySMS->setEnabled(copy);
  BtnDelete->SetEnabled(FocusZone == 1 || (FocusZone == 0 && CurrentNode && CurrentNode->parent()));
}

// Acts by focus zone. In the message view (zone 2) nothing is deleted, but the selected id and the
// view are still cleared.
void TFrameOrganizer::BtnDeleteClick() {
  if (FocusZone == 0) MenuItemDeleteFolderClick();
  if (FocusZone == 1) MenuItemDeleteSMSClick();
  SelectedItemId.clear();
  MMessage->clear();
}

void TFrameOrganizer::INewClick() {
  if (MsgBox) MsgBox->Info(MsgNewInfo);
}

void TFrameOrganizer::BtnNewGlimClick() {
  TFormEnterSMSManually form(this);
  if (form.ShowModal() != mrOk) return;
  // The e-mail and stored lists are not refilled here. Any other folder is refilled to show the
  // history as it now stands.
  if (CurrentKind != FolderKindEMail && CurrentKind != FolderKindStored) FillMessageList();
}

// ---- Deleting --------------------------------------------------------------------------------------

void TFrameOrganizer::MenuItemDeleteSMSClick() {
  UpdateSelection();
  if (SelectedRows().empty()) {
    if (MsgBox) MsgBox->Error(MsgSelectEntry);
    return;
  }
  // Without a MsgBox there is no one to confirm, so nothing is deleted.
  if (!MsgBox || MsgBox->Question(MsgDeleteEntries) == mrNo) return;
  DeleteSelectedMessages();
}

// The sub-item 3 ids of the selected rows are collected into a set first, then matched against the
// table. Row order and duplicate ids don't matter, and the list is rebuilt from the table
// afterwards.
void TFrameOrganizer::DeleteSelectedMessages() {
  OrganizerBusy busy(*this);
  const std::vector<QTreeWidgetItem*> rows = SelectedRows();
  std::set<std::string> ids;
  for (QTreeWidgetItem* row : rows) ids.insert(SubItem(row, 3));
  const bool mail = CurrentKind == FolderKindEMail;

  if (mail) {
    if (!OrganizerEMail()) return;
    // Whether mails are also deleted from the server follows the app setting. The server call runs
    // once, after every selected mail has been hidden.
    const bool fromServer = AppParam && AppParam->bDeleteFromServer;
    for (QTreeWidgetItem* row : rows)
      if (LocateMailOfRow(row)) HideMail(DataModuleEMail->CDSIncomingMail, fromServer);
    if (fromServer && DeleteMailsFromServer) DeleteMailsFromServer();
    DataModuleEMail->UpdateMailCounts();
    if (RebuildMailNotifier) RebuildMailNotifier();
    ShowEMailList();
  } else if (DataModuleSMS && CurrentKind == FolderKindStored) {
    TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
    TField* id = queue.FieldByName("QUEUE_ID");
    // Delete moves on to the following record itself, so Next runs only when the record stays.
    // Calling both would skip the record after each deleted one.
    for (queue.First(); !queue.Eof();) {
      if (ids.count(id->AsString()))
        queue.Delete();
      else
        queue.Next();
    }
    FillMessageList();
    if (DataModuleSMS->OnQueueChanged) DataModuleSMS->OnQueueChanged();
  } else if (DataModuleSMS) {
    ForEachHistoryRow([&](THistoryRow& h) {
      // History rows are only marked deleted; BtnSaveClick removes them once the service has taken
      // the change.
      if (!h.Deleted() && ids.count(h.QueueIds())) h.MarkDeleted();
    });
    FillMessageList();
  }
  // A non-root folder that is left with no rows gets the empty-folder icon.
  if (CurrentNode && CurrentNode->parent() && LVList->topLevelItemCount() == 0) SetNodeImage(CurrentNode, oiEmptyFolder);
  SaveOrganizerTables(mail);
}

// ---- Copying back into the send pages ------------------------------------------------------------

void TFrameOrganizer::BtnCopyClick() {
  // Copying needs the focus in the list and a current folder; anything else shows the "select an
  // entry" error.
  if (FocusZone != 1 || !CurrentNode) {
    if (MsgBox) MsgBox->Error(MsgSelectEntry);
    return;
  }
  MenuItemCopySMSClick();
}

void TFrameOrganizer::MenuItemCopySMSClick() {
  UpdateSelection();
  if (SelectedRows().empty()) {
    if (MsgBox) MsgBox->Error(MsgSelectEntry);
    return;
  }
  // Mail is never copied. The stored folder loads the queued message itself, and every other
  // folder copies the text shown in the message view.
  if (CurrentKind == FolderKindEMail) return;
  if (CurrentIsProgramFolder(FolderKindStored)) {
    LoadSelectedQueueRow(false);
    return;
  }
  // This copies the view's text, which belongs to the clicked row, not every selected row.
  CopyIntoSmsPage(FromQString(MMessage->toPlainText()));
}

void TFrameOrganizer::CopyIntoSmsPage(const std::string& text) {
  if (FrameSendSMS) FrameSendSMS->MMessage->setPlainText(ToQString(text));
  if (ShowPage) ShowPage(PageSendSMS);
}

void TFrameOrganizer::MenuItemEditSMSinQueueClick() {
  UpdateSelection();
  if (SelectedRows().empty()) {
    if (MsgBox) MsgBox->Error(MsgSelectEntry);
    return;
  }
  OrganizerBusy busy(*this);
  LoadSelectedQueueRow(true);
}

// Callers make sure a row is selected, and front() is the topmost one. With edit, the queue record
// is deleted after being loaded into the editor, and its list row is removed directly instead of
// refilling the list. Without edit, the queue is left unchanged. An id that is not a number ends
// the call.
void TFrameOrganizer::LoadSelectedQueueRow(bool edit) {
  if (!DataModuleSMS) return;
  const std::vector<QTreeWidgetItem*> rows = SelectedRows();
  QTreeWidgetItem* row = rows.front();
  int id = 0;
  try {
    id = std::stoi(SubItem(row, 3));
  } catch (const std::exception&) {
    return;
  }
  TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
  if (!queue.Locate("QUEUE_ID", Variant(id))) return;
  DataModuleSMS->LoadQueuedMessage();
  if (SMSSender) SMSSender->CopySmsToEditor();
  // The record is deleted only after LoadQueuedMessage and CopySmsToEditor have read it.
  if (edit) queue.Delete();
  if (FrameSendSMS) {
    FrameSendSMS->CBQueue->setChecked(true);
    FrameSendSMS->CBQueueClick();
  }
  if (DataModuleSMS->OnQueueChanged) DataModuleSMS->OnQueueChanged();
  if (edit) {
    // Deleting the item takes it out of LVList, so the count line shows the smaller count.
    delete row;
    PanelListStatusBar->setText(ToQString(CountLine(CurrentKind, LVList->topLevelItemCount())));
    MMessage->clear();
    SaveOrganizerTables(false);
  }
}

// ---- Moving messages -----------------------------------------------------------------------------

void TFrameOrganizer::MoveMessagesToFolder(QTreeWidgetItem* target) {
  // Every selected message gets the target's path in its TREE. Records are found by their sub-item
  // 3 ids, the same way as in DeleteSelectedMessages, and deleted history rows are left alone.
  if (!target) return;
  OrganizerBusy busy(*this);
  const std::string path = PathOfNode(target);
  const std::vector<QTreeWidgetItem*> rows = SelectedRows();
  std::set<std::string> ids;
  for (QTreeWidgetItem* row : rows) ids.insert(SubItem(row, 3));
  const bool mail = CurrentKind == FolderKindEMail;

  if (mail) {
    if (!OrganizerEMail()) return;
    for (QTreeWidgetItem* row : rows) {
      if (!LocateMailOfRow(row)) continue;
      TClientDataSet& mails = DataModuleEMail->CDSIncomingMail;
      mails.Edit();
      mails.FieldByName("TREE")->SetAsString(path);
      mails.Post();
    }
    ShowEMailList();
  } else if (DataModuleSMS) {
    if (CurrentKind == FolderKindStored) {
      TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
      TField *id = queue.FieldByName("QUEUE_ID"), *tree = queue.FieldByName("TREE");
      for (queue.First(); !queue.Eof(); queue.Next()) {
        if (!ids.count(id->AsString())) continue;
        queue.Edit();
        tree->SetAsString(path);
        queue.Post();
      }
    } else {
      ForEachHistoryRow([&](THistoryRow& h) {
        if (!h.Deleted() && ids.count(h.QueueIds())) h.SetTree(path);
      });
    }
    FillMessageList();
  }
  // Both icons are recomputed, because the source may now be empty and the target no longer empty.
  UpdateFolderIcon(CurrentNode);
  UpdateFolderIcon(target);
  SaveOrganizerTables(mail);
}
