/*
 * Builds and runs the reminder page: a list of dated events kept in the reminder table, a list of
 * the address book's birthdays, and the customer's choice of SMS or e-mail reminders for each. The
 * constructor creates every widget and connects only user actions; FrameResize places them by hand
 * on each resize. The event buttons change the reminder table and then call RefreshEventList,
 * which drops past events, gives missing ids, refills the list and writes the table. The service
 * buttons send or fetch the table through CommunicationScreen, and the option boxes write straight
 * into the customer record.
 */
#include "ui/messaging/frreminder.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulecust.h"
#include "data/datamodulereminder.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "platform/dateformat.h"
#include "platform/label.h"
#include "platform/messageboxbackend.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/communicationscreen.h"
#include "ui/account/formnewversion.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formnewevent.h"
#include "ui/messaging/frsendpage.h"
#include "ui/messaging/reminderrules.h"

TFrameReminder* FrameReminder = nullptr;

namespace {

// ResultNotConfirmed and ResultTooLittleCredit are the save's ResultCode values that
// SaveReminderList handles apart from the rest. AfterServerAction is what the save button passes
// to ShowNewVersionDialog.
constexpr int MsgConnectionError = 10901;
constexpr int MsgSeveralSelected = 11106;
constexpr int MsgNoEventSelected = 11211;
constexpr int MsgLittleCredit = 11212;
constexpr int MsgTransferCancelled = 11214;
constexpr int MsgLoadLosesChanges = 20002;
constexpr int MsgDeletePastEvents = 20502;
constexpr int MsgDeleteSelected = 20801;
constexpr int MsgSavedOnServer = 30501;
constexpr int MsgWhy = 30503;
constexpr int MsgHowToEnterBirthday = 30504;
constexpr int MsgNoBirthdayReminders = 30506;
constexpr int MsgNoEventReminders = 30507;
constexpr int StatusSaveReminders = 50461;
constexpr int StatusLoadReminders = 50462;
constexpr int ResultNotConfirmed = 5;
constexpr int ResultTooLittleCredit = 86;
constexpr int AfterServerAction = 1;

// Column 4 holds REMINDER_ID. Because the list is sorted, buttons find table rows by this id and
// never by list position.
constexpr int IdColumn = 4;

// The page's geometry: the left column of option boxes, the lists to the right of it.
constexpr int LeftColumn = 4, LeftColumnWidth = 160, ListLeft = 168;
// Buttons are 22 high and centred in the 28-high panel, which leaves (28 - 22) / 2 = 3 pixels
// above each one.
constexpr int ButtonHeight = 22, PanelHeight = 28;

// Null when the customer module is missing, closed or empty, so the options are never read from or
// written to a record that isn't there.
TClientDataSet* Customer() {
  if (!DataModuleCust || !DataModuleCust->CDSCustomer.Active() || DataModuleCust->CDSCustomer.IsEmpty())
    return nullptr;
  return &DataModuleCust->CDSCustomer;
}

// Unlike Customer, an open but empty reminder table is returned, since new events are appended to
// it.
TClientDataSet* Reminders() {
  if (!DataModuleReminder || !DataModuleReminder->CDSReminder.Active()) return nullptr;
  return &DataModuleReminder->CDSReminder;
}

// The page's buttons are as wide as their captions need: the panel holds six of them.
TGlimButton2* MakeButton(QWidget* parent, const char* caption, std::function<void()> click) {
  TGlimButton2* button = MakePageButton(parent, caption, std::move(click));
  button->setMinimumSize(0, ButtonHeight);
  return button;
}

// The width is the caption's advance plus 24, but at least 64. A caption 100 pixels wide gives
// 124; one 30 wide gives 64.
int ButtonWidth(const TGlimButton2* button) {
  return std::max(64, button->fontMetrics().horizontalAdvance(ToQString(button->Caption())) + 24);
}

QLabel* WrappedLabel(const char* text, QWidget* parent) {
  auto* label = new TLabel(ToQString(text), parent);
  label->setWordWrap(true);
  return label;
}

// A left box: its caption above a row with the SMS and e-mail boxes.
TShape* OptionBox(QWidget* page, QLabel*& caption, const char* text, QCheckBox*& sms, QCheckBox*& email) {
  // caption, sms and email are out-parameters. The box owns its QVBoxLayout, so callers can add
  // widgets below the option row, as the birthday box does.
  auto* box = new TShape(page);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  caption = WrappedLabel(text, box);
  layout->addWidget(caption);
  sms = new QCheckBox(ToQString("SMS"), box);
  email = new QCheckBox(ToQString("E-Mail"), box);
  auto* row = new QHBoxLayout;
  row->addWidget(sms);
  row->addWidget(email);
  row->addStretch();
  layout->addLayout(row);
  return box;
}

int SelectedId(const QTreeWidgetItem* item) {
  // std::atoi gives 0 for a cell that is not a number. Locate then finds a row only if one has id
  // 0.
  return std::atoi(TSortedListView::Text(item, IdColumn).c_str());
}

}  // namespace

