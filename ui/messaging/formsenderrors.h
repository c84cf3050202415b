#pragma once
// "Sendefehler": the receivers a send did not reach, each with its reason; clicking an entry
// shows the reason below the list.
#include <string>

#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class TSortedListView;

class TFormSendErrors : public TForm {
  Q_OBJECT
public:
  explicit TFormSendErrors(QWidget* owner = nullptr);

  // One entry: the receiver's name, its reason in the hidden second column.
  void AddError(const std::string& name, const std::string& reason);

  QLabel* LInfo;
  TSortedListView* LVError;  // sorted by name, case ignored
  QLabel* LReason;
  QPlainTextEdit* MReason;
  QPushButton* BtnClose;

  void LVErrorClick(QTreeWidgetItem* item);

private:
  void FormShow();
};
