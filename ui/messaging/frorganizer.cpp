/*
 * Runs the organizer page: a folder tree on the left, built from the SMS and e-mail tree tables,
 * and on the right a list of the messages in the chosen folder. A folder is identified by its
 * path, the captions from the root down each followed by ";". Every history, queue, mail and
 * folder row stores such a path in TREE, so renaming, moving or deleting a folder rewrites or
 * removes all rows under that path and then saves the tables. UpdateSelection derives CurrentNode,
 * CurrentPath and CurrentKind from the tree's selection, and ShownNode names the listed folder;
 * TVFoldersClick reloads the list only when the two differ. TFolderTree forwards mouse, key, focus
 * and drag events to the frame, which decides what may be dropped where.
 */
#include "ui/messaging/frorganizer.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <unordered_map>

#include "data/datamodulecust.h"
#include "data/datamoduleemail.h"
#include "data/datamodulesms.h"
#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "foundation/stringutil.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/formimages2.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formrenamefolder.h"
#include "ui/messaging/organizericons.h"
#include "ui/messaging/organizerrows.h"
#include "ui/messaging/organizertables.h"

TFrameOrganizer* FrameOrganizer = nullptr;

namespace {

constexpr int MsgFolderExists = 11501;
constexpr int MsgSelectFolder = 11502;
constexpr int MsgCannotRenameProgramFolder = 11503;
constexpr int MsgCannotDeleteProgramFolder = 11504;
constexpr int MsgNoFoldersHere = 11505;
constexpr int MsgCannotMove = 11506;
constexpr int MsgDeleteFolder = 20921;
constexpr int MsgNewFolderName = 52010;

// The node data role that holds the node's icon index, read back by NodeImage.
constexpr int ImageRole = Qt::UserRole;
// Marks a drag as a folder of this tree. The payload is empty because the dragged folder is
// CurrentNode.
constexpr const char* FolderMime = "application/x-quorvel-folder";

// Page buttons: at least 100 by 22 pixels, kept out of the tab order, with images only when
// FormImages2 exists.
TGlimButton2* MakeButton(QWidget* parent, const std::string& caption, std::function<void()> click) {
  auto* button = new TGlimButton2(parent);
  button->SetCaption(caption);
  button->setMinimumSize(100, 22);
  if (FormImages2) FormImages2->SetButtonImages(button, 21);
  button->SetTabStop(false);
  button->OnGlimClick = [click = std::move(click)](TGlimButton2*) { click(); };
  return button;
}

// Fills only the first "%s", so calling it twice fills two in order: "%s ... %s" with "A" and then
// "B" gives "A ... B". A text without "%s" comes back unchanged.
std::string FillFirst(std::string text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// ---- The tree control ----------------------------------------------------------------------------

TFolderTree::TFolderTree(TFrameOrganizer* frame, QWidget* parent) : QTreeWidget(parent), frame_(frame) {
  // The tree only accepts drops; folder drags are started by hand in mouseMoveEvent.
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

// A press is remembered only for the left button over an item. MouseDownX of -1 means there is no
// press from which a drag could start.
void TFolderTree::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) {
    frame_->MouseDownX = event->position().toPoint().x();
    frame_->MouseDownY = event->position().toPoint().y();
    frame_->Dragging = false;
  }
}

void TFolderTree::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Without a remembered press, during a running drag, or without the left button, the base
  // handling runs.
  if (frame_->MouseDownX < 0 || frame_->Dragging || !(event->buttons() & Qt::LeftButton)) {
    QTreeWidget::mouseMoveEvent(event);
    return;
  }
  if (at.x() == frame_->MouseDownX && at.y() == frame_->MouseDownY) return;
  // A folder drag starts at the first pixel of movement.
  frame_->Dragging = true;
  // The press selected the folder, and UpdateSelection makes it CurrentNode, which is what the
  // drop handlers move.
  frame_->UpdateSelection();
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(FolderMime, QByteArray());
  drag->setMimeData(data);
  // exec returns only after the drop or the cancel, so the reset below ends the drag in both
  // cases.
  drag->exec(Qt::CopyAction);
  frame_->MouseDownX = frame_->MouseDownY = -1;
  frame_->Dragging = false;
}

void TFolderTree::mouseReleaseEvent(QMouseEvent* event) {
  // Any release ends a pending press.
  frame_->MouseDownX = frame_->MouseDownY = -1;
  frame_->Dragging = false;
  QTreeWidget::mouseReleaseEvent(event);
}

void TFolderTree::keyPressEvent(QKeyEvent* event) {
  // Delete removes the selected folder and never reaches the base class.
  if (event->key() == Qt::Key_Delete) {
    frame_->MenuItemDeleteFolderClick();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TFolderTree::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  // Auto-repeats are skipped, so holding an arrow key lists the folder only when the key is let
  // go.
  if (!event->isAutoRepeat() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) frame_->TVFoldersClick();
}

void TFolderTree::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  frame_->TVFoldersEnter();
}

namespace {

// Where a drag comes from: a folder of this tree, rows of the list, or something foreign.
int DragSource(const QDropEvent* event, const TFrameOrganizer* frame, const QWidget* tree) {
  // A folder drag must come from this tree and carry FolderMime. Anything from the list counts as
  // rows, and every other source gives -1.
  if (event->source() == tree && event->mimeData()->hasFormat(FolderMime)) return 0;
  if (event->source() == frame->LVList) return 1;
  return -1;
}

}  // namespace