TFrameReminder::TFrameReminder(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  // Made first, so that everything else lies above them.
  for (TShape*& layer : BackLayers) layer = new TShape(this);

  // Only the birthday box gets a note and a link below its option row. Both boxes end with a
  // stretch, so their contents sit at the top.
  LeftBoxes[0] = OptionBox(this, LeftLabels[0], "An Events erinnern per:", CBEventSMS, CBEventEMail);
  LeftBoxes[1] = OptionBox(this, LeftLabels[1], "An Geburtstage erinnern per:", CBBirthdaySMS, CBBirthdayEMail);
  // This cast relies on OptionBox giving every box a QVBoxLayout.
  auto* birthdayBox = static_cast<QVBoxLayout*>(LeftBoxes[1]->layout());
  Notes[2] = WrappedLabel("Erinnerung erfolgt 3 Tage vorher und am Geburtstag", LeftBoxes[1]);
  birthdayBox->addWidget(Notes[2]);
  LNewBirthday = new TClickLabel(ToQString("Neuen Geburtstag eintragen"), LeftBoxes[1]);
  LNewBirthday->setWordWrap(true);
  // The Tag holds the id of the text that a click on the link shows.
  LNewBirthday->Tag = MsgHowToEnterBirthday;
  birthdayBox->addWidget(LNewBirthday);
  static_cast<QVBoxLayout*>(LeftBoxes[0]->layout())->addStretch();
  birthdayBox->addStretch();

  LVRemindList = new TSortedListView(this);
  LVRemindList->SetColumns({"Datum", "Zeit", "Beschreibung", "Wann erinnern", "ID"});
  // The designed widths, or what a date and a time need in the font at hand.
  const QFontMetrics metrics = LVRemindList->fontMetrics();
  // Example: if "00.00.0000" is 80 pixels wide in the current font, the date column gets 94; in a
  // smaller font it stays at 72.
  const int widths[] = {std::max(72, metrics.horizontalAdvance("00.00.0000") + 14),
                        std::max(64, metrics.horizontalAdvance("00:00:00") + 14), 158, 96, 40};
  for (int column = 0; column < 5; ++column) LVRemindList->setColumnWidth(column, widths[column]);
  // The id finds the row; it is no part of what the info tip tells.
  LVRemindList->SetColumnTag(IdColumn, -1);
  // Column 0 is set as the date column, and RefreshEventList sorts the list by it.
  LVRemindList->SetDateColumn(0);
  LVRemindList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVRemindList->setContextMenuPolicy(Qt::CustomContextMenu);
  PMReminder = new QMenu(this);
  MIEditEvent = PMReminder->addAction(ToQString("\xC4ndern"));
  MIDeleteEvent = PMReminder->addAction(ToQString("L\xF6schen"));

  LVBirthDay = new QTreeWidget(this);
  LVBirthDay->setRootIsDecorated(false);
  LVBirthDay->setSelectionBehavior(QAbstractItemView::SelectRows);
  LVBirthDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Column 0 holds the sort key that FillBirthdays writes; column 1 holds the date as shown.
  LVBirthDay->setHeaderLabels({ToQString("Internal Date"), ToQString("Datum"), ToQString("Geburtstagskind")});
  LVBirthDay->setColumnWidth(1, 104);
  LVBirthDay->setColumnWidth(2, 336);
  // The key column orders the list and is not shown.
  LVBirthDay->setColumnHidden(0, true);

  PButtons = new QWidget(this);
  PButtons->setAutoFillBackground(true);
  BtnNewEvent = MakeButton(PButtons, "Neu", [this] { BtnNewEventClick(); });
  BtnChangeEvent = MakeButton(PButtons, "\xC4ndern", [this] { BtnChangeEventClick(); });
  BtnDeleteEvent = MakeButton(PButtons, "L\xF6schen", [this] { BtnDeleteEventClick(); });
  BtnSaveReminderList = MakeButton(PButtons, "Events speichern", [this] { BtnSaveReminderListClick(); });
  BtnLoadEvents = MakeButton(PButtons, "Events laden", [this] { BtnLoadEventsClick(); });
  BtnReadOutlookCalendar = MakeButton(PButtons, "Kalenderdateien lesen", [this] { BtnReadOutlookCalendarClick(); });
  // Offered once the calendar import is there.
  BtnReadOutlookCalendar->setEnabled(false);

  Notes[0] = new TLabel(ToQString("* Pro versendeter SMS wird Ihnen eine SMS berechnet."), this);
  Notes[1] = new TLabel(
      ToQString("Sie m\xFCssen auf \"Events speichern\" klicken, bevor der Reminder starten kann."), this);
  LWhy = new TClickLabel(ToQString("Warum?"), this);
  LWhy->Tag = MsgWhy;
  // Each link shows the message whose id is in its Tag, so one handler serves both links.
  for (TClickLabel* link : {LWhy, LNewBirthday}) {
    link->setCursor(Qt::PointingHandCursor);
    link->OnClick = [](TClickLabel* sender) {
      if (MsgBox) MsgBox->Info(sender->Tag);
    };
  }

  // The dialog is called through this pointer, which the save button checks for null before
  // calling.
  ShowNewVersionDialog = &TFormNewVersion::ShowNewVersionDialog;

  // Only a click of the user runs the option handlers.
  for (QCheckBox* box : {CBEventSMS, CBEventEMail})
    OnSignal(box, &QCheckBox::clicked, this, [this] { CBEventClick(); });
  for (QCheckBox* box : {CBBirthdaySMS, CBBirthdayEMail})
    OnSignal(box, &QCheckBox::clicked, this, [this] { CBBirthdayClick(); });
  // Double-clicking a row and the context menu's edit entry both use the change button's handler,
  // including its one-row check.
  OnSignal(LVRemindList, &QTreeWidget::itemDoubleClicked, this,
           [this] { BtnChangeEventClick(); });
  OnSignal(LVRemindList, &QWidget::customContextMenuRequested, this,
           [this](const QPoint& at) { PMReminder->popup(LVRemindList->viewport()->mapToGlobal(at)); });
  OnSignal(MIEditEvent, &QAction::triggered, this, [this] { BtnChangeEventClick(); });
  OnSignal(MIDeleteEvent, &QAction::triggered, this, [this] { BtnDeleteEventClick(); });

  // The explicit FrameResize places the children now. For a hidden widget, Qt delivers the resize
  // event only when the widget is shown.
  resize(636, 334);
  FrameResize();
}

