#pragma once
// Small pieces the account dialogs share: the button row at a dialog's foot, notebook pages
// addressed by name, whether the partner edition runs, the birthday's three edits and one
// account step on the service.
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/datetime.h"

class QAbstractButton;
class QBoxLayout;
class QImage;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// A push button with a 1252 caption.
QPushButton* NewButton(QWidget* parent, const char* caption);
// The button's click runs the handler; what it raises goes to the application's exception hook.
void ConnectClick(QAbstractButton* button, std::function<void()> handler);
// The buttons right-aligned in one row at the foot of the layout; the first is the default.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);

// The current page's name (its object name), and the page of that name made current.
std::string ActivePageName(const QStackedWidget* notebook);
void ShowPageByName(QStackedWidget* notebook, const std::string& name);

// The reseller identity says partner edition (false before it exists).
bool PartnerEdition();

// "." in the day edit moves to the month, "." in the month edit to the year (the dot itself is
// not typed: the parts hold digits only); Backspace in the month or year edit steps back to the
// part before, and still deletes in the edit it leaves.
void InstallBirthdayKeys(QLineEdit* day, QLineEdit* month, QLineEdit* year);
// The birthday typed in three parts: all empty is the zero date; otherwise each part must be a
// number and together a real date. False for anything else.
bool ReadBirthday(const QLineEdit* day, const QLineEdit* month, const QLineEdit* year, TDateTime& birthday);

// Runs one server step through the communication screen (keep-online false): the result, or -1
// when the screen did not complete (cancelled, no connection), which ends the action silently.
int RunServerStep(int statusId);
// Runs one account step through the communication screen (keep-online false); an account whose
// e-mail address is not confirmed yet (5) runs the confirmation and the step again. The result,
// or -1 when the screen did not complete or the confirmation was given up.
int RunAccountStep(int statusId);
// The customer record's edit or insert, when one is open, cancelled.
void CancelCustomerEdit();
// A name edit of the address and payment dialogs enabled with the window colour, or disabled
// with the dialogs' background colour.
void EnableNameEdit(QLineEdit* edit, bool enabled);
// A password edit: what is typed shows as "*".
void MakePasswordEdit(QLineEdit* edit);
// The mark of the mobile-payment provider paybox, beside its method and in its dialog.
QImage PayboxMark();
