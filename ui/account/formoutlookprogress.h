#pragma once
// The import's run, shown modally: it connects to the store, walks the default contacts or
// calendar folder and its subfolders (asking per folder unless all are wanted), turns every
// contact or appointment into a row of the take-over dialog, disconnects and shows that dialog.
// Its modal result is the run's: 1 when the take-over dialog took rows over, 2 otherwise.
//
// The run starts from a 1 ms timer after the window is shown and lets the loop run after each
// item, so that the window repaints and its cancel button works. A folder or file that cannot be
// read after the connection ends the run with an error box naming it; nothing is written then.
// Entries that cannot be read are counted and named in a box before the take-over dialog, or in
// place of the "nothing found" error when nothing else was found.
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/timer.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TFormOutlookCalendar;
class TFormSelectContacts;
class TKelmoraOutlookReader;
class TOutlookFolder;
struct TOutlookItem;

constexpr int CategoriesAll = 1, CategoriesAsk = 2, CategoriesListed = 3;

class TFormOutlookProgress : public TForm {
  Q_OBJECT
public:
  TFormOutlookProgress(QWidget* owner, bool calendar, bool allFolders, int categoryMode,
                       const std::string& categoriesText);
  ~TFormOutlookProgress() override;

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QLabel* LProgress;
  QPushButton* BtnCancel;
  TTimer TimerStart;

  bool Calendar;
  bool AllFolders;
  int CategoryMode;
  // Compared without regard to case.
  std::vector<std::string> AcceptedCategories;
  std::vector<std::string> RejectedCategories;
  bool Cancelled = false;
  bool ItemsFound = false;
  // Entries the store holds but could not read (damaged cards, events, files): they are left
  // out, and the user is told how many.
  int UnreadableItems = 0;
  bool YesToAll = false;
  bool NoToAll = false;

  void FormShow();
  void TimerStartTimer();
  void RunImport();
  void ImportFolder(TOutlookFolder& folder, const std::string& parentPath);
  void ReadFolderItems(TOutlookFolder& folder, const std::string& path);
  // Whether a contact of these categories is taken (asking in mode 2).
  bool CategoryAccepted(const std::vector<std::string>& categories);
  // Asks whether to stop; Yes stops the run at the next item.
  void BtnCancelClick();

private:
  void ReadItem(const TOutlookItem& item);
  void SetProgress(int done, int total);
  bool running_ = false;
  std::unique_ptr<TFormSelectContacts> contacts_;
  std::unique_ptr<TFormOutlookCalendar> appointments_;
};
