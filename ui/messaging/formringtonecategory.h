#pragma once
// The ring-tone catalogue: the top 5 (listen or choose right there) and the categories, whose
// ring tones TFormRing lists. Where the service offers no ring tones, only its notice is shown.
#include <array>
#include <memory>
#include <string>

#include "ui/messaging/formcontentcategory.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;
class TFormRing;

class TFormRingToneCategory : public TFormContentCategory {
  Q_OBJECT
public:
  explicit TFormRingToneCategory(QWidget* owner = nullptr);
  ~TFormRingToneCategory() override;

  // Pages "Default" (top 5 and categories) and "NA" (the notice).
  QStackedWidget* NBRingtones;
  QWidget* PageDefault;
  QWidget* PageNA;
  QTreeWidget* LVRing;
  std::array<QLabel*, 5> LPos{};  // "1." to "5."
  QLabel* LMessageHeadline;
  QPlainTextEdit* MMessage;

  std::unique_ptr<TFormRing> FormRing;

  void ShowTopList() override;
  // A click on a row of the top 5 (none: nothing happens).
  void LVRingClick(QTreeWidgetItem* item, int column);

protected:
  bool ChooseInCategory(int& id, std::string& name) override;

private:
  void FormShow();
  void FormHide();
};
