/*
 * Runs the Outlook import inside its own modal progress window and hands the rows it finds to a
 * take-over dialog. The constructor fixes the mode and category filter, FormShow arms a one-shot
 * timer, and the timer starts RunImport once the window is up. RunImport connects the reader,
 * walks the folder tree through ImportFolder, ReadFolderItems and ReadItem, then disconnects and
 * picks one closing outcome. Cancelled, YesToAll, NoToAll, ItemsFound and UnreadableItems are
 * shared by these steps and reset for each run. Only the contacts or the calendar take-over form
 * exists during a run, matching Calendar.
 */
#include "ui/account/formoutlookprogress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datamodulereminder.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "foundation/trace.h"
#include "platform/application.h"
#include "platform/fieldvalue.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/textlines.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formoutlookcalendar.h"
#include "ui/account/formoutlooksubfolders.h"
#include "ui/account/formselectcontacts.h"
#include "ui/account/importrules.h"
#include "ui/account/kelmoraoutlookreader.h"
#include "ui/main/sortedlistview.h"

namespace {

constexpr int MsgCannotConnect = 11701;
constexpr int MsgNoContacts = 11702;
constexpr int MsgNoAppointments = 11703;
constexpr int MsgReallyCancel = 20001;
constexpr int MsgImportCategory = 20851;
constexpr int MsgCounter = 51701;  // "%d von %d"
constexpr int MsgTakeOverContacts = 52101;
constexpr int MsgTakeOverCalendar = 52102;
constexpr int MsgReadingFolder = 52103;
constexpr int MsgConnecting = 52104;

// Reminder lead of an appointment whose own cannot be read.
constexpr int DefaultReminderMinutes = 15;

// The format with its "%d" fields filled in order.
std::string FillNumbers(std::string format, int first, int second) {
  // Each "%d" is filled left to right, and unused numbers are dropped; for example "%d von %d"
  // with 3 and 10 gives "3 von 10".
  for (int n : {first, second}) {
    const std::size_t at = format.find("%d");
    if (at == std::string::npos) break;
    format.replace(at, 2, std::to_string(n));
  }
  return format;
}

// How many entries were left out because they could not be read; nothingElse: none was found.
std::string UnreadableItemsText(bool calendar, int count, bool nothingElse) {
  // A count of 1 takes the singular forms throughout; any other count is written out, as in "3
  // Termine ... konnten ... sind".
  const std::string what = count == 1 ? (calendar ? "Ein Termin" : "Ein Kontakt")
                                      : std::to_string(count) + (calendar ? " Termine" : " Kontakte");
  const std::string could = count == 1 ? " konnte" : " konnten";
  if (nothingElse)
    return what + could + " nicht gelesen werden, weil " + (count == 1 ? "er" : "sie") +
           " besch\xE4" "digt " + (count == 1 ? "ist" : "sind") + ". Weitere " + (calendar ? "Termine" : "Kontakte") +
           " wurden nicht gefunden.";
  return what + could + " nicht gelesen werden, weil " + (count == 1 ? "er" : "sie") + " besch\xE4" "digt " +
         (count == 1 ? "ist" : "sind") + ", und fehl" + (count == 1 ? "t" : "en") + " in der folgenden Liste.";
}

bool Contains(const std::vector<std::string>& list, const std::string& category) {
  // Both sides are lowercased with the 1252 rules, so "Familie" matches "FAMILIE".
  const std::string key = LowerCase1252(category);
  for (const std::string& entry : list)
    if (LowerCase1252(entry) == key) return true;
  return false;
}

}  // namespace

TFormOutlookProgress::TFormOutlookProgress(QWidget* owner, bool calendar, bool allFolders, int categoryMode,
                                           const std::string& categoriesText)
    : TForm("TFormOutlookProgress", owner), Calendar(calendar), AllFolders(allFolders), CategoryMode(categoryMode) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setMinimumWidth(420);
  CentredOnScreen = true;
  auto* layout = new QVBoxLayout(this);
  Label1 = new TLabel(this);
  layout->addWidget(Label1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  layout->addWidget(ProgressBar1);
  auto* counter = new QHBoxLayout;
  Label2 = new TLabel(ToQString("Gelesen:"), this);
  LProgress = new TLabel(ToQString("0 von 0"), this);
  counter->addWidget(Label2);
  counter->addWidget(LProgress, 1);
  layout->addLayout(counter);
  BtnCancel = NewButton(this, "Abbruch");
  AddButtonRow(layout, {BtnCancel});
  ConnectClick(BtnCancel, [this] { BtnCancelClick(); });
  TimerStart.SetInterval(1);
  TimerStart.OnTimer = [this] { TimerStartTimer(); };
  OnShow = [this] { FormShow(); };
  // Closing the window while it reads is the cancel button; afterwards the run has closed it.
  OnCloseQuery = [this](bool& canClose) {
    if (!running_) return;
    canClose = false;
    BtnCancelClick();
  };
  RunsWithoutAnswer = true;

  // Only the listed mode fills AcceptedCategories up front, one trimmed non-blank line per
  // category; the ask mode starts empty and learns from the answers.
  if (CategoryMode == CategoriesListed) {
    for (std::string_view line : SplitLines(categoriesText)) {
      const std::string_view category = TrimBlanks(line);
      if (!category.empty()) AcceptedCategories.emplace_back(category);
    }
  }
}