// Entering accepts any folder or row drag; whether a given spot allows a drop is decided in
// dragMoveEvent.
void TFolderTree::dragEnterEvent(QDragEnterEvent* event) {
  if (DragSource(event, frame_, this) < 0) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TFolderTree::dragMoveEvent(QDragMoveEvent* event) {
  const int source = DragSource(event, frame_, this);
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  // The target under the cursor is checked on every move, so forbidden folders refuse the drop.
  if (source < 0 || !frame_->TVFoldersDragOver(source == 1, target)) {
    event->ignore();
    return;
  }
  // The rows and the folder stay where they are as far as the drag knows: the drop moves them.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TFolderTree::dropEvent(QDropEvent* event) {
  const int source = DragSource(event, frame_, this);
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  if (source < 0) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // TVFoldersDragDrop checks the target again before anything moves.
  frame_->TVFoldersDragDrop(source == 1, target);
}

// ---- Construction ------------------------------------------------------------------------------

TFrameOrganizer::TFrameOrganizer(QWidget* parent) : QWidget(parent), Captions(LoadFolderCaptions()), icons_(OrganizerIcons()) {
  setObjectName("FrameOrganizer");
  setAutoFillBackground(true);
  // Page switching goes to the main form when it exists.
  ShowPage = [](int page) {
    if (FormQuorvel) FormQuorvel->ShowPage(page);
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 0);
  layout->setSpacing(4);

  PanelUpper = new QWidget(this);
  auto* upper = new QHBoxLayout(PanelUpper);
  upper->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, PanelUpper);
  upper->addWidget(Splitter1);

  // Left: the folders and their buttons.
  PanelLeft = new QWidget(Splitter1);
  auto* left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(2);
  LFolders = new TLabel(ToQString(" Ordner"), PanelLeft);
  left->addWidget(LFolders);
  TVFolders = new TFolderTree(this, PanelLeft);
  TVFolders->setIconSize(QSize(16, 16));
  left->addWidget(TVFolders, 1);
  PFolderButtons = new QWidget(PanelLeft);
  auto* folderButtons = new QHBoxLayout(PFolderButtons);
  folderButtons->setContentsMargins(0, 2, 0, 2);
  BtnNewFolder = MakeButton(PFolderButtons, "Neuer Ordner", [this] { BtnNewFolderClick(); });
  BtnAutoFolder = MakeButton(PFolderButtons, "Auto Ordner", [this] { MenuItemAutoFolderClick(); });
  BtnAutoFolder->setToolTip(ToQString("Ordner f\xFCr jeden Empf\xE4nger automatisch anlegen und SMS verschieben"));
  folderButtons->addWidget(BtnNewFolder);
  folderButtons->addWidget(BtnAutoFolder);
  folderButtons->addStretch();
  left->addWidget(PFolderButtons);

  // Right: the list with its count line, the message view, the list's buttons.
  PanelRight = new QWidget(Splitter1);
  auto* right = new QVBoxLayout(PanelRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);
  Splitter2 = new QSplitter(Qt::Vertical, PanelRight);
  auto* listBox = new QWidget(Splitter2);
  auto* listLayout = new QVBoxLayout(listBox);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  LVList = new TSortedListView(listBox);
  LVList->SetColumns({"Sender", LoadStr(52025), "Datum"});
  LVList->setColumnWidth(0, 130);
  LVList->setColumnWidth(1, 130);
  LVList->setColumnWidth(2, 138);
  LVList->SetDateColumn(2);
  LVList->SetDateColumnType(dctDateTime);
  // Column 2 holds date and time and is the sort key.
  LVList->SetSortColumn(2);
  LVList->SortDec = true;
  // Extended selection lets several rows be dragged to a folder at once.
  LVList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVList->setDragEnabled(true);
  LVList->setDragDropMode(QAbstractItemView::DragOnly);
  LVList->setDefaultDropAction(Qt::CopyAction);
  LVList->setContextMenuPolicy(Qt::CustomContextMenu);
  LVList->setIconSize(QSize(16, 16));
  listLayout->addWidget(LVList, 1);
  PanelListStatusBar = new TLabel(listBox);
  PanelListStatusBar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  listLayout->addWidget(PanelListStatusBar);
  MMessage = new QPlainTextEdit(Splitter2);
  MMessage->setReadOnly(true);
  MMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Splitter2->setStretchFactor(0, 3);
  Splitter2->setStretchFactor(1, 1);
  right->addWidget(Splitter2, 1);
  auto* listButtons = new QHBoxLayout;
  listButtons->setContentsMargins(0, 2, 0, 2);
  BtnDelete = MakeButton(PanelRight, "L\xF6schen", [this] { BtnDeleteClick(); });
  BtnCopy = MakeButton(PanelRight, "Kopieren", [this] { BtnCopyClick(); });
  BtnNew = MakeButton(PanelRight, "Neu", [this] { BtnNewGlimClick(); });
  INew = new TClickLabel(ToQString("?"), PanelRight);
  INew->Tag = 30701;
  INew->OnClick = [this](TClickLabel*) { INewClick(); };
  listButtons->addWidget(BtnDelete);
  listButtons->addWidget(BtnCopy);
  listButtons->addStretch();
  listButtons->addWidget(BtnNew);
  listButtons->addWidget(INew);
  right->addLayout(listButtons);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 3);
  // The splitter starts with the list side wider than the folder side.
  Splitter1->setSizes({210, 560});
  layout->addWidget(PanelUpper, 1);

  // The lower bar: the history's server copy and the queue.
  PButtons = new QWidget(this);
  PButtons->setAutoFillBackground(true);
  auto* bar = new QHBoxLayout(PButtons);
  bar->setContentsMargins(6, 4, 6, 4);
  BtnSave = MakeButton(PButtons, "\xC4nderungen speichern", [this] { BtnSaveClick(); });
  BtnLoad = MakeButton(PButtons, "Vom Server laden", [this] { BtnLoadClick(); });
  BtnSendQueue = MakeButton(PButtons, "Lager senden", [this] { BtnSendQueueClick(); });
  for (TGlimButton2* b : {BtnSave, BtnLoad, BtnSendQueue}) b->setMinimumWidth(140);
  bar->addStretch();
  bar->addWidget(BtnSave);
  bar->addWidget(BtnLoad);
  bar->addWidget(BtnSendQueue);
  layout->addWidget(PButtons);
  PButtons2 = new QWidget(this);
  PButtons2->setAutoFillBackground(true);
  // A 4-pixel strip under the button bar, coloured with the bar.
  PButtons2->setFixedHeight(4);
  layout->addWidget(PButtons2);

  // Menus.
  PMTree = new QMenu(this);
  MenuItemTreeNewFolder = PMTree->addAction(ToQString("Neuer Ordner"));
  PMTree->addSeparator();
  MenuItemAutoFolder = PMTree->addAction(ToQString("Auto Ordner"));
  PMTree->addSeparator();
  MenuItemTreeRename = PMTree->addAction(ToQString("Umbenennen"));
  MenuItemTreeDelete = PMTree->addAction(ToQString("L\xF6schen"));
  OnSignal(MenuItemTreeNewFolder, &QAction::triggered, this, [this] { BtnNewFolderClick(); });
  OnSignal(MenuItemAutoFolder, &QAction::triggered, this, [this] { MenuItemAutoFolderClick(); });
  OnSignal(MenuItemTreeRename, &QAction::triggered, this, [this] { MenuItemRenameFolderClick(); });
  OnSignal(MenuItemTreeDelete, &QAction::triggered, this, [this] { MenuItemDeleteFolderClick(); });
  PMList = new QMenu(this);
  MenuItemCopySMS = PMList->addAction(ToQString("Kopieren"));
  MenuItemDeleteSMS = PMList->addAction(ToQString("L\xF6schen"));
  PMQueue = new QMenu(this);
  MenuItemCopyFromQueue = PMQueue->addAction(ToQString("&Kopieren"));
  MenuItemEditSMSinQueue = PMQueue->addAction(ToQString("&Bearbeiten"));
  PMQueue->addSeparator();
  MenuItemSendFromQueue = PMQueue->addAction(ToQString("&Senden"));
  MenuItemSendQueue = PMQueue->addAction(ToQString("&Gesamtes Lager senden"));
  PMQueue->addSeparator();
  MenuItemDeleteFromQueue = PMQueue->addAction(ToQString("&L\xF6schen"));
  PMEMail = new QMenu(this);
  MenuItem5 = PMEMail->addAction(ToQString("L\xF6schen"));
  // Both copy entries run the same handler, and the three delete entries below share one too.
  for (QAction* copy : {MenuItemCopySMS, MenuItemCopyFromQueue})
    OnSignal(copy, &QAction::triggered, this, [this] { MenuItemCopySMSClick(); });
  OnSignal(MenuItemEditSMSinQueue, &QAction::triggered, this, [this] { MenuItemEditSMSinQueueClick(); });
  OnSignal(MenuItemSendFromQueue, &QAction::triggered, this, [this] { MenuItemSendFromQueueClick(); });
  OnSignal(MenuItemSendQueue, &QAction::triggered, this, [this] { BtnSendQueueClick(); });
  for (QAction* remove : {MenuItemDeleteSMS, MenuItemDeleteFromQueue, MenuItem5})
    OnSignal(remove, &QAction::triggered, this, [this] { MenuItemDeleteSMSClick(); });
  // The list's context menu is whatever ListPopupMenu points to when the menu opens; it starts as
  // PMList.
  ListPopupMenu = PMList;

  // Wiring of the tree and the list.
  OnSignal(TVFolders, &QTreeWidget::itemClicked, this, [this] { TVFoldersClick(); });
  OnSignal(TVFolders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PMTree->popup(TVFolders->viewport()->mapToGlobal(at)); });
  OnSignal(LVList, &QTreeWidget::itemClicked, this, [this] { LVListClick(); });
  OnSignal(LVList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A right-click on a row runs LVListClick first, so the frame follows the row under the cursor
    // before the menu opens.
    if (LVList->itemAt(at)) LVListClick();
    ListPopupMenu->popup(LVList->viewport()->mapToGlobal(at));
  });
  // The frame watches the list and the message view for focus and key events.
  LVList->installEventFilter(this);
  MMessage->installEventFilter(this);
  UpdateButtons();

  TimerAutoSend.OnTimer = [this] { TimerAutoSendTimer(); };
  // The step runs later, once it has been armed by SaveLastSelectedNode.
  SaveSelectedNodeStep.OnStep = [] {
    if (AppParam) SaveSettingsOrReport("der zuletzt gew\xE4hlte Ordner des Organizers");
  };
  SetAutoSendTimer();
}