// ---- Layout --------------------------------------------------------------------------------------

void TFrameReminder::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

// Stacks the page from the top: event list, button panel, two note lines, birthday list. At the
// first size of 636 x 334 the events get 334 - 255 = 79 pixels of height, the panel starts at y =
// 89, both lists are 460 wide, and the birthday list takes whatever is left below the notes.
void TFrameReminder::FrameResize() {
  const int W = width(), H = height();
  // The event list takes what the page grows by; everything below it keeps its height.
  const int eventsHeight = std::max(0, H - 255);
  LeftBoxes[0]->setGeometry(LeftColumn, 6, LeftColumnWidth, eventsHeight);
  LVRemindList->setGeometry(ListLeft, 6, W - 176, eventsHeight);
  int y = 6 + eventsHeight + 4;

  PButtons->setGeometry(LeftColumn, y, W - 12, PanelHeight);
  // (28 - 22) / 2 = 3 centres each button in the panel.
  const int top = (PanelHeight - ButtonHeight) / 2;
  int x = 2;
  // The first five buttons run from the left, each as wide as its caption plus a 4-pixel gap.
  for (TGlimButton2* b : {BtnNewEvent, BtnChangeEvent, BtnDeleteEvent, BtnSaveReminderList, BtnLoadEvents}) {
    b->setGeometry(x, top, ButtonWidth(b), ButtonHeight);
    x += b->width() + 4;
  }
  // Right-aligned with the lists, left at W - 164 of the page.
  BtnReadOutlookCalendar->setGeometry(W - 164 - LeftColumn, top, 156, ButtonHeight);
  // From here y is below the button panel, with a 4-pixel gap.
  y += PanelHeight + 4;

  // Notes[0]'s height is used for both note lines and the link, so they share one line height.
  const int noteHeight = Notes[0]->sizeHint().height();
  Notes[0]->setGeometry(8, y, W - 16, noteHeight);
  y += noteHeight + 1;
  Notes[1]->setGeometry(8, y, Notes[1]->sizeHint().width(), noteHeight);
  // The link sits 7 pixels after the right edge of the second note.
  LWhy->setGeometry(Notes[1]->geometry().right() + 7, y, LWhy->sizeHint().width(), noteHeight);
  y += noteHeight + 5;

  // On a page too short for the fixed parts, the height clamps to 0 instead of going negative. The
  // event list does the same.
  const int birthdaysHeight = std::max(0, H - y - 6);
  LeftBoxes[1]->setGeometry(LeftColumn, y, LeftColumnWidth, birthdaysHeight);
  LVBirthDay->setGeometry(ListLeft, y, W - 176, birthdaysHeight);

  // The first two back layers sit 2 pixels around each list. The third covers the whole left
  // column at full height.
  BackLayers[0]->setGeometry(ListLeft - 2, 4, W - 172, eventsHeight + 4);
  BackLayers[1]->setGeometry(ListLeft - 2, y - 2, W - 172, birthdaysHeight + 4);
  BackLayers[2]->setGeometry(2, 2, LeftColumnWidth + 4, H - 4);
}

