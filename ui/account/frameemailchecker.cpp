/*
 * The e-mail checker page: the computer-wide checker switch, the notifier window and popup
 * options, deleting mails from the server, the check interval and the list of mailbox accounts
 * from DataModuleEMail's table. LoadOptions copies the options from AppParam into the controls.
 * Each user click writes AppParam back and saves the settings at once, reporting a file that
 * cannot be written by what it names. While the notifier is running a check, the switches and
 * account changes are refused with a message and the clicked box is set back. Every account change
 * refills the list, reconciles the switch with the active mailboxes, rebuilds the notifier and
 * schedules the next check.
 */
#include "ui/account/frameemailchecker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "data/datamoduleemail.h"
#include "foundation/appparam.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/account/formeditemailaccount.h"
#include "ui/account/formemailinfowindow.h"
#include "ui/account/mailfolderseams.h"
#include "ui/main/formimages2.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"

TFrameEMailChecker* FrameEMailChecker = nullptr;

namespace {

constexpr int MsgNothingSelected = 11604;
constexpr int QuestionDeleteEntries = 20801;
constexpr int MsgChangeView = 30975;
constexpr int MsgDeleteFromServer = 30976;
constexpr int MsgCheckingMailboxes = 30978;

// Parsed once in the constructor into Intervals; combo item 0 is "Manuell" and item i stands for
// Intervals[i - 1].
constexpr const char* kIntervalCodes = "MM1;MM2;MM3;MM4;MM5;MM10;MM15;MM20;MM30;HH1;HH2;HH3;HH5;HH10;DD1;";

// ColEMail and ColId are hidden; ColId holds the account id as text, which edit and delete parse
// back to locate the account.
enum { ColName = 0, ColEMail = 1, ColActive = 2, ColNew = 3, ColAll = 4, ColId = 5 };

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(ToQString(caption), parent);
  box->setObjectName(name);
  return box;
}

// Without a notifier window no check can be running.
bool MailCheckRunning() { return FormEMailInfoWindow && FormEMailInfoWindow->CheckRunning; }

void UpdateNotifierPosition() {
  if (FormEMailInfoWindow) FormEMailInfoWindow->UpdatePosition();
}

}  // namespace