TFrameOrganizer::~TFrameOrganizer() {
  // Each BeginBusy pushed one override cursor; the destructor pops every one still held.
  TimerAutoSend.SetEnabled(false);
  while (BusyCount > 0) EndBusy();
}

bool TFrameOrganizer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LVList) {
    if (event->type() == QEvent::FocusIn) LVListEnter();
    // Delete in the list deletes the selected messages and is consumed; navigation keys update the
    // shown message when the key is released.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      MenuItemDeleteSMSClick();
      return true;
    }
    if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) LVListClick();
    }
  }
  if (watched == MMessage && event->type() == QEvent::FocusIn) MMessageEnter();
  return QWidget::eventFilter(watched, event);
}

void TFrameOrganizer::ApplyColorScheme(const TResellerCI& ci) {
  for (TGlimButton2* b : {BtnNewFolder, BtnAutoFolder, BtnDelete, BtnCopy, BtnSave, BtnLoad, BtnSendQueue, BtnNew}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  // The question-mark picture is replaced only when the skin's bytes give an image.
  const QImage picture = PictureFromBytes(ci.QUESTION_MARK);
  if (!picture.isNull()) INew->setPixmap(QPixmap::fromImage(picture));
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  SetPanelColor(PButtons2, ci.BG_COLOR_MAIN_BUTTONS);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QWidget* w : std::initializer_list<QWidget*>{TVFolders, LVList, MMessage}) SetFontColor(w, ci.CL_MAIN_EDIT_TEXT);
}