void TFrameReminder::ApplyColorScheme(const TResellerCI& ci) {
  for (TGlimButton2* b : {BtnNewEvent, BtnChangeEvent, BtnDeleteEvent, BtnSaveReminderList, BtnLoadEvents,
                          BtnReadOutlookCalendar}) {
    ci.ApplyButton(b);
    SetFontColor(b, ci.CL_MAIN_BTN_TEXT);
  }
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetPanelColor(PButtons, ci.BG_COLOR_MAIN_BUTTONS);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (QLabel* note : {Notes[0], Notes[1]}) SetFontColor(note, ci.CL_MAIN_TEXT);
  for (QWidget* link : std::initializer_list<QWidget*>{LWhy, LNewBirthday}) SetFontColor(link, ci.CL_MAIN_LINK);
  for (QWidget* list : std::initializer_list<QWidget*>{LVRemindList, LVBirthDay})
    SetFontColor(list, ci.CL_MAIN_EDIT_TEXT);
  // The events box has no note. The birthday box passes Notes[2] so that the note is coloured with
  // its panel.
  ci.ApplyPanelColors(LeftBoxes[0], LeftLabels[0], nullptr);
  ci.ApplyPanelColors(LeftBoxes[1], LeftLabels[1], Notes[2]);
  // The boxes stand on the left panel's background: they take its text colour.
  for (QCheckBox* box : {CBEventSMS, CBEventEMail, CBBirthdaySMS, CBBirthdayEMail})
    SetFontColor(box, ci.CL_LEFT_PANEL_FONT);
  ci.ApplyBackLayerColors(BackLayers[0], false);
  ci.ApplyBackLayerColors(BackLayers[1], false);
  ci.ApplyBackLayerColors(BackLayers[2], true);
}