TFormOutlookProgress::~TFormOutlookProgress() = default;

void TFormOutlookProgress::FormShow() {
  setWindowTitle(ToQString(LoadStr(Calendar ? MsgTakeOverCalendar : MsgTakeOverContacts)));
  Label1->setText(ToQString(LoadStr(MsgConnecting)));
  SetProgress(0, 0);
  ProgressBar1->setValue(0);
  Cancelled = false;
  // The run is not started here but from the timer, so it begins after the window has been shown.
  TimerStart.SetEnabled(true);
}

void TFormOutlookProgress::TimerStartTimer() {
  // Disabled first so the timer fires only once per show.
  TimerStart.SetEnabled(false);
  RunImport();
}

void TFormOutlookProgress::SetProgress(int done, int total) {
  LProgress->setText(ToQString(FillNumbers(LoadStr(MsgCounter), done, total)));
}

void TFormOutlookProgress::BtnCancelClick() {
  if (MsgBox->Question(MsgReallyCancel) == IDYES) Cancelled = true;
}

void TFormOutlookProgress::RunImport() {
  // Set before connecting so that a close during the connection attempt already goes through the
  // cancel question.
  running_ = true;
  TKelmoraOutlookReader reader(OutlookAutomationFactory()(Calendar));
  if (!reader.Connect()) {
    running_ = false;
    MsgBox->Error(MsgCannotConnect);
    SetModalResult(mrCancel);
    return;
  }
  // Only the form for this kind is created; ReadItem uses contacts_ or appointments_ according to
  // Calendar, the same test.
  if (Calendar) appointments_ = std::make_unique<TFormOutlookCalendar>();
  else contacts_ = std::make_unique<TFormSelectContacts>();
  // Reset on every run so that answers such as "no to all" from an earlier run do not carry over.
  ItemsFound = YesToAll = NoToAll = false;
  UnreadableItems = 0;
  bool failed = false;
  std::string failure;
  try {
    std::shared_ptr<TOutlookFolder> folder = Calendar ? reader.GetCalendarFolder() : reader.GetContactsFolder();
    ImportFolder(*folder, "");
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  }
  // Reached on success, failure and cancel alike, so the connection is always closed before any
  // message box or take-over dialog.
  reader.Disconnect();
  running_ = false;
  if (failed) {
    // The rows read so far go with the dialog: a half-read store is not offered.
    Trace("Import abgebrochen: " + failure);
    MsgBox->ErrorText("Folgendes konnte nicht gelesen werden:\n" + failure);
    SetModalResult(mrCancel);
  } else if (Cancelled) {
    SetModalResult(mrCancel);
  } else if (ItemsFound) {
    if (UnreadableItems > 0) MsgBox->InfoText(UnreadableItemsText(Calendar, UnreadableItems, false));
    TForm& takeOver = Calendar ? static_cast<TForm&>(*appointments_) : static_cast<TForm&>(*contacts_);
    // Any result of the take-over dialog other than OK counts as cancel for this window.
    SetModalResult(takeOver.ShowModal() == mrOk ? mrOk : mrCancel);
  } else if (UnreadableItems > 0) {
    MsgBox->ErrorText(UnreadableItemsText(Calendar, UnreadableItems, true));
    SetModalResult(mrCancel);
  } else {
    MsgBox->Error(Calendar ? MsgNoAppointments : MsgNoContacts);
    SetModalResult(mrCancel);
  }
  // Both forms are released here, after their dialog has closed, whatever the outcome.
  contacts_.reset();
  appointments_.reset();
}