// ---- Page hooks ----------------------------------------------------------------------------------

void TFrameOrganizer::FirstShow() {
  // Runs once. The tree is built on the first show, and the folder saved at the last leaving is
  // selected again when its path still exists.
  if (!FirstShowPending) return;
  BuildTree();
  FocusZone = 0;
  MouseDownX = MouseDownY = -1;
  if (AppParam && !AppParam->sLastSelectedNode.empty() && SelectFolderByPath(AppParam->sLastSelectedNode))
    TVFoldersClick();
  FirstShowPending = false;
}

void TFrameOrganizer::SaveLastSelectedNode() {
  // A page never shown has no tree: what was remembered stays.
  if (FirstShowPending || !AppParam) return;
  // An empty path is stored when no folder is selected.
  AppParam->sLastSelectedNode = CurrentNode ? PathOfNode(CurrentNode) : std::string();
  // The organizer is being left: a file that cannot be written is told over the page shown next.
  SaveSelectedNodeStep.Arm();
}

void TFrameOrganizer::RefreshFolderIfShown(int kind) {
  // Acts only when the selected folder is the root of that kind. Clearing ShownNode makes
  // TVFoldersClick list the folder again instead of skipping it as already shown.
  if (!CurrentNode || CurrentKind != kind || CurrentNode->parent()) return;
  ShownNode = nullptr;
  TVFoldersClick();
}

void TFrameOrganizer::RefreshCustomerState() {
  // Rebuilds only after the first show, and only when the customer differs from the one the tree
  // was built for. The current path is selected again if it exists in the new tree.
  if (FirstShowPending || !DataModuleCust || DataModuleCust->CurrentCustomerId == TreeCustomerId) return;
  RebuildTreeShowing(CurrentPath);
}

void TFrameOrganizer::RebuildTreeShowing(const std::string& path) {
  BuildTree();
  // The list and the view are emptied because BuildTree deleted every node, the listed one
  // included.
  LVList->clear();
  PanelListStatusBar->clear();
  MMessage->clear();
  SelectedItemId.clear();
  if (!path.empty() && SelectFolderByPath(path)) TVFoldersClick();
  UpdateSelection();
  UpdateButtons();
}

void TFrameOrganizer::ShowEMailFolder() {
  // A root's path is its caption followed by ";", as PathOfNode builds it.
  if (SelectFolderByPath(Captions[FolderKindEMail] + ";")) TVFoldersClick();
}

// ---- Busy cursor ---------------------------------------------------------------------------------