TFrameEMailChecker::TFrameEMailChecker(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameEMailChecker");
  setAutoFillBackground(true);
  resize(636, 335);
  Intervals = ParseMailCheckIntervals(kIntervalCodes);

  ShapeBackLayer1 = new TShape(this);
  ShapeLeftBox1 = new TShape(this);
  ShapeLeftBox2 = new TShape(this);
  ShapeLeftBox3 = new TShape(this);
  ShapeLeftBox4 = new TShape(this);
  LLeftBox1 = new TLabel(ToQString("E-Mail-Checker:"), ShapeLeftBox1);
  LLeftBox2 = new TLabel(ToQString("Optionen:"), ShapeLeftBox2);
  LLeftBox3 = new TLabel(ToQString("E-Mail-Konten:"), ShapeLeftBox3);
  LLeftBox4 = new TLabel(ToQString("Intervall:"), ShapeLeftBox4);
  for (QLabel* label : {LLeftBox1, LLeftBox2, LLeftBox3, LLeftBox4}) label->move(8, 6);

  CBEmailCheckerEnabled = MakeCheckBox(this, "CBEmailCheckerEnabled", "E-Mail Checker aktiv");
  LInfo1 = new TLabel(ToQString("Der <PN> pr\xFC" "ft Ihre Postf\xE4" "cher regelm\xE4\xDFig und meldet neue E-Mails im "
                                "E-Mail-Info-Fenster."),
                      this);
  LInfo1->setObjectName("LInfo1");
  LInfo1->setWordWrap(true);
  CBShowEmailInfoWindow = MakeCheckBox(this, "CBShowEmailInfoWindow", "E-Mail-Info-Fenster anzeigen");
  CBPopup = MakeCheckBox(this, "CBPopup", "Neue Mails zus\xE4tzlich durch Popup-Fenster melden");
  CBDeleteFromServer = MakeCheckBox(this, "CBDeleteFromServer", "E-Mails auch vom Server l\xF6schen");
  LInfoChangeView = new TClickLabel(ToQString("Ansicht \xE4ndern?"), this);
  LInfoChangeView->setObjectName("LInfoChangeView");
  LInfoDeleteFromServer = new TClickLabel(ToQString("Was bedeutet das?"), this);
  LInfoDeleteFromServer->setObjectName("LInfoDeleteFromServer");
  for (TClickLabel* link : {LInfoChangeView, LInfoDeleteFromServer}) {
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
  }
  CBInterval = new QComboBox(this);
  CBInterval->setObjectName("CBInterval");

  LVAccount = new TSortedListView(this);
  LVAccount->setObjectName("LVAccount");
  LVAccount->SetColumns({"Konto", "EMail Adresse", "Aktiv", "Neu", "Alle", "ID"});
  // The hidden columns get width 0 and are also set hidden below.
  const int widths[] = {170, 0, 60, 60, 60, 0};
  for (int c = 0; c < 6; ++c) LVAccount->setColumnWidth(c, widths[c]);
  LVAccount->setColumnHidden(ColEMail, true);
  LVAccount->setColumnHidden(ColId, true);
  LVAccount->setSelectionMode(QAbstractItemView::SingleSelection);

  BtnNew = NewPageButton(this, "BtnNew", "Neu", [this] { BtnNewClick(); });
  BtnEdit = NewPageButton(this, "BtnEdit", "Bearbeiten", [this] { BtnEditClick(); });
  BtnDel = NewPageButton(this, "BtnDel", "L\xF6schen", [this] { BtnDelClick(); });

  // Only the user's clicks come through "clicked" and "activated": the options set from the
  // settings run no handler.
  const auto onClick = [this](QCheckBox* box, void (TFrameEMailChecker::*handler)()) {
    OnSignal(box, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
  };
  onClick(CBEmailCheckerEnabled, &TFrameEMailChecker::CBEmailCheckerEnabledClick);
  onClick(CBShowEmailInfoWindow, &TFrameEMailChecker::CBShowEmailInfoWindowClick);
  onClick(CBPopup, &TFrameEMailChecker::CBPopupClick);
  onClick(CBDeleteFromServer, &TFrameEMailChecker::CBDeleteFromServerClick);
  OnSignal(CBInterval, &QComboBox::activated, this, [this] { CBIntervalChange(); });
  OnSignal(LVAccount, &QTreeWidget::itemDoubleClicked, this, [this] { BtnEditClick(); });
  LInfoChangeView->OnClick = [this](TClickLabel*) { LInfoChangeViewClick(); };
  LInfoDeleteFromServer->OnClick = [this](TClickLabel*) { LInfoDeleteFromServerClick(); };

  // Filled before LoadOptions runs; without AppParam the combo shows the item for 300 seconds.
  FillIntervalList();
  Layout();
}

void TFrameEMailChecker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TFrameEMailChecker::Layout() {
  const int W = width(), H = height();
  ShapeLeftBox1->setGeometry(8, 8, 152, 52);
  ShapeLeftBox2->setGeometry(8, 68, 152, 72);
  ShapeLeftBox4->setGeometry(8, 148, 152, 30);
  ShapeLeftBox3->setGeometry(8, 186, 152, H - 194);
  ShapeBackLayer1->setGeometry(164, 8, W - 172, H - 16);
  CBEmailCheckerEnabled->setGeometry(172, 12, 300, 20);
  LInfo1->setGeometry(172, 32, W - 188, 26);
  CBShowEmailInfoWindow->setGeometry(172, 70, 280, 20);
  LInfoChangeView->setGeometry(460, 72, W - 476, 18);
  CBPopup->setGeometry(172, 94, W - 188, 20);
  CBDeleteFromServer->setGeometry(172, 118, 280, 20);
  LInfoDeleteFromServer->setGeometry(460, 120, W - 476, 18);
  CBInterval->setGeometry(172, 152, 160, 22);
  LVAccount->setGeometry(172, 186, W - 188, H - 228);
  BtnNew->setGeometry(172, H - 36, 90, 21);
  BtnEdit->setGeometry(270, H - 36, 90, 21);
  BtnDel->setGeometry(368, H - 36, 90, 21);
}

// ---- Options -------------------------------------------------------------------------------------

void TFrameEMailChecker::LoadOptions() {
  // The setChecked calls below emit no clicked signal, so loading runs none of the click handlers
  // and saves nothing.
  if (!AppParam) return;
  CBEmailCheckerEnabled->setChecked(AppParam->bShowMailChecker);
  CBShowEmailInfoWindow->setChecked(AppParam->bShowEmailInfoWindow);
  // The two notifier options can only be changed while the checker switch is on.
  CBShowEmailInfoWindow->setEnabled(AppParam->bShowMailChecker);
  CBPopup->setChecked(AppParam->bShowMsgByNewMail);
  CBPopup->setEnabled(AppParam->bShowMailChecker);
  CBDeleteFromServer->setChecked(AppParam->bDeleteFromServer);
  FillAccountList();
  FillIntervalList();
  // The switch is the computer's, shared by every profile: one logged on without an active
  // mailbox sees it off, but leaves it on for the others.
  if (!TFormEMailInfoWindow::AnyActiveMailbox()) {
    CBEmailCheckerEnabled->setChecked(false);
    CBShowEmailInfoWindow->setEnabled(false);
    CBPopup->setEnabled(false);
  }
  ShowCheckerInTray();
  if (MailFolderSeams().Refresh) MailFolderSeams().Refresh();
}

void TFrameEMailChecker::ShowCheckerInTray() {
  // The tray item follows the main window's one rule (switch on and a mailbox active).
  if (FormQuorvel) FormQuorvel->UpdateMenuChecks();
}

void TFrameEMailChecker::FillAccountList() {
  LVAccount->clear();
  if (!DataModuleEMail) return;
  TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
  // The organizer shows the mails of the current account: the walk leaves it where it was.
  const TBookmark current = accounts.GetBookmark();
  for (accounts.First(); !accounts.Eof(); accounts.Next()) {
    // The "Alle" column adds read to new: 3 new and 7 read give "3" and "10".
    const int unread = accounts.FieldByName("NEW_EMAILS")->AsInteger();
    LVAccount->AddItem({accounts.FieldByName("NICK_NAME")->AsString(), accounts.FieldByName("EMAIL_ADDRESS")->AsString(),
                        accounts.FieldByName("ACTIVE")->AsBoolean() ? "Ja" : "Nein", std::to_string(unread),
                        std::to_string(unread + accounts.FieldByName("READ_EMAILS")->AsInteger()),
                        std::to_string(accounts.FieldByName("ACCOUNT_ID")->AsInteger())});
  }
  // An empty or no longer valid bookmark leaves the cursor at the end of the walk.
  if (!current.IsEmpty() && accounts.BookmarkValid(current)) accounts.GotoBookmark(current);
}

void TFrameEMailChecker::FillIntervalList() {
  // The combo's signals stay blocked while it is cleared and refilled, so neither clear nor
  // setCurrentIndex reaches a handler.
  const QSignalBlocker quiet(CBInterval);
  CBInterval->clear();
  CBInterval->addItem(ToQString("Manuell"));
  for (const TMailCheckInterval& interval : Intervals) CBInterval->addItem(ToQString(interval.Text));
  CBInterval->setCurrentIndex(MailCheckIntervalItem(Intervals, AppParam ? AppParam->iEMailCheckTimer : 300));
}

void TFrameEMailChecker::UpdateEnabledState() {
  const bool anyActive = TFormEMailInfoWindow::AnyActiveMailbox();
  // A profile's first active mailbox shows the computer's switch again.
  if (anyActive && !CBEmailCheckerEnabled->isChecked() && AppParam && AppParam->bShowMailChecker) {
    CBEmailCheckerEnabled->setChecked(true);
    CBShowEmailInfoWindow->setEnabled(true);
    CBPopup->setEnabled(true);
  }
  // Clearing the box is a click on it: the checker goes off with it.
  if (!anyActive && CBEmailCheckerEnabled->isChecked()) {
    CBEmailCheckerEnabled->setChecked(false);
    CBEmailCheckerEnabledClick();
  }
  ShowCheckerInTray();
  if (MailFolderSeams().Refresh) MailFolderSeams().Refresh();
}

// Shows the message and returns true when a check is running; callers stop there and put back what
// the click changed.
bool TFrameEMailChecker::RefusedWhileChecking() {
  if (!MailCheckRunning()) return false;
  MsgBox->Info(MsgCheckingMailboxes);
  return true;
}

void TFrameEMailChecker::CBEmailCheckerEnabledClick() {
  const bool on = CBEmailCheckerEnabled->isChecked();
  if (RefusedWhileChecking()) {
    // The click has already toggled the box, so refusing sets it back to its state before the
    // click.
    CBEmailCheckerEnabled->setChecked(!on);
    return;
  }
  SwitchChecker(on);
  ShowCheckerInTray();
  SaveCheckerSwitch();
}

// Switches and saves without the running-check test, without touching the box and without updating
// the tray item.
void TFrameEMailChecker::SetCheckerEnabled(bool enabled) {
  SwitchChecker(enabled);
  SaveCheckerSwitch();
}

void TFrameEMailChecker::SwitchChecker(bool enabled) {
  CBShowEmailInfoWindow->setEnabled(enabled);
  CBPopup->setEnabled(enabled);
  // AppParam must exist here; the notifier then moves or hides to match the switch.
  AppParam->bShowMailChecker = enabled;
  UpdateNotifierPosition();
}

bool TFrameEMailChecker::SaveCheckerSwitch() { return SaveSettingsOrReport("die Einstellung \"E-Mail Checker aktiv\""); }

void TFrameEMailChecker::CBShowEmailInfoWindowClick() {
  const bool on = CBShowEmailInfoWindow->isChecked();
  if (RefusedWhileChecking()) {
    CBShowEmailInfoWindow->setChecked(!on);
    return;
  }
  AppParam->bShowEmailInfoWindow = on;
  UpdateNotifierPosition();
  SaveNotifierSwitch();
}

bool TFrameEMailChecker::SaveNotifierSwitch() {
  return SaveSettingsOrReport("die Einstellung \"E-Mail-Info-Fenster anzeigen\"");
}

void TFrameEMailChecker::CBPopupClick() {
  AppParam->bShowMsgByNewMail = CBPopup->isChecked();
  SaveSettingsOrReport("die Einstellung \"Neue Mails zus\xE4tzlich durch Popup-Fenster melden\"");
}

void TFrameEMailChecker::CBDeleteFromServerClick() {
  AppParam->bDeleteFromServer = CBDeleteFromServer->isChecked();
  SaveSettingsOrReport("die Einstellung \"E-Mails auch vom Server l\xF6schen\"");
}

void TFrameEMailChecker::CBIntervalChange() {
  const int item = CBInterval->currentIndex();
  // Item 0 up to Intervals.size() is valid, since items from 1 map to Intervals[item - 1];
  // example: item 3 stores Intervals[2].Seconds.
  if (item < 0 || item > static_cast<int>(Intervals.size())) return;
  // -1 marks the manual setting, with no timed check.
  AppParam->iEMailCheckTimer = item == 0 ? -1 : Intervals[item - 1].Seconds;
  // "Manuell" stops a running timer at once, as a new interval restarts it.
  ScheduleCheckUnlessBusy();
  SaveSettingsOrReport("das Intervall der E-Mail-Pr\xFC" "fung");
}

void TFrameEMailChecker::ScheduleCheckUnlessBusy() {
  // A check already running is left alone and no new one is scheduled.
  if (FormEMailInfoWindow && !MailCheckRunning()) FormEMailInfoWindow->ScheduleCheck();
}

void TFrameEMailChecker::LInfoChangeViewClick() { MsgBox->Info(MsgChangeView); }

void TFrameEMailChecker::LInfoDeleteFromServerClick() { MsgBox->Info(MsgDeleteFromServer); }

// ---- Mailboxes -----------------------------------------------------------------------------------

void TFrameEMailChecker::BtnNewClick() {
  if (RefusedWhileChecking()) return;
  EditAccount(true);
}

void TFrameEMailChecker::BtnEditClick() {
  if (RefusedWhileChecking()) return;
  QTreeWidgetItem* row = LVAccount->currentItem();
  // Needs the current row to be selected as well, since a current row can exist without a
  // selection.
  if (!row || !row->isSelected() || !DataModuleEMail) return;
  // The id column always holds the number FillAccountList wrote; locating it puts the table's
  // cursor on the account before the dialog opens.
  if (!DataModuleEMail->CDSEMailAccounts.Locate("ACCOUNT_ID", Variant(std::stoi(TSortedListView::Text(row, ColId)))))
    return;
  EditAccount(false);
}

void TFrameEMailChecker::EditAccount(bool newAccount) {
  TFormEditEMailAccount dialog(this);
  dialog.NewAccount = newAccount;
  // Cancel changes nothing on the page; only OK refreshes the list, switch, notifier and schedule.
  if (dialog.ShowModal() != mrOk) return;
  AfterAccountsChanged();
}

void TFrameEMailChecker::AfterAccountsChanged() {
  FillAccountList();
  UpdateEnabledState();
  // The notifier shows the mailboxes as they are now: it appears with the first one, loses a
  // deleted one's row, and goes with the last.
  if (FormEMailInfoWindow) FormEMailInfoWindow->Rebuild();
  ScheduleCheckUnlessBusy();
}

void TFrameEMailChecker::BtnDelClick() {
  if (RefusedWhileChecking()) return;
  QTreeWidgetItem* row = LVAccount->currentItem();
  if (!row || !row->isSelected()) {
    MsgBox->Error(MsgNothingSelected);
    return;
  }
  // Asked before the data module is checked, so without one the confirmed delete simply does
  // nothing.
  if (MsgBox->Question(QuestionDeleteEntries) != IDYES || !DataModuleEMail) return;
  TClientDataSet& accounts = DataModuleEMail->CDSEMailAccounts;
  if (!accounts.Locate("ACCOUNT_ID", Variant(std::stoi(TSortedListView::Text(row, ColId))))) return;
  // The account's mails and their attachments go with it (the data module deletes the details):
  // left behind, they could not be reached, and a later account given the same id would show them.
  accounts.Delete();
  // Written last: a file that cannot be written is told over a list that has lost the account.
  AfterAccountsChanged();
  DataModuleEMail->SaveEMailData();
}

// ---- Skin ----------------------------------------------------------------------------------------

void TFrameEMailChecker::ApplySkin(const TResellerCI& ci) {
  for (TGlimButton2* b : {BtnNew, BtnEdit, BtnDel}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QWidget* link : {static_cast<QWidget*>(LInfoChangeView), static_cast<QWidget*>(LInfoDeleteFromServer)})
    SetFontColor(link, ci.CL_MAIN_LINK);
  for (QWidget* input : {static_cast<QWidget*>(LVAccount), static_cast<QWidget*>(CBInterval)})
    SetFontColor(input, ci.CL_MAIN_EDIT_TEXT);
  ci.ApplyPanelColors(ShapeLeftBox1, LLeftBox1, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox2, LLeftBox2, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox3, LLeftBox3, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox4, LLeftBox4, nullptr);
  ci.ApplyBackLayerColors(ShapeBackLayer1, false);
  // LInfo1's text carries the <PN> placeholder, which is replaced with the program name here.
  ci.ReplaceProgramNameInControl(LInfo1);
}
