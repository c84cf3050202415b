/*
 * Asks whether one folder of the Outlook import is read, with four answers. Each button ends the
 * dialog with its own modal result, and the caller fills LFolderName before showing it.
 */
#include "ui/account/formoutlooksubfolders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/account/accountformutil.h"

TFormOutlookSubFolders::TFormOutlookSubFolders(QWidget* owner) : TForm("TFormOutlookSubFolders", owner) {
  setWindowTitle(ToQString("Unterordner importieren?"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  Label1 = new TLabel(ToQString("Soll der folgende Unterordner importiert werden?"), this);
  layout->addWidget(Label1);
  auto* name = new QHBoxLayout;
  Label2 = new TLabel(ToQString("Ordnername:"), this);
  LFolderName = NewBoldLabel(this, "");
  name->addWidget(Label2);
  name->addWidget(LFolderName, 1);
  layout->addLayout(name);
  BtnYes = NewButton(this, "Ja");
  BtnYesToAll = NewButton(this, "Ja, alle");
  BtnNo = NewButton(this, "Nein");
  BtnNoToAll = NewButton(this, "Nein, keine");
  AddButtonRow(layout, {BtnYes, BtnYesToAll, BtnNo, BtnNoToAll});
  // The button order here is the order in the row, and each button is paired with the modal result
  // that the folder walk tests for.
  const std::pair<QPushButton*, int> results[] = {
      {BtnYes, mrYes}, {BtnYesToAll, mrYesToAllFolders}, {BtnNo, mrNo}, {BtnNoToAll, mrNoToAllFolders}};
  for (const auto& [button, result] : results)
    ConnectClick(button, [this, result = result] { SetModalResult(result); });
}