// ---- Refreshing ----------------------------------------------------------------------------------

void TFrameReminder::RefreshAll() {
  // Birthdays are filled first. RefreshEventList then shows the options and the events and writes
  // the reminder table.
  FillBirthdays();
  // Shows the customer's reminder options first.
  RefreshEventList();
}

void TFrameReminder::RefreshSmsOptions() {
  // Setting a box fires no click handler: showing a customer's options never writes them.
  const TClientDataSet* c = Customer();
  if (!c) return;
  CBEventSMS->setChecked(c->FieldByName("REMIND_WITH_SMS")->AsBoolean());
  CBBirthdaySMS->setChecked(c->FieldByName("REMIND_BIRTHDAY_WITH_SMS")->AsBoolean());
  CBEventEMail->setChecked(c->FieldByName("REMIND_WITH_EMAIL")->AsBoolean());
  CBBirthdayEMail->setChecked(c->FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->AsBoolean());
  // Without a mobile number there are no SMS reminders to offer.
  const bool noCell = c->FieldByName("CELL_PHONE")->AsString().empty();
  if (noCell) {
    // The boxes are only shown unchecked. The record keeps its SMS flags until WriteOptions writes
    // the boxes.
    CBEventSMS->setChecked(false);
    CBBirthdaySMS->setChecked(false);
  }
  CBEventSMS->setEnabled(!noCell);
  CBBirthdaySMS->setEnabled(!noCell);
}

void TFrameReminder::FillBirthdays() {
  LVBirthDay->clear();
  if (!DataModuleAddresses) return;
  TClientDataSet& book = DataModuleAddresses->CDSAddressBook;
  // The book is walked only in browse state. Its position is kept by bookmark and restored
  // afterwards, so other views on it stay on their record.
  if (!book.Active() || book.IsEmpty() || book.State() != dsBrowse) return;
  const TBookmark position = book.GetBookmark();
  const TDateTime today = Now();
  for (book.First(); !book.Eof(); book.Next()) {
    const TField* birthday = book.FieldByName("BIRTHDAY");
    // Rows of TYPE "L" are skipped, as are rows whose birthday is null or a zero date.
    if (book.FieldByName("TYPE")->AsString() == "L" || birthday->IsNull() || birthday->AsDateTime() == 0) continue;
    const TDateTime date = birthday->AsDateTime();
    auto* item = new QTreeWidgetItem(LVBirthDay);
    // Column 0 gets a key made from the birthday and today's date. The final sortItems on that
    // column gives the list its order.
    item->setText(0, ToQString(BirthdayKey(date, today)));
    item->setText(1, ToQString(BirthdayDateText(date)));
    item->setText(2, ToQString(book.FieldByName("NAME")->AsString()));
  }
  // An empty or no longer valid bookmark leaves the cursor at the end of the walk.
  if (!position.IsEmpty() && book.BookmarkValid(position)) book.GotoBookmark(position);
  LVBirthDay->sortItems(0, Qt::AscendingOrder);
}

// The order matters. Past events are deleted and missing ids filled in before the list is built,
// so every row carries an id that SelectedId can find.
void TFrameReminder::RefreshEventList() {
  RefreshSmsOptions();
  LVRemindList->clear();
  TClientDataSet* table = Reminders();
  if (!table) return;
  DeletePastEvents(*table, Now());
  // Events loaded from the service come without ids; the page finds its rows by them.
  NumberEventsWithoutId(*table);
  for (table->First(); !table->Eof(); table->Next()) {
    const TDateTime date = table->FieldByName("REMIND_DATE")->AsDateTime();
    LVRemindList->AddItem({DateToStr(date), TimeToStr(date), table->FieldByName("DESCRIPTION")->AsString(),
                           TDataModuleReminder::FormatRemindWhen(table->FieldByName("REMIND_WHEN")->AsFloat()),
                           std::to_string(table->FieldByName("REMINDER_ID")->AsInteger())});
  }
  LVRemindList->SortByColumn(0);
  // Written once the list shows the table, for every caller (the event buttons make no write of
  // their own): a file that cannot be written is told over the list as it now stands.
  DataModuleReminder->SaveReminders();
}