void TFrameOrganizer::BeginBusy() {
  ++BusyCount;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFrameOrganizer::EndBusy() {
  // An EndBusy without a matching BeginBusy does nothing, so the count never goes below 0.
  if (BusyCount == 0) return;
  --BusyCount;
  QApplication::restoreOverrideCursor();
}

// ---- Nodes ----------------------------------------------------------------------------------------

std::string TFrameOrganizer::PathOfNode(const QTreeWidgetItem* node) {
  std::string path;
  // Root first, each caption followed by ";": "B" under "A" gives "A;B;", and a root alone gives
  // "A;".
  for (; node; node = node->parent()) path = FromQString(node->text(0)) + ";" + path;
  return path;
}

// -1 stands for no node.
int TFrameOrganizer::NodeImage(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toInt() : -1; }

void TFrameOrganizer::SetNodeImage(QTreeWidgetItem* node, int image) {
  node->setData(0, ImageRole, image);
  // The index is stored even when it is out of range, in which case the icon stays as it was.
  if (image >= 0 && image < static_cast<int>(icons_.size())) node->setIcon(0, icons_[image]);
}

QTreeWidgetItem* TFrameOrganizer::AddFolderNode(QTreeWidgetItem* parent, const std::string& name, int image) {
  auto* node = new QTreeWidgetItem;
  node->setText(0, ToQString(name));
  SetNodeImage(node, image);
  if (parent)
    parent->addChild(node);
  else
    TVFolders->addTopLevelItem(node);
  return node;
}

// The top-level node whose caption matches the kind's caption. It is null when that root is
// absent, as the e-mail root is when BuildTree did not add it.
QTreeWidgetItem* TFrameOrganizer::ProgramFolder(int kind) const {
  for (int i = 0; i < TVFolders->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = TVFolders->topLevelItem(i);
    if (SameName(FromQString(root->text(0)), Captions[kind])) return root;
  }
  return nullptr;
}

// The selection can change without a click, so most handlers call this first.
void TFrameOrganizer::UpdateSelection() {
  const QList<QTreeWidgetItem*> selected = TVFolders->selectedItems();
  CurrentNode = selected.isEmpty() ? nullptr : selected.first();
  CurrentPath = CurrentNode ? PathOfNode(CurrentNode) : std::string();
  CurrentKind = KindOfPath(CurrentPath, Captions);
}

// Searches the whole tree depth-first and takes the first match. It sets CurrentNode only, so
// callers run TVFoldersClick afterwards to update the path, the kind and the list.
bool TFrameOrganizer::SelectFolderByPath(const std::string& path) {
  OrganizerBusy busy(*this);
  for (QTreeWidgetItemIterator it(TVFolders); *it; ++it) {
    if (!SameName(PathOfNode(*it), path)) continue;
    CurrentNode = *it;
    TVFolders->setCurrentItem(*it);
    (*it)->setSelected(true);
    TVFolders->scrollToItem(*it);
    TVFolders->setFocus();
    return true;
  }
  return false;
}

// Checks only the direct children of parent, or the top-level nodes when parent is null.
bool TFrameOrganizer::FolderNameExists(const std::string& name, const QTreeWidgetItem* parent) const {
  const int count = parent ? parent->childCount() : TVFolders->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    const QTreeWidgetItem* child = parent ? parent->child(i) : TVFolders->topLevelItem(i);
    if (SameName(FromQString(child->text(0)), name)) return true;
  }
  return false;
}

// True only for nodes strictly below CurrentNode; CurrentNode itself gives false.
bool TFrameOrganizer::IsInsideCurrent(const QTreeWidgetItem* node) const {
  if (!CurrentNode || !node) return false;
  for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
    if (up == CurrentNode) return true;
  return false;
}

// Only rows not marked deleted count. Keys pass through LowerCase1252, as SetFolderIcon's lookup
// does, so both sides compare in the same form.
std::unordered_set<std::string> TFrameOrganizer::HistoryPathsWithMessages() const {
  std::unordered_set<std::string> paths;
  if (DataModuleSMS) ForEachHistoryRow([&](THistoryRow& row) {
      if (!row.Deleted()) paths.insert(LowerCase1252(row.Tree()));
    });
  return paths;
}

// Only mails with the SHOW flag set count.
std::unordered_set<std::string> TFrameOrganizer::MailPathsWithMessages() const {
  std::unordered_set<std::string> paths;
  if (OrganizerEMail()) ForEachMail([&](TClientDataSet& mails) {
      if (mails.FieldByName("SHOW")->AsBoolean()) paths.insert(LowerCase1252(mails.FieldByName("TREE")->AsString()));
      return true;
    });
  return paths;
}

void TFrameOrganizer::SetFolderIcon(QTreeWidgetItem* node, const std::unordered_set<std::string>& history,
                                    const std::unordered_set<std::string>& mail) {
  // Roots keep the icon BuildTree gave them. A folder with subfolders always gets the user-folder
  // icon. A leaf gets it only when some message's path equals the leaf's own path, and the
  // empty-folder icon otherwise.
  if (!node->parent()) return;
  if (node->childCount() > 0) {
    SetNodeImage(node, oiUserFolder);
    return;
  }
  const std::string path = PathOfNode(node);
  const bool inMail = OrganizerEMail() && InEMailBranch(path, Captions);
  // Folders in the e-mail branch look up mail paths; all others look up history paths.
  const auto& paths = inMail ? mail : history;
  SetNodeImage(node, paths.count(LowerCase1252(path)) ? oiUserFolder : oiEmptyFolder);
}

void TFrameOrganizer::UpdateFolderIcon(QTreeWidgetItem* node) {
  if (!node || !node->parent()) return;
  if (node->childCount() > 0) {
    SetNodeImage(node, oiUserFolder);
    return;
  }
  // Only the set for the node's branch is collected, and the other is passed empty.
  const bool inMail = OrganizerEMail() && InEMailBranch(PathOfNode(node), Captions);
  SetFolderIcon(node, inMail ? std::unordered_set<std::string>{} : HistoryPathsWithMessages(),
                inMail ? MailPathsWithMessages() : std::unordered_set<std::string>{});
}

// ---- Building the tree -------------------------------------------------------------------------

