#pragma once
// "Persönliche Daten ändern": gender, name, phone numbers, fax, the home country's calling code,
// birthday and language of the logged-on profile. The service takes the change first; only then
// does the customer record keep it.
#include <string>

#include "platform/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormYAChangeName : public TForm {
  Q_OBJECT
public:
  explicit TFormYAChangeName(QWidget* owner = nullptr);

  QRadioButton* RBMale;    // "Herr"
  QRadioButton* RBFemale;  // "Frau"
  QLineEdit* EFirstName;
  QLineEdit* ELastName;
  QLineEdit* EHomePhone;
  QLineEdit* EWorkPhone;
  QLineEdit* ECellPhone;
  QLineEdit* EFax;
  QComboBox* CBHomePhoneCode;
  QLineEdit* EBirthdayDay;
  QLineEdit* EBirthdayMonth;
  QLineEdit* EBirthdayYear;
  QComboBox* CBLanguage;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // True after a save that changed the cell number; the caller then asks for its confirmation.
  bool CellPhoneChanged = false;
  // The last split of the cell number and the home country it was read with.
  bool CellPhoneValid = false;
  std::string HomePhoneCode, IddPrefix, NddPrefix;
  std::string SplitCountryCode, SplitNationalNumber;
  // The cell number as the dialog showed it.
  std::string ShownCellPhone;

  void FormCreate();
  void FormShow();
  void ECellPhoneExit();
  void BtnOKClick();
  void FormClose();
};
