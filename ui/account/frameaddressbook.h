#pragma once
// The address book page (page 9): the logged-on profile's contacts and distribution lists, with
// a search by part of the name or by initial letters, new, edit and delete through the contact
// and list dialogs, an SMS to the selection, the backup on the server and its restore, the
// reminder of an overdue backup, the imports and printing. The page keeps no data of its own:
// every change goes into DataModuleAddresses' table, which is saved after it, and the list is
// rebuilt from the table.
#include <QWidget>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTreeWidgetItem;
class TGlimButton2;
class TResellerCI;
class TShape;
class TSortedListView;

class TFrameAddressBook : public QWidget {
  Q_OBJECT
public:
  explicit TFrameAddressBook(QWidget* parent = nullptr);

  // ---- Controls ----
  TShape* ShapeBackLayer1;
  TShape* ShapeBackLayer2;
  TShape* ShapeLeftBox1;
  TShape* ShapeLeftBox2;
  QLabel* LLeftBox1;
  QLabel* LLeftBox2;
  QLineEdit* ENameSearch;
  QRadioButton* RBPartSearch;
  QRadioButton* RBNameSearch;
  // Caption = NAME; columns e-mail, mobile, home, work, birthday. Each row keeps its entry's
  // ADDRESS_BOOK_ID (RowId); a list's row has the group image.
  TSortedListView* LVAddressBook;
  QLabel* LContactCount;
  QWidget* PButtons2;
  QWidget* PButtons;
  TGlimButton2 *BtnNew, *SBtnNew, *BtnDelete, *BtnEdit, *BtnSendSMS;
  TGlimButton2 *BtnSave, *BtnLoad, *BtnReadOutlook, *BtnImport, *BtnPrint;
  QMenu* PopupMenuAddressBook;
  QAction *MIChangeContact, *MIDeleteContact, *MISendSMSToContact;
  QMenu* PopupMenuNew;
  QAction *MenuItemNewContact, *MenuItemNewDistributionList;

  // The main window's page switch (the SMS page after "SMS").
  std::function<void(int page)> OnShowPage;

  // ---- Interface ----
  // The list follows the table at once while the page is visible; a hidden page counts the
  // entries and fills its rows when it is next shown (FillIfStale).
  void RefreshList();
  void FillIfStale();
  void FillList();
  void SelectByPrefix(const std::string& text);
  // The backup reminder, each time the page is shown.
  void AskForBackup();
  void ApplySkin(const TResellerCI& ci);
  // The import buttons work while the imports are installed.
  void EnableImports();

  // ---- Handlers ----
  void BtnNewClick();
  void BtnNewDistributionListClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void ENameSearchChange();
  void BtnReadOutlookClick();
  void BtnSendSMSClick();
  void BtnSaveClick();
  void BtnLoadClick();
  std::string LVAddressBookInfoTip(const QTreeWidgetItem* item) const;
  void SBtnNewClick();
  void FrameResize();
  void BtnImportClick();
  void BtnPrintClick();

  // The search mode of the last fill: 'P' part, 'N' initial letters, 'C' neither.
  char SearchMode() const { return searchMode_; }
  static int RowId(const QTreeWidgetItem* item);
  static bool RowIsList(const QTreeWidgetItem* item);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Refill, the reminder page's birthdays, the row named by select (none when empty), then save:
  // what follows every change.
  void AfterChange(bool birthdays, const std::string& select = {});
  // The part search's filter on top of the profile's, while the list or the print reads the
  // table; empty when the part search is off or has no text.
  std::string SearchFilter() const;
  // The backup on the server; true when it was made, and then the settings were saved with its
  // date (a file that cannot be written reported with what).
  bool SaveOnServer(const std::string& what);
  // Runs the list dialog; Cancel puts the table back as it was before it.
  bool EditList(int listId, int savePoint, double lastChange, std::string& name);
  QTreeWidgetItem* SingleSelection();

  char searchMode_ = 'C';
  // The rows no longer show the table: a refresh came while the page was hidden.
  bool listStale_ = false;
};

extern TFrameAddressBook* FrameAddressBook;
