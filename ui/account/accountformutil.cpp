#include "ui/account/accountformutil.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStackedWidget>

#include "foundation/datacollectionreseller.h"
#include "platform/qtext.h"

QPushButton* NewButton(QWidget* parent, const char* caption) { return new QPushButton(ToQString(caption), parent); }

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

std::string ActivePageName(const QStackedWidget* notebook) {
  const QWidget* page = notebook->currentWidget();
  return page ? page->objectName().toStdString() : std::string();
}

void ShowPageByName(QStackedWidget* notebook, const std::string& name) {
  for (int i = 0; i < notebook->count(); ++i)
    if (notebook->widget(i)->objectName().toStdString() == name) notebook->setCurrentIndex(i);
}

bool PartnerEdition() { return DataCollectionReseller && DataCollectionReseller->PartnerEdition; }
