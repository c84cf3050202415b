#pragma once
// Small pieces the account dialogs share: the button row at a dialog's foot, notebook pages
// addressed by name, and whether the partner edition runs.
#include <initializer_list>
#include <string>

class QBoxLayout;
class QPushButton;
class QStackedWidget;
class QWidget;

// A push button with a 1252 caption.
QPushButton* NewButton(QWidget* parent, const char* caption);
// The buttons right-aligned in one row at the foot of the layout; the first is the default.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);

// The current page's name (its object name), and the page of that name made current.
std::string ActivePageName(const QStackedWidget* notebook);
void ShowPageByName(QStackedWidget* notebook, const std::string& name);

// The reseller identity says partner edition (false before it exists).
bool PartnerEdition();
