#pragma once
// The organizer page: a tree of folders on the left (the seven program folders, the user's own
// folders below them, addressed by path) and, on the right, the messages of the selected folder
// (sent and received SMS of a history folder, the stored SMS of the queue, received mails) with
// the message view below. Folders are created, renamed, deleted and moved by drag and drop;
// messages are deleted, copied back into the send pages and moved to other folders. The lower
// bar saves the history's changes to the service and loads it back, and sends the stored
// messages; a timer sends them by itself when the settings ask for it. Messages are entered by
// hand, and the automatic folders file every SMS under its partner's name.
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/queuedstep.h"
#include "platform/timer.h"
#include "ui/messaging/organizerfolders.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class TClickLabel;
class TFrameOrganizer;
class TGlimButton2;
class TResellerCI;
class TSortedListView;

// The folder tree: the frame decides what a drag over it may drop and what the drop does.
class TFolderTree : public QTreeWidget {
  Q_OBJECT
public:
  TFolderTree(TFrameOrganizer* frame, QWidget* parent);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TFrameOrganizer* frame_;
};

class TFrameOrganizer : public QWidget {
  Q_OBJECT
public:
  explicit TFrameOrganizer(QWidget* parent = nullptr);
  ~TFrameOrganizer() override;

  // ---- Components ----
  QWidget* PanelUpper;
  QWidget* PanelLeft;
  QLabel* LFolders;  // " Ordner"
  TFolderTree* TVFolders;
  QSplitter* Splitter1;
  QWidget* PanelRight;
  QSplitter* Splitter2;
  TSortedListView* LVList;
  QLabel* PanelListStatusBar;
  QPlainTextEdit* MMessage;
  QWidget* PFolderButtons;
  TGlimButton2* BtnNewFolder;
  TGlimButton2* BtnAutoFolder;
  TGlimButton2* BtnDelete;
  TGlimButton2* BtnCopy;
  TGlimButton2* BtnNew;
  TClickLabel* INew;
  // The lower bar: saving and loading the history, sending the queue.
  QWidget* PButtons;
  QWidget* PButtons2;
  TGlimButton2* BtnSave;
  TGlimButton2* BtnLoad;
  TGlimButton2* BtnSendQueue;
  QMenu* PMTree;
  QAction *MenuItemTreeNewFolder, *MenuItemAutoFolder, *MenuItemTreeRename, *MenuItemTreeDelete;
  QMenu* PMList;
  QAction *MenuItemCopySMS, *MenuItemDeleteSMS;
  QMenu* PMQueue;
  QAction *MenuItemCopyFromQueue, *MenuItemEditSMSinQueue, *MenuItemSendFromQueue, *MenuItemSendQueue,
      *MenuItemDeleteFromQueue;
  QMenu* PMEMail;
  QAction* MenuItem5;
  // The list's pop-up menu of the current folder (PMList, PMQueue or PMEMail).
  QMenu* ListPopupMenu = nullptr;
  // Sends the stored messages every iAutoSendMinutes while bAutoSend is set.
  TTimer TimerAutoSend;
  // Writes the settings with the folder last selected, once the next page is shown.
  TQueuedStep SaveSelectedNodeStep;

  // ---- State ----
  TFolderCaptions Captions;
  QTreeWidgetItem* CurrentNode = nullptr;
  QTreeWidgetItem* ShownNode = nullptr;
  int CurrentKind = 0;
  std::string CurrentPath;
  std::string SelectedItemId;
  // 0 tree, 1 list, 2 message view: what Delete and Copy act on.
  int FocusZone = 0;
  int MouseDownX = -1, MouseDownY = -1;
  bool Dragging = false;
  bool FirstShowPending = true;
  int BusyCount = 0;
  // The profile whose folders the tree shows.
  int TreeCustomerId = -1;

  // ---- Seams of the pages that come later ----
  // The main window's page switch (2 the SMS page).
  std::function<void(int page)> ShowPage;
  // The e-mail checker page's account list and the mail notifier, after a mail changed.
  std::function<void()> FillAccountList;
  std::function<void()> RebuildMailNotifier;
  // The e-mail checker's deletion on the servers (the settings ask for it).
  std::function<void()> DeleteMailsFromServer;

  // ---- Operations for other pages ----
  void FirstShow();
  void SaveLastSelectedNode();
  void RefreshFolderIfShown(int kind);
  void ShowEMailFolder();
  // After a log-on of another profile: its own folders and messages, the same folder selected
  // where it has one.
  void RefreshCustomerState();
  // Clears and rebuilds the tree; the current and the shown node are forgotten, callers select
  // the folder again by its path.
  void BuildTree();
  // Builds the tree again and shows the folder of the path, when it still exists.
  void RebuildTreeShowing(const std::string& path);
  void ApplyColorScheme(const TResellerCI& ci);

