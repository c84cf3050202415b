#pragma once
// Which of several address-book entries a typed receiver name means. The caller sets the question
// in LReceiver, adds one row per candidate and, after OK, reads the selected row.
#include "data/datamoduleaddresses.h"
#include "platform/form.h"

class QLabel;
class QPushButton;
class TSortedListView;

class TFormSelectReceiver : public TForm {
  Q_OBJECT
public:
  explicit TFormSelectReceiver(QWidget* owner = nullptr);

  QLabel* LReceiver;
  TSortedListView* LVNames;  // caption = name, column 1 = mobile number; item data = ADDRESS_BOOK_ID
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // One row: lists carry the group image and no number. The row remembers its position among
  // the rows added, which SelectedIndex gives back whatever the list's order.
  void AddReceiver(const TDisplayedReceiver& receiver);
  // The position (in the order added) of the selected row; -1 when none is selected.
  int SelectedIndex() const;

  void BtnOKClick();
};

// The module's two pickers as these dialogs.
class TDialogReceiverPickers : public TReceiverPickers {
public:
  int SelectFromAddressBook() override;
  int SelectReceiver(const std::string& label, const TReceiverList& candidates) override;
};
