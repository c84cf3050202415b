#pragma once
// "Text bearbeiten": edits the text of one SMS template.
#include <string>

#include "platform/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormEditTemplate : public TForm {
  Q_OBJECT
public:
  explicit TFormEditTemplate(QWidget* owner = nullptr);

  QLabel* LInfo;
  QPlainTextEdit* MTemp;
  QPushButton* BtnInsert;
  QPushButton* BtnCancel;

  // The text as stored (cp1252, CR LF line breaks).
  std::string Text() const;
  void SetText(const std::string& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