void TFrameOrganizer::BuildTree() {
  OrganizerBusy busy(*this);
  // clear deletes every node, so pointers into the old tree are dropped first. The customer id
  // records which customer this tree was built for.
  CurrentNode = ShownNode = nullptr;
  TreeCustomerId = DataModuleCust ? DataModuleCust->CurrentCustomerId : -1;
  // Sorting is off while the nodes are added, and the tree is sorted once at the end.
  TVFolders->setSortingEnabled(false);
  TVFolders->clear();
  const bool email = OrganizerEMail();
  std::unordered_map<std::string, QTreeWidgetItem*> nodes;
  std::vector<std::string> roots;
  const auto addRoot = [&](int kind, int image) {
    nodes[LowerCase1252(Captions[kind] + ";")] = AddFolderNode(nullptr, Captions[kind], image);
    roots.push_back(Captions[kind]);
  };
  // The e-mail root comes only with OrganizerEMail; the program roots use their kind as icon
  // index.
  if (email) addRoot(FolderKindEMail, oiEMailRoot);
  for (int kind = 0; kind < FolderKindEMail; ++kind) addRoot(kind, kind);

  // Creates the missing folders along a row's path and reuses nodes already in the map: rows
  // "A;B;" and "A;B;C;" give one B under A with C below it. Nodes are keyed by the path built so
  // far, passed through LowerCase1252.
  const auto addRow = [&](const std::string& path) {
    const std::vector<std::string> names = FoldersOfTreeRow(path, roots);
    std::string sofar = names.empty() ? std::string() : names[0] + ";";
    QTreeWidgetItem* parent = names.empty() ? nullptr : nodes[LowerCase1252(sofar)];
    for (std::size_t i = 1; i < names.size(); ++i) {
      sofar += names[i] + ";";
      QTreeWidgetItem*& node = nodes[LowerCase1252(sofar)];
      if (!node) node = AddFolderNode(parent, names[i], oiEmptyFolder);
      parent = node;
    }
  };
  // Folder rows come from the SMS tree table and, with e-mail, from the e-mail one, so empty
  // folders appear too.
  if (DataModuleSMS) {
    TClientDataSet& tree = DataModuleSMS->CDSTree;
    TField* path = tree.FieldByName("TREE");
    for (tree.First(); !tree.Eof(); tree.Next()) addRow(path->AsString());
  }
  if (email) {
    TClientDataSet& tree = DataModuleEMail->CDSTree;
    TField* path = tree.FieldByName("TREE");
    for (tree.First(); !tree.Eof(); tree.Next()) addRow(path->AsString());
  }

  const auto history = HistoryPathsWithMessages();
  const auto mail = email ? MailPathsWithMessages() : std::unordered_set<std::string>{};
  for (QTreeWidgetItemIterator it(TVFolders); *it; ++it) SetFolderIcon(*it, history, mail);
  TVFolders->setSortingEnabled(true);
  TVFolders->sortByColumn(0, Qt::AscendingOrder);
}

// ---- Showing a folder ----------------------------------------------------------------------------

void TFrameOrganizer::TVFoldersClick() {
  UpdateSelection();
  UpdateButtons();
  // Clicking the folder already listed does nothing beyond updating the buttons.
  if (!CurrentNode || CurrentNode == ShownNode) return;
  ShownNode = CurrentNode;
  SelectedItemId.clear();
  MMessage->clear();
  // E-mail folders are listed from the mail data; every other kind is listed from the SMS tables.
  if (CurrentKind == FolderKindEMail)
    ShowEMailList();
  else
    FillMessageList();
}

// Focus on the tree updates the state and the buttons but does not list the folder; that waits for
// a click or a key release.
void TFrameOrganizer::TVFoldersEnter() {
  FocusZone = 0;
  UpdateSelection();
  UpdateButtons();
}

// ---- Folder operations ---------------------------------------------------------------------------

bool TFrameOrganizer::AskFolderName(std::string& name, const std::string& proposal, const QTreeWidgetItem* parent,
                                    const std::string& unchanged) {
  // Shows the name dialog until a name passes CheckFolderName or the user cancels; keeping the
  // unchanged name also returns false. Each refusal is shown, and the dialog opens again.
  TFormRenameFolder form(this);
  form.SetName(proposal);
  const auto exists = [&](const std::string& n) { return FolderNameExists(n, parent); };
  for (;;) {
    if (form.ShowModal() == mrCancel) return false;
    name = form.Name();
    if (!unchanged.empty() && SameName(name, unchanged)) return false;
    const int refusal = CheckFolderName(name, exists);
    if (refusal == 0) return true;
    if (MsgBox) MsgBox->Error(refusal);
    // After this refusal the field goes back to the proposal; after the others the typed name
    // stays so it can be corrected.
    if (refusal == 11509) form.SetName(proposal);
  }
}

