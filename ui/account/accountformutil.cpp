/*
 * Shared builders and helpers for the account dialogs: buttons and a right-aligned button row,
 * notebook pages found by object name, the three-part birthday entry with its key handling and
 * parsing, and the server steps through the communication screen. They keep no state between
 * calls. The only object with its own life is the birthday key filter, which the day edit owns.
 */
#include "ui/account/accountformutil.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#include "data/datamodulecust.h"
#include "foundation/datacollectionreseller.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/numberformat.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "transactions/communicationscreen.h"
#include "ui/main/skincolor.h"

namespace {

// The result code RunAccountStep loops on; any other code ends the loop.
constexpr int ResultAccountNotConfirmed = 5;
constexpr std::uint32_t DialogBackgroundColor = 15068657;
constexpr std::uint32_t WindowColor = 0xFFFFFF;

// The key filter for the three birthday edits. Its QObject parent is the day edit, so it is
// deleted with that edit and nobody keeps a pointer to it.
class TBirthdayKeys : public QObject {
public:
  TBirthdayKeys(QLineEdit* day, QLineEdit* month, QLineEdit* year)
      : QObject(day), day_(day), month_(month), year_(year) {
    for (QLineEdit* edit : {day, month, year}) edit->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses are examined; every other event passes through untouched.
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool dot = key->text() == QStringLiteral(".");
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Returning true swallows the dot, so it never reaches the edit.
    if (dot && watched == day_) {
      month_->setFocus();
      return true;
    }
    if (dot && watched == month_) {
      year_->setFocus();
      return true;
    }
    // Backspace is not swallowed: focus moves, and the watched edit still receives the key and
    // deletes a character.
    if (backspace && watched == month_) day_->setFocus();
    if (backspace && watched == year_) month_->setFocus();
    return false;
  }

private:
  QLineEdit *day_, *month_, *year_;
};

}  // namespace

QPushButton* NewButton(QWidget* parent, const char* caption) { return new QPushButton(ToQString(caption), parent); }

// Starts from the label's own font, so only the weight changes and family and size stay.
QLabel* NewBoldLabel(QWidget* parent, const char* caption) {
  auto* label = new TLabel(ToQString(caption), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* NewTextLabel(QWidget* parent, const char* text) {
  auto* label = new TLabel(ToQString(text), parent);
  label->setWordWrap(true);
  return label;
}

void ConnectClick(QAbstractButton* button, std::function<void()> handler) {
  OnSignal(button, &QAbstractButton::clicked, button, [handler = std::move(handler)] { SafeDispatch(handler); });
}

// The leading stretch pushes the buttons right. Every button gets setDefault explicitly, so only
// the first in the list is the default, even for a button that was the default before.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  bool first = true;
  for (QPushButton* button : buttons) {
    button->setDefault(first);
    first = false;
    row->addWidget(button);
  }
  layout->addLayout(row);
}

// An empty notebook has no current widget and gives an empty name.
std::string ActivePageName(const QStackedWidget* notebook) {
  const QWidget* page = notebook->currentWidget();
  return page ? page->objectName().toStdString() : std::string();
}

// The loop does not stop at the first match: with duplicate names the last one wins. With no
// match, the current page stays.
void ShowPageByName(QStackedWidget* notebook, const std::string& name) {
  for (int i = 0; i < notebook->count(); ++i)
    if (notebook->widget(i)->objectName().toStdString() == name) notebook->setCurrentIndex(i);
}

// False as long as DataCollectionReseller has not been created.
bool PartnerEdition() { return DataCollectionReseller && DataCollectionReseller->PartnerEdition; }

void InstallBirthdayKeys(QLineEdit* day, QLineEdit* month, QLineEdit* year) { new TBirthdayKeys(day, month, year); }

// The birthday is zeroed first, which is the value of the all-empty case. The && chain stops at
// the first part that fails to parse, and the date is built only once all three are numbers.
bool ReadBirthday(const QLineEdit* day, const QLineEdit* month, const QLineEdit* year, TDateTime& birthday) {
  const std::string d = FromQString(day->text()), m = FromQString(month->text()), y = FromQString(year->text());
  birthday = 0;
  if (d.empty() && m.empty() && y.empty()) return true;
  int dd = 0, mm = 0, yy = 0;
  return TryStrToInt(d, dd) && TryStrToInt(m, mm) && TryStrToInt(y, yy) && TryEncodeDate(yy, mm, dd, birthday);
}

int RunServerStep(int statusId) {
  if (!CommunicationScreen || CommunicationScreen->Execute(statusId, false) != 1) return -1;
  return CommunicationScreen->ResultCode;
}

// There is no retry limit. As long as the server answers 5 and the confirmation succeeds, the same
// step is run again. Any other result, success included, leaves the loop.
int RunAccountStep(int statusId) {
  for (;;) {
    const int result = RunServerStep(statusId);
    if (result != ResultAccountNotConfirmed) return result;
    if (!DataModuleCust->ConfirmAccount()) return -1;
  }
}

// Only an open edit or insert is cancelled; a record in browse state is left alone.
void CancelCustomerEdit() {
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  if (customer.State() == dsEdit || customer.State() == dsInsert) customer.Cancel();
}

// The base colour is set in all three colour groups, so the field keeps it whether the window is
// active, inactive or the edit is disabled.
void EnableNameEdit(QLineEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  QPalette palette = edit->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, SkinColor(enabled ? WindowColor : DialogBackgroundColor));
  edit->setPalette(palette);
}

void MakePasswordEdit(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  // The style's own echo character is a bullet; the account dialogs show "*".
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int('*')));
}

// The mark is drawn at run time into a 52x16 image: a filled background with the word centred in
// 11-pixel bold white. No image file is needed.
QImage PayboxMark() {
  QImage mark(52, 16, QImage::Format_RGB32);
  mark.fill(QColor(0x00, 0x8C, 0x3C));
  QPainter p(&mark);
  QFont font = p.font();
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("paybox"));
  return mark;
}
