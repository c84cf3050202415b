#pragma once
// "Umbenennen": asks for a folder name (new folder and rename in the organizer). Escape and
// "Abbrechen" put the remembered name back into the edit; the caller reads EName after any
// result but cancel and may run the dialog again after a refusal.
#include <string>

#include "platform/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormRenameFolder : public TForm {
  Q_OBJECT
public:
  explicit TFormRenameFolder(QWidget* owner = nullptr);

  QLabel* LInfo;
  QLineEdit* EName;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
  // Starts empty; Escape and Cancel write it back into EName.
  std::string RememberedName;

  std::string Name() const;
  void SetName(const std::string& name);

  void FormShow();
  void BtnCancelClick();

protected:
  void keyPressEvent(QKeyEvent* event) override;
};