void TFrameOrganizer::BtnNewFolderClick() {
  UpdateSelection();
  if (!CurrentNode) {
    if (MsgBox) MsgBox->Error(MsgSelectFolder);
    return;
  }
  // New folders are refused directly in the root of the stored kind.
  if (!CurrentNode->parent() && SameName(FromQString(CurrentNode->text(0)), Captions[FolderKindStored])) {
    if (MsgBox) MsgBox->Error(MsgNoFoldersHere);
    return;
  }
  QTreeWidgetItem* parent = CurrentNode;
  // The proposal is derived from the default name and the names already under parent.
  const std::string proposal =
      ProposeFolderName(LoadStr(MsgNewFolderName), [&](const std::string& n) { return FolderNameExists(n, parent); });
  std::string name;
  if (!AskFolderName(name, proposal, parent, "")) return;

  QTreeWidgetItem* node = AddFolderNode(parent, name, oiEmptyFolder);
  // The parent now has a subfolder, so it gets the user-folder icon.
  UpdateFolderIcon(parent);
  parent->setExpanded(true);
  TVFolders->setCurrentItem(node);
  node->setSelected(true);
  TVFolders->setFocus();
  // CurrentPath must be the new node's path before it is written as a folder row below.
  UpdateSelection();
  const bool mail = OrganizerEMail() && InEMailBranch(CurrentPath, Captions);
  // E-mail folders go into the e-mail tree table, and all others into the SMS one.
  TClientDataSet& tree = mail ? DataModuleEMail->CDSTree : DataModuleSMS->CDSTree;
  tree.Append();
  tree.FieldByName("TREE")->SetAsString(CurrentPath);
  tree.Post();
  TVFoldersClick();
  SaveOrganizerTables(mail);
}

void TFrameOrganizer::MenuItemRenameFolderClick() {
  UpdateSelection();
  if (!CurrentNode) {
    if (MsgBox) MsgBox->Error(MsgSelectFolder);
    return;
  }
  if (!CurrentNode->parent()) {
    if (MsgBox) MsgBox->Error(MsgCannotRenameProgramFolder);
    return;
  }
  QTreeWidgetItem* node = CurrentNode;
  const std::string oldName = FromQString(node->text(0));
  std::string name;
  // oldName is passed as the unchanged name, so keeping the name ends without changes.
  if (!AskFolderName(name, oldName, node->parent(), oldName)) return;
  // The path and kind are taken before the caption changes, because UpdateSelection below
  // recomputes them from the new name.
  const std::string oldPath = CurrentPath;
  const int kind = CurrentKind;
  node->setText(0, ToQString(name));
  // Rows under the old path are rewritten to the new one, both in the kind's message table and in
  // the folder table.
  RewriteFolderPaths(kind, oldPath, PathOfNode(node));
  UpdateSelection();
  SaveOrganizerTables(kind == FolderKindEMail && OrganizerEMail());
}

void TFrameOrganizer::MenuItemDeleteFolderClick() {
  UpdateSelection();
  if (!CurrentNode) {
    if (MsgBox) MsgBox->Error(MsgSelectFolder);
    return;
  }
  if (!CurrentNode->parent()) {
    if (MsgBox) MsgBox->Error(MsgCannotDeleteProgramFolder);
    return;
  }
  QTreeWidgetItem* node = CurrentNode;
  // The folder's name fills the question's "%s". Without MsgBox, or with any answer but mrYes,
  // nothing is deleted.
  if (!MsgBox || MsgBox->QuestionText(FillFirst(LoadStr(MsgDeleteFolder), FromQString(node->text(0)))) != mrYes)
    return;
  OrganizerBusy busy(*this);
  const bool mail = CurrentKind == FolderKindEMail && OrganizerEMail();
  DeleteFolderContents(CurrentKind, CurrentPath);
  QTreeWidgetItem* parent = node->parent();
  // The list is emptied when it shows the deleted folder or one below it.
  if (ShownNode == node || (ShownNode && IsInsideCurrent(ShownNode))) {
    ShownNode = nullptr;
    LVList->clear();
    PanelListStatusBar->clear();
    MMessage->clear();
    SelectedItemId.clear();
  }
  // CurrentNode is cleared before the node, and with it its subfolders, is deleted.
  CurrentNode = nullptr;
  delete node;
  // The parent may have lost its last subfolder, so its icon is computed again.
  UpdateFolderIcon(parent);
  UpdateSelection();
  UpdateButtons();
  SaveOrganizerTables(mail);
}

// ---- Moving folders ------------------------------------------------------------------------------

bool TFrameOrganizer::TVFoldersDragOver(bool fromList, const QTreeWidgetItem* target) const {
  // Without a target or a current folder, nothing may be dropped. A dragged folder may not be a
  // root, and may not land on itself, on its own parent or in its own subtree. Rows and folders
  // alike need a target whose kind DropAllowedBetweenKinds accepts for CurrentKind.
  if (!target || !CurrentNode) return false;
  if (!fromList && (!CurrentNode->parent() || target == CurrentNode || target == CurrentNode->parent() ||
                    IsInsideCurrent(target)))
    return false;
  return DropAllowedBetweenKinds(CurrentKind, KindOfPath(PathOfNode(target), Captions));
}

void TFrameOrganizer::TVFoldersDragDrop(bool fromList, QTreeWidgetItem* target) {
  // The drop repeats the drag check, since the target can differ from the one at the last move.
  if (!TVFoldersDragOver(fromList, target)) return;
  if (fromList)
    MoveMessagesToFolder(target);
  else
    MoveFolderTo(target);
}