void TFormOutlookProgress::ImportFolder(TOutlookFolder& folder, const std::string& parentPath) {
  // A "no to all" stops the walk at every level of the recursion, not just the current folder.
  if (NoToAll) return;
  const std::string name = folder.Name();
  // The root folder is asked about as well, under its bare name, since it comes in with an empty
  // parentPath.
  if (!YesToAll && !AllFolders) {
    TFormOutlookSubFolders question(this);
    question.LFolderName->setText(ToQString(parentPath + name));
    int answer = question.ShowModal();
    // Closing the question window skips only this folder and its subfolders.
    if (answer == mrCancel) answer = mrNo;  // the "Nein" button is the dialog's cancel
    if (answer == mrYesToAllFolders) YesToAll = true;
    if (answer == mrNoToAllFolders) {
      NoToAll = true;
      return;
    }
    // A plain "no" returns before the subfolder loop, so the subfolders are never asked about.
    if (answer == mrNo) return;
  }
  ReadFolderItems(folder, parentPath + name);
  if (Cancelled) return;
  // Subfolders are numbered from 1; each child gets the path so far plus a backslash, such as
  // "Kontakte\Privat".
  for (int i = 1; i <= folder.FolderCount(); ++i) {
    ImportFolder(*folder.Folder(i), parentPath + name + "\\");
    if (Cancelled) return;
  }
}

void TFormOutlookProgress::ReadFolderItems(TOutlookFolder& folder, const std::string& path) {
  Label1->setText(ToQString(ReplaceAll(LoadStr(MsgReadingFolder), "%s", path)));
  const int n = folder.ItemCount();
  SetProgress(0, n);
  ProgressBar1->setValue(0);
  // The bar's maximum is the item count of this folder alone, so it restarts at zero for each
  // folder.
  ProgressBar1->setMaximum(n);
  for (int i = 1; i <= n; ++i) {
    SetProgress(i, n);
    ProgressBar1->setValue(i);
    // The window repaints here and the cancel button is handled.
    if (Application) Application->ProcessMessages();
    // The check comes after the event loop and before the read, so a "yes" to the cancel question
    // stops the run before the next item.
    if (Cancelled) return;
    ReadItem(folder.Item(i));
  }
}

void TFormOutlookProgress::ReadItem(const TOutlookItem& item) {
  // Damaged entries are only counted; the totals box in RunImport names them.
  if (item.Unreadable) {
    ++UnreadableItems;
    return;
  }
  // Items of any other class, such as mail or notes kept in the folder, are passed over without
  // counting.
  if (item.MessageClass.empty()) return;
  if (!Calendar) {
    if (item.MessageClass != "IPM.Contact" || !item.Contact) return;
    const TOutlookContactItem& c = *item.Contact;
    ItemsFound = true;
    const std::string birthday = BirthdayText(c.Birthday, Now());
    // The category filter may ask the user, once per category not yet answered.
    if (!CategoryAccepted(SplitCategories(c.Categories))) return;
    contacts_->AddContact(c.FirstName, c.LastName, c.Email1Address, c.HomeTelephoneNumber,
                          c.BusinessTelephoneNumber, c.MobileTelephoneNumber, birthday);
    return;
  }
  if (item.MessageClass != "IPM.Appointment" || !item.Appointment) return;
  const TOutlookAppointmentItem& a = *item.Appointment;
  ItemsFound = true;
  // The lead is in days: the default of 15 minutes gives 15 / 1440, about 0.0104.
  const double lead = a.ReminderMinutesBeforeStart.value_or(DefaultReminderMinutes) / 1440.0;
  // The reminder page drops an event whose reminder is due now: it is not offered either.
  if (lead < 0 || TDataModuleReminder::ReminderDue(a.Start, lead, Now()) || a.Subject.empty()) return;
  appointments_->AddAppointment(a.Start, a.Subject, lead);
}

bool TFormOutlookProgress::CategoryAccepted(const std::vector<std::string>& categories) {
  // Any mode other than the three known ones rejects every contact.
  if (CategoryMode == CategoriesAll) return true;
  if (CategoryMode != CategoriesAsk && CategoryMode != CategoriesListed) return false;
  // A contact without categories is taken only in the all mode, since the loop never sets taken.
  bool taken = false;
  for (const std::string& category : categories) {
    if (Contains(AcceptedCategories, category)) {
      taken = true;
    } else if (CategoryMode == CategoriesAsk && !Contains(RejectedCategories, category)) {
      if (MsgBox->QuestionText(ReplaceAll(LoadStr(MsgImportCategory), "%s", category)) == IDYES) {
        // Answers are remembered, so each category is asked about at most once per run.
        AcceptedCategories.push_back(category);
        taken = true;
      } else {
        RejectedCategories.push_back(category);
      }
    }
  }
  return taken;
}