// ---- Events --------------------------------------------------------------------------------------

void TFrameReminder::BtnNewEventClick() {
  // The table is fetched again after the modal dialog instead of keeping a pointer from before it.
  if (!Reminders()) return;
  TFormNewEvent form(this);
  if (form.ShowModal() != mrOk) return;
  TClientDataSet& table = *Reminders();
  const int id = NextReminderId(table);
  table.Append();
  table.FieldByName("REMIND_DATE")->SetAsDateTime(form.EventDate);
  table.FieldByName("DESCRIPTION")->SetAsString(form.What());
  table.FieldByName("REMIND_WHEN")->SetAsFloat(form.RemindWhen);
  table.FieldByName("REMINDER_ID")->SetAsInteger(id);
  table.Post();
  // The new event reaches the file only through RefreshEventList's write.
  RefreshEventList();
}

void TFrameReminder::BtnChangeEventClick() {
  const QList<QTreeWidgetItem*> selected = LVRemindList->selectedItems();
  // Changing needs exactly one selected row; deleting accepts several.
  if (selected.isEmpty()) return MsgBox->Error(MsgNoEventSelected);
  if (selected.size() > 1) return MsgBox->Error(MsgSeveralSelected);
  const int id = SelectedId(selected.front());
  TClientDataSet* table = Reminders();
  if (!table || !table->Locate("REMINDER_ID", Variant(id))) return;
  TFormNewEvent form(this);
  form.EventDate = table->FieldByName("REMIND_DATE")->AsDateTime();
  form.RemindWhen = table->FieldByName("REMIND_WHEN")->AsFloat();
  form.SetWhat(table->FieldByName("DESCRIPTION")->AsString());
  if (form.ShowModal() != mrOk) return;
  // The dialog ran the message loop: the row is found again.
  if (!table->Locate("REMINDER_ID", Variant(id))) return;
  table->Edit();
  table->FieldByName("REMIND_DATE")->SetAsDateTime(form.EventDate);
  table->FieldByName("DESCRIPTION")->SetAsString(form.What());
  table->FieldByName("REMIND_WHEN")->SetAsFloat(form.RemindWhen);
  table->Post();
  RefreshEventList();
}

void TFrameReminder::BtnDeleteEventClick() {
  const QList<QTreeWidgetItem*> selected = LVRemindList->selectedItems();
  if (selected.isEmpty()) return MsgBox->Error(MsgNoEventSelected);
  if (MsgBox->Question(MsgDeleteSelected) != IDYES) return;
  // All ids are read from the list first. Each is then located afresh, and an id with no row left
  // is skipped.
  std::vector<int> ids;
  for (const QTreeWidgetItem* item : selected) ids.push_back(SelectedId(item));
  TClientDataSet* table = Reminders();
  if (!table) return;
  for (int id : ids)
    if (table->Locate("REMINDER_ID", Variant(id))) table->Delete();
  RefreshEventList();
}

// ---- Options -------------------------------------------------------------------------------------

void TFrameReminder::WriteOptions() {
  // All four boxes are written together, whichever one was clicked, and then the customer file is
  // saved.
  TClientDataSet* c = Customer();
  if (!c) return;
  c->Edit();
  c->FieldByName("REMIND_WITH_SMS")->SetAsBoolean(CBEventSMS->isChecked());
  c->FieldByName("REMIND_WITH_EMAIL")->SetAsBoolean(CBEventEMail->isChecked());
  c->FieldByName("REMIND_BIRTHDAY_WITH_SMS")->SetAsBoolean(CBBirthdaySMS->isChecked());
  c->FieldByName("REMIND_BIRTHDAY_WITH_EMAIL")->SetAsBoolean(CBBirthdayEMail->isChecked());
  c->Post();
  DataModuleCust->SaveCustomer();
}

