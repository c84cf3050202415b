#pragma once
// "Zahlungsdaten ändern": one payment method, a credit card or a German direct debit
// ("Bankeinzug"), with its name (proposed from the card or the bank, or one of the user's own).
// Works on the customer module's temporary payment record: empty for a new method, else the
// method as the service sent it. On OK the record holds the checked entries.
#include <string>

#include "platform/datetime.h"
#include "platform/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The expiry typed as month and year (each read as a decimal number up to its first non-digit,
// empty as 0) lies between the month of now and 10 years on, and names a real month.
bool ExpiryDateValid(const std::string& month, const std::string& year, TDateTime now);

class TFormYAPaymentInfo : public TForm {
  Q_OBJECT
public:
  explicit TFormYAPaymentInfo(QWidget* owner = nullptr);

  QRadioButton* RBPaymentNameProposal;  // "Vorschlag:"
  QLineEdit* EPaymentNameProposal;
  QRadioButton* RBPaymentNameOwn;  // "Anderer:"
  QLineEdit* EPaymentNameOwn;
  QRadioButton* RBCreditCard;  // "Kreditkarte"
  QRadioButton* RBBankeinzug;  // "Bankeinzug"
  QStackedWidget* Notebook1;   // pages "CC" and "BEZ"
  QComboBox* CBCCCardType;
  QLineEdit* ECCCardNumber;
  QLineEdit* ECCNameOnCard;
  QLineEdit* ECCExpMonth;
  QLineEdit* ECCExpYear;
  QLineEdit* EBEZAccountOwner;
  QLineEdit* EBEZAccountNumber;
  QLineEdit* EBEZRoutingNumber;
  QLineEdit* EBEZBankName;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // A method of a kind this dialog cannot edit: it can only be closed.
  bool PaymentTypeUnsupported = false;

  void FormShow();
  void RBPaymentMethodClick();
  void RBPaymentNameClick();
  void UpdatePaymentNameProposal();
  void BtnOKClick();

  std::string ActivePage() const;

private:
  std::string PaymentName() const;
  // The first failed check's message id, 0 when the method's entries are fine.
  int CheckCard() const;
  int CheckDebit() const;
};
