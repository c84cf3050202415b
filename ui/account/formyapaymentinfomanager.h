#pragma once
// "Zahlungsdaten": the payment methods of the logged-on profile by name, with new, change and
// delete. The profile keeps only names and kinds; a method's card or bank data are fetched into
// the customer module's temporary table for one change and the table is closed again whatever
// happens, so that they never outlive the operation.
#include <string>

#include "ui/account/formyanamelist.h"

class TFormYAPaymentInfoManager : public TFormYANameList {
  Q_OBJECT
public:
  explicit TFormYAPaymentInfoManager(QWidget* owner = nullptr);

  void FillPaymentList();
  void FormShow();
  void BtnNewClick() override;
  void BtnEditClick() override;
  void BtnDelClick() override;

private:
  // The new or changed method sent; false (after its message) when the service did not take it.
  bool SendPaymentInfo(int statusId);
};