// The notice comes before the customer file is written, so that a failed write skips nothing.
void TFrameReminder::CBEventClick() {
  // The notice only informs. The option with both boxes off is still written.
  if (!CBEventSMS->isChecked() && !CBEventEMail->isChecked()) MsgBox->Info(MsgNoEventReminders);
  WriteOptions();
}

void TFrameReminder::CBBirthdayClick() {
  if (!CBBirthdaySMS->isChecked() && !CBBirthdayEMail->isChecked()) MsgBox->Info(MsgNoBirthdayReminders);
  WriteOptions();
}

void TFrameReminder::FallBackToEMail() {
  // What clicks on the four boxes would leave; with the e-mail boxes on there is no notice to give.
  CBEventEMail->setChecked(true);
  CBBirthdayEMail->setChecked(true);
  CBEventSMS->setChecked(false);
  CBBirthdaySMS->setChecked(false);
  // The e-mail fallback is written to the customer record at once.
  WriteOptions();
}

// ---- The service ---------------------------------------------------------------------------------

void TFrameReminder::BtnSaveReminderListClick() {
  // The new-version dialog is offered after the save, whatever its outcome.
  SaveReminderList();
  if (ShowNewVersionDialog) ShowNewVersionDialog(AfterServerAction);
}

// Each pass re-reads the table, offers to delete past events, refreshes and writes the list, and
// runs the save. Result 0 writes the table locally. Not confirmed repeats only if ConfirmAccount
// succeeds and otherwise falls back to e-mail. Too little credit falls back to e-mail and says so.
// Any other code is reported as a connection error, with no local write.
void TFrameReminder::SaveReminderList() {
  if (!Reminders() || !CommunicationScreen) return;
  // Once more after the account has been confirmed.
  for (;;) {
    TClientDataSet& table = *Reminders();
    if (HasPastEvents(table, Now())) {
      // Declining the deletion of past events cancels the whole transfer, and this is reported.
      if (MsgBox->Question(MsgDeletePastEvents) != IDYES) return MsgBox->Error(MsgTransferCancelled);
      DeletePastEvents(table, Now());
    }
    RefreshEventList();
    // Cancelling, or any result other than mrOk, ends the save without a message.
    if (CommunicationScreen->Execute(StatusSaveReminders, false) != mrOk) return;
    switch (CommunicationScreen->ResultCode) {
    case 0:
      MsgBox->Info(MsgSavedOnServer);
      DataModuleReminder->SaveReminders();
      return;
    case ResultNotConfirmed:
      // A confirmed account starts the whole pass again, including the check for past events.
      if (DataModuleCust && DataModuleCust->ConfirmAccount()) continue;
      FallBackToEMail();
      DataModuleReminder->SaveReminders();
      return;
    case ResultTooLittleCredit:
      FallBackToEMail();
      MsgBox->Error(MsgLittleCredit);
      DataModuleReminder->SaveReminders();
      return;
    default:
      MsgBox->Error(MsgConnectionError);
      return;
    }
  }
}

void TFrameReminder::BtnLoadEventsClick() {
  TClientDataSet* table = Reminders();
  if (!table || !CommunicationScreen) return;
  // An empty table is loaded without asking; a non-empty one asks first.
  if (table->RecordCount() > 0 && MsgBox->Question(MsgLoadLosesChanges) != IDYES) return;
  if (CommunicationScreen->Execute(StatusLoadReminders, false) != mrOk) return;
  // On success, RefreshEventList shows the loaded table and also writes it to file.
  if (CommunicationScreen->ResultCode != 0) return MsgBox->Error(MsgConnectionError);
  RefreshEventList();
}

// The calendar button is enabled exactly when an import function is set. An empty function
// disables it again.
void TFrameReminder::SetOutlookImport(std::function<bool(bool calendar)> import) {
  outlookImport_ = std::move(import);
  BtnReadOutlookCalendar->setEnabled(static_cast<bool>(outlookImport_));
}

void TFrameReminder::BtnReadOutlookCalendarClick() {
  // The list is refreshed only when the import reports true.
  if (outlookImport_ && outlookImport_(true)) RefreshEventList();
}
