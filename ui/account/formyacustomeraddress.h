#pragma once
// "Adressen ändern": one postal address of the profile, in the German layout (Germany, Austria,
// Switzerland) or the US layout, with a proposed name, the service's check of postcode and city
// (offering the places it knows when it does not know the pair) and the bill-address mark.
// Shown with the address record appended or in edit state; on OK the record holds the entries.
#include <string>

#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TFormYACustomerAddress : public TForm {
  Q_OBJECT
public:
  explicit TFormYACustomerAddress(QWidget* owner = nullptr);

  QRadioButton* RBAddressNameProposal;  // "Vorschlag:"
  QLineEdit* EAddressNameProposal;
  QRadioButton* RBAddressNameOwn;  // "Anderer:"
  QLineEdit* EAddressNameOwn;
  QComboBox* CBCountry;
  QLineEdit* EStreet1;
  QLineEdit* EStreet2;
  QStackedWidget* NBCity;  // pages "de" and "us"
  QLineEdit* EPostalCodeDE;
  QLineEdit* ECityDE;
  QLineEdit* ECityUS;
  QLineEdit* EStateUS;
  QLineEdit* EPostalCodeUS;  // "ZIP:"
  QCheckBox* CBBillAddress;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  std::string CountryCode;
  bool WasBillAddress = false;

  void FormCreate();
  void FormShow();
  void CBCountryChange();
  void UpdateAddressNameProposal();
  void RBAddressNameClick();
  void CBBillAddressClick();
  bool RequiredFieldsFilled() const;
  void BtnOKClick();

  std::string ActivePage() const;

private:
  // The name by the checked radio button.
  std::string AddressName() const;
  // The service's check of postcode and city; false when the dialog stays open.
  bool CityConfirmed();
};