void TFrameOrganizer::MoveFolderTo(QTreeWidgetItem* target) {
  QTreeWidgetItem* node = CurrentNode;
  const std::string name = FromQString(node->text(0));
  // A folder of the same name in the target refuses the move; the message names the target first
  // and then the folder.
  if (FolderNameExists(name, target)) {
    if (MsgBox) {
      std::string text = FillFirst(LoadStr(MsgCannotMove), FromQString(target->text(0)));
      MsgBox->ErrorText(FillFirst(text, name));
    }
    return;
  }
  OrganizerBusy busy(*this);
  const std::string oldPath = CurrentPath;
  const int kind = CurrentKind;
  QTreeWidgetItem* oldParent = node->parent();
  // The node moves with its subfolders.
  TVFolders->setSortingEnabled(false);
  oldParent->removeChild(node);
  target->addChild(node);
  TVFolders->setSortingEnabled(true);
  TVFolders->sortByColumn(0, Qt::AscendingOrder);
  // The node's new path is known only once it hangs under the target.
  RewriteFolderPaths(kind, oldPath, PathOfNode(node));
  target->setExpanded(true);
  TVFolders->setCurrentItem(node);
  node->setSelected(true);
  // Clearing ShownNode makes TVFoldersClick list the moved folder again.
  ShownNode = nullptr;
  TVFoldersClick();
  // The old parent may have lost its last subfolder, and the target has gained one.
  UpdateFolderIcon(oldParent);
  UpdateFolderIcon(target);
  UpdateFolderIcon(node);
  SaveOrganizerTables(kind == FolderKindEMail && OrganizerEMail());
}

void TFrameOrganizer::RewriteFolderPaths(int kind, const std::string& oldPath, const std::string& newPath) {
  OrganizerBusy busy(*this);
  const bool mail = kind == FolderKindEMail && OrganizerEMail();
  // Edits only rows for which HasPathPrefix holds against oldPath, with one Edit and Post per row,
  // and stores ReplacePathPrefix's result.
  const auto rewrite = [&](TClientDataSet& table, TField* tree) {
    const std::string path = tree->AsString();
    if (!HasPathPrefix(path, oldPath)) return;
    table.Edit();
    tree->SetAsString(ReplacePathPrefix(path, oldPath, newPath));
    table.Post();
  };
  if (mail) {
    ForEachMail([&](TClientDataSet& mails) {
      rewrite(mails, mails.FieldByName("TREE"));
      return true;
    });
  } else if (DataModuleSMS) {
    // Folders of the stored kind hold queue rows; every other SMS kind holds history rows.
    TClientDataSet& messages = kind == FolderKindStored ? DataModuleSMS->CDSSMSQueue : DataModuleSMS->CDSSMSHistory;
    TField* tree = messages.FieldByName("TREE");
    for (messages.First(); !messages.Eof(); messages.Next()) rewrite(messages, tree);
  }
  // The folder table of the same side is rewritten too, so subfolders keep their place under the
  // new path.
  TClientDataSet* folders = mail ? &DataModuleEMail->CDSTree : DataModuleSMS ? &DataModuleSMS->CDSTree : nullptr;
  if (folders) {
    TField* tree = folders->FieldByName("TREE");
    for (folders->First(); !folders->Eof(); folders->Next()) rewrite(*folders, tree);
  }
}

void TFrameOrganizer::DeleteFolderContents(int kind, const std::string& path) {
  const bool mail = kind == FolderKindEMail && OrganizerEMail();
  if (mail) {
    // Mails under the path are hidden rather than removed. HideMail gets the bDeleteFromServer
    // setting, and DeleteMailsFromServer runs once after the loop when that setting is on.
    const bool fromServer = AppParam && AppParam->bDeleteFromServer;
    ForEachMail([&](TClientDataSet& mails) {
      if (HasPathPrefix(mails.FieldByName("TREE")->AsString(), path)) HideMail(mails, fromServer);
      return true;
    });
    if (fromServer && DeleteMailsFromServer) DeleteMailsFromServer();
  } else if (DataModuleSMS && kind == FolderKindStored) {
    TClientDataSet& queue = DataModuleSMS->CDSSMSQueue;
    TField* tree = queue.FieldByName("TREE");
    // Queue rows under the path are removed. The cursor advances only past kept rows, so the row
    // that follows a deleted one is not skipped.
    for (queue.First(); !queue.Eof();) {
      if (HasPathPrefix(tree->AsString(), path))
        queue.Delete();
      else
        queue.Next();
    }
    // Listeners of the queue are told once, after all deletions.
    if (DataModuleSMS->OnQueueChanged) DataModuleSMS->OnQueueChanged();
  } else if (DataModuleSMS) {
    // History rows are only marked deleted, which also drops their paths from
    // HistoryPathsWithMessages.
    ForEachHistoryRow([&](THistoryRow& row) {
      if (!row.Deleted() && HasPathPrefix(row.Tree(), path)) row.MarkDeleted();
    });
  }
  // Folder rows at or under the path are deleted from the side's tree table in the same way.
  TClientDataSet* folders = mail ? &DataModuleEMail->CDSTree : DataModuleSMS ? &DataModuleSMS->CDSTree : nullptr;
  if (folders) {
    TField* tree = folders->FieldByName("TREE");
    for (folders->First(); !folders->Eof();) {
      if (HasPathPrefix(tree->AsString(), path))
        folders->Delete();
      else
        folders->Next();
    }
  }
  // Mail counts and the notifier are refreshed after mails were hidden.
  if (mail) {
    DataModuleEMail->UpdateMailCounts();
    if (RebuildMailNotifier) RebuildMailNotifier();
  }
}
