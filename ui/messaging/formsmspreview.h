#pragma once
// "SMS-Vorschau": for every resolved receiver, how the text will be cut into SMS parts, each part
// shown in a phone-shaped display with its header, the send date and the part's text.
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormSMSPreview : public TForm {
  Q_OBJECT
public:
  explicit TFormSMSPreview(QWidget* owner = nullptr);

  QTreeWidget* TVFolders;
  QPlainTextEdit* MMessage;
  QPushButton* BtnUp;
  QPushButton* BtnDown;
  QLabel* LCount;
  QLabel* LNotice;
  QPushButton* BtnClose;

  // Set by the SMS page before showing; the receivers are the address module's resolved list.
  std::string Sender;
  std::string Text;  // as typed: may hold the name placeholder and CR LF line breaks
  TDateTime SendDate = 0;
  bool Formatted = false;

  std::string ShownText;
  int TopLine = 1;
  int LineCount = 0;
  // One per part per receiver: the node's tree path, then the header, date and part text.
  std::vector<std::string> Entries;

  void TVFoldersClick(QTreeWidgetItem* item);
  // -1 up, +1 down (buttons and the mouse wheel).
  void Scroll(int delta);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormShow();
  static std::string TreePath(const QTreeWidgetItem* item);
  void ShowLinesFrom(int topLine);
};