  // ---- Tree ----
  void UpdateSelection();
  static std::string PathOfNode(const QTreeWidgetItem* node);
  int KindOfNodePath(const std::string& path) const { return KindOfPath(path, Captions); }
  bool SelectFolderByPath(const std::string& path);
  bool FolderNameExists(const std::string& name, const QTreeWidgetItem* parent) const;
  void UpdateFolderIcon(QTreeWidgetItem* node);
  bool IsInsideCurrent(const QTreeWidgetItem* node) const;
  QTreeWidgetItem* ProgramFolder(int kind) const;
  // The node's tree image (the image-list index).
  static int NodeImage(const QTreeWidgetItem* node);
  void BeginBusy();
  void EndBusy();

  void TVFoldersClick();
  void TVFoldersEnter();
  void BtnNewFolderClick();
  void MenuItemRenameFolderClick();
  void MenuItemDeleteFolderClick();
  void MenuItemAutoFolderClick();
  // The drag-over rule: may what is dragged from the tree (a folder) or from the list (messages)
  // drop on target?
  bool TVFoldersDragOver(bool fromList, const QTreeWidgetItem* target) const;
  void TVFoldersDragDrop(bool fromList, QTreeWidgetItem* target);
  void MoveFolderTo(QTreeWidgetItem* target);

  // ---- History on the service, the queue and auto-send ----
  void BtnSaveClick();
  void BtnLoadClick();
  void BtnSendQueueClick();
  void MenuItemSendFromQueueClick();
  // Arms the timer by the settings; called at construction and after the settings changed.
  void SetAutoSendTimer();
  void TimerAutoSendTimer();

  // ---- Lists and view ----
  void FillMessageList();
  void ShowEMailList();
  void DeleteSelectedMessages();
  void MoveMessagesToFolder(QTreeWidgetItem* target);
  void UpdateButtons();
  void LVListClick();
  void LVListEnter();
  void MMessageEnter();
  void BtnDeleteClick();
  void BtnCopyClick();
  void MenuItemCopySMSClick();
  void MenuItemEditSMSinQueueClick();
  void MenuItemDeleteSMSClick();
  void BtnNewGlimClick();
  void INewClick();
  // Sub-item i of a row (0 and 1 are its visible columns 1 and 2, the rest are kept as item
  // data), its image and its state image (a mail's state; the mark of a stored message that may
  // have gone out).
  static std::string SubItem(const QTreeWidgetItem* row, int index);
  static int RowImage(const QTreeWidgetItem* row);
  static int RowStateImage(const QTreeWidgetItem* row);
  // The image list.
  const std::vector<QIcon>& Icons() const { return icons_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TFolderTree;
  QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* parent, const std::string& name, int image);
  void SetNodeImage(QTreeWidgetItem* node, int image);
  // Lower-cased paths of the folders that hold a shown message: history rows not marked
  // deleted, and shown mails.
  std::unordered_set<std::string> HistoryPathsWithMessages() const;
  std::unordered_set<std::string> MailPathsWithMessages() const;
  void SetFolderIcon(QTreeWidgetItem* node, const std::unordered_set<std::string>& history,
                     const std::unordered_set<std::string>& mail);
  // Asks for a folder name until one passes or the user cancels; false when cancelled.
  bool AskFolderName(std::string& name, const std::string& proposal, const QTreeWidgetItem* parent,
                     const std::string& unchanged);
  // Rewrites the paths below oldPath to newPath in the messages of that kind and in the tree
  // table rows of the folder and its subfolders, then saves.
  void RewriteFolderPaths(int kind, const std::string& oldPath, const std::string& newPath);
  // Everything filed at or below the path goes: history rows flagged, queue rows deleted, mails
  // hidden; the tree-table rows of the folder and its subfolders are deleted. Saved.
  void DeleteFolderContents(int kind, const std::string& path);
  void SetMessageRows(int kind, const std::vector<QTreeWidgetItem*>& rows);
  std::vector<QTreeWidgetItem*> SelectedRows() const;
  bool CurrentIsProgramFolder(int kind) const;
  void ShowMessageView(const std::string& text);
  void MarkMailRead(QTreeWidgetItem* row);
  void StopMailAnimation();
  void CopyIntoSmsPage(const std::string& text);
  void LoadSelectedQueueRow(bool edit);
  // Marks the stored messages ("all" or ids each followed by ",") and sends them; the queue's
  // list is filled again when it is shown.
  void SendQueue(const std::string& ids);
  // A transaction or another modal window is running, or the queue is being sent.
  bool BusyWithModal() const;
  bool sendingQueue_ = false;

  std::vector<QIcon> icons_;
};

extern TFrameOrganizer* FrameOrganizer;
