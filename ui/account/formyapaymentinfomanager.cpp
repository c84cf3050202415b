/*
 * Lists the logged-on profile's payment method names and carries out new, change and delete. Each
 * action runs a numbered account step through RunAccountStep. For new and change,
 * CDSPaymentInfoTemp is first opened empty by TPaymentInfoTemp. Only on success does an action
 * update CDSPaymentInfoNickNames, save the customer and refill the list. A result of -1 gets no
 * message here, and any other non-zero result gets an error.
 */
#include "ui/account/formyapaymentinfomanager.h"

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/messageboxbackend.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formyapaymentinfo.h"

namespace {

constexpr int MsgNoPaymentSelected = 10891;
constexpr int MsgUnknownServerError = 10901;
constexpr int MsgPaymentNameOnServer = 10903;
constexpr int QuestionDeletePayment = 20302;

constexpr int StatusDownloadPayment = 50414;
constexpr int StatusDeletePayment = 50425;
constexpr int StatusNewPayment = 50426;
constexpr int StatusChangePayment = 50427;
// The step result that gets the name-exists message.
constexpr int ResultPaymentNameExists = 32;

// The temporary table, empty and open for one operation, closed when the operation ends
// however it ends.
class TPaymentInfoTemp {
public:
  TPaymentInfoTemp() : table_(DataModuleCust->CDSPaymentInfoTemp) {
    // Closing first lets CreateDataSet start an empty table even when a previous one was left
    // open.
    table_.Close();
    table_.CreateDataSet();
  }
  // Closing in the destructor ends the table on every path out of the caller, including early
  // returns.
  ~TPaymentInfoTemp() { table_.Close(); }
  TPaymentInfoTemp(const TPaymentInfoTemp&) = delete;
  TPaymentInfoTemp& operator=(const TPaymentInfoTemp&) = delete;

private:
  TClientDataSet& table_;
};

// The stored name, kind and card type of a method from the temporary record.
void CopyStoredFields(TClientDataSet& stored) {
  TClientDataSet& temp = DataModuleCust->CDSPaymentInfoTemp;
  for (const char* field : {"NICK_NAME", "PAYMENT_TYPE", "CC_TYPE"})
    stored.FieldByName(field)->SetAsString(temp.FieldByName(field)->AsString());
  // The caller must have put stored into append or edit state.
  stored.Post();
}

}  // namespace

TFormYAPaymentInfoManager::TFormYAPaymentInfoManager(QWidget* owner)
    : TFormYANameList("TFormYAPaymentInfoManager", "Zahlungsdaten", owner) {
  OnShow = [this] { FormShow(); };
}

void TFormYAPaymentInfoManager::FormShow() { FillPaymentList(); }

void TFormYAPaymentInfoManager::FillPaymentList() { FillNames(DataModuleCust->CDSPaymentInfoNickNames); }

bool TFormYAPaymentInfoManager::SendPaymentInfo(int statusId) {
  const int result = RunAccountStep(statusId);
  if (result == ResultPaymentNameExists)
    MsgBox->Error(MsgPaymentNameOnServer);
  else if (result != 0 && result != -1)
    MsgBox->Error(MsgUnknownServerError);
  // Returns true only for 0. A result of 32 gets its own message, -1 gets none and any other value
  // gets the general one.
  return result == 0;
}

void TFormYAPaymentInfoManager::BtnNewClick() {
  // The table is emptied and the name cleared before the dialog is created, so it opens for a new
  // method.
  TPaymentInfoTemp temp;
  DataModuleCust->EditedPaymentNickName.clear();
  TFormYAPaymentInfo dialog(this);
  // Nothing is stored locally unless the dialog ends with OK and the step succeeds.
  if (dialog.ShowModal() != mrOk || !SendPaymentInfo(StatusNewPayment)) return;
  TClientDataSet& stored = DataModuleCust->CDSPaymentInfoNickNames;
  stored.Append();
  CopyStoredFields(stored);
  DataModuleCust->SaveCustomer();
  FillPaymentList();
}

void TFormYAPaymentInfoManager::BtnEditClick() {
  const std::string name = SelectedName();
  if (name.empty()) return MsgBox->Error(MsgNoPaymentSelected);
  TDataModuleCust& cust = *DataModuleCust;
  cust.EditedPaymentNickName = name;
  TPaymentInfoTemp temp;
  // The dialog opens only after the download step returns 0.
  const int download = RunAccountStep(StatusDownloadPayment);
  if (download != 0) {
    if (download != -1) MsgBox->Error(MsgUnknownServerError);
    return;
  }
  TFormYAPaymentInfo dialog(this);
  if (dialog.ShowModal() != mrOk || !SendPaymentInfo(StatusChangePayment)) return;
  // Positions CDSPaymentInfoNickNames on the old name, so the Edit below changes that record.
  cust.LocatePaymentInfoByNickName(name);
  // A method keeps its stored kind and card type unless it was renamed.
  if (cust.CDSPaymentInfoTemp.FieldByName("NICK_NAME")->AsString() != name) {
    cust.CDSPaymentInfoNickNames.Edit();
    CopyStoredFields(cust.CDSPaymentInfoNickNames);
    cust.SaveCustomer();
  }
  FillPaymentList();
}

void TFormYAPaymentInfoManager::BtnDelClick() {
  const std::string name = SelectedName();
  if (name.empty()) return MsgBox->Error(MsgNoPaymentSelected);
  DataModuleCust->DeletedPaymentNickName = name;
  // The loaded question text gets the name in place of each "%s". Any answer but yes ends the
  // delete.
  if (MsgBox->QuestionText(ReplaceAll(LoadStr(QuestionDeletePayment), "%s", name)) != IDYES) return;
  const int result = RunAccountStep(StatusDeletePayment);
  if (result != 0) {
    if (result != -1) MsgBox->Error(MsgUnknownServerError);
    return;
  }
  // The local record is removed only after the service step has succeeded, and it is found by name
  // first.
  DataModuleCust->LocatePaymentInfoByNickName(name);
  DataModuleCust->CDSPaymentInfoNickNames.Delete();
  DataModuleCust->SaveCustomer();
  FillPaymentList();
}
