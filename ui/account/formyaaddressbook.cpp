/*
 * Edits the logged-on profile's address table through the service. New and change open the address
 * dialog on an appended or located record, then FinishChange runs the account step and either
 * saves and refills the list or reverts. Delete asks first, moves the bill-address mark when
 * needed and removes the local row only after the step succeeded.
 */
#include "ui/account/formyaaddressbook.h"

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "platform/messageboxbackend.h"
#include "transactions/comtask.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formyacustomeraddress.h"

namespace {

constexpr int MsgNoAddressSelected = 10821;
constexpr int MsgAddressNameOnServer = 10902;
constexpr int QuestionDeleteAddress = 20301;

constexpr int StatusDeleteAddress = 50422;
constexpr int StatusNewAddress = 50423;
constexpr int StatusChangeAddress = 50424;
constexpr int ResultAddressNameExists = 31;

TClientDataSet& Addresses() { return DataModuleCust->CDSCustAddr; }

}  // namespace

TFormYAAddressBook::TFormYAAddressBook(QWidget* owner)
    : TFormYANameList("TFormYAAddressBook", "Adressbuch", owner) {
  OnShow = [this] { FormShow(); };
}

void TFormYAAddressBook::FormShow() { FillAddressList(); }

void TFormYAAddressBook::FillAddressList() { FillNames(Addresses()); }

void TFormYAAddressBook::FinishChange(int statusId, bool nameMayExist) {
  // A result of 0 is success. A result of -1 gets no message here; every other code is reported as
  // an error.
  const int result = RunAccountStep(statusId);
  if (result == 0) {
    DataModuleCust->SaveCustomer();
    FillAddressList();
    return;
  }
  // The name clash gets its own message only for a new address. An edit that meets the same code
  // gets the generic unexpected-result text.
  if (result == ResultAddressNameExists && nameMayExist)
    MsgBox->Error(MsgAddressNameOnServer);
  else if (result != -1)
    MsgBox->Error(UnexpectedResultMessage(result));
  DataModuleCust->RevertCustomerChanges();
}

void TFormYAAddressBook::BtnNewClick() {
  TClientDataSet& addresses = Addresses();
  // The cursor is put on the last row before the id is read. The new id is one more than that
  // row's id: a last id of 7 gives 8, and an empty table starts at 1.
  addresses.Last();
  const int lastId = addresses.IsEmpty() ? 0 : addresses.FieldByName("ADDRESS_ID")->AsInteger();
  addresses.Append();
  addresses.FieldByName("ADDRESS_ID")->SetAsInteger(lastId + 1);
  // An empty edited name is what tells the address dialog that the record is new.
  DataModuleCust->EditedAddressNickName.clear();
  TFormYACustomerAddress dialog(this);
  if (dialog.ShowModal() != mrOk) return DataModuleCust->RevertCustomerChanges();
  FinishChange(StatusNewAddress, true);
}

void TFormYAAddressBook::BtnEditClick() {
  const std::string name = SelectedName();
  if (name.empty()) return MsgBox->Error(MsgNoAddressSelected);
  DataModuleCust->EditedAddressNickName = name;
  // The cursor is moved to the named address before Edit, so the dialog shows and writes that
  // record.
  DataModuleCust->LocateAddressByNickName(name);
  Addresses().Edit();
  TFormYACustomerAddress dialog(this);
  if (dialog.ShowModal() != mrOk) return DataModuleCust->RevertCustomerChanges();
  FinishChange(StatusChangeAddress, false);
}

void TFormYAAddressBook::BtnDelClick() {
  const std::string name = SelectedName();
  if (name.empty()) return MsgBox->Error(MsgNoAddressSelected);
  DataModuleCust->DeletedAddressNickName = name;
  // The question text has each "%s" replaced by the address name.
  if (MsgBox->QuestionText(ReplaceAll(LoadStr(QuestionDeleteAddress), "%s", name)) != IDYES) return;

  // The service keeps a bill address as long as the account has one: the mark moves to the
  // first other address, or goes with the last one. The request carries it.
  TClientDataSet& customer = DataModuleCust->CDSCustomer;
  if (customer.FieldByName("BILL_ADDRESS_NICK_NAME")->AsString() == name) {
    std::string next;
    TClientDataSet& addresses = Addresses();
    for (addresses.First(); !addresses.Eof() && next.empty(); addresses.Next())
      if (addresses.FieldByName("NICK_NAME")->AsString() != name) next = addresses.FieldByName("NICK_NAME")->AsString();
    customer.Edit();
    customer.FieldByName("BILL_ADDRESS_NICK_NAME")->SetAsString(next);
    customer.Post();
  }
  const int result = RunAccountStep(StatusDeleteAddress);
  if (result != 0) {
    // The mark moved above stays only with the deletion the service made.
    if (result != -1) MsgBox->Error(UnexpectedResultMessage(result));
    DataModuleCust->RevertCustomerChanges();
    return;
  }
  // The bill-address loop may have moved the cursor, so the address is located again by name
  // before Delete.
  if (Addresses().Locate("NICK_NAME", Variant(name))) Addresses().Delete();
  DataModuleCust->SaveCustomer();
  FillAddressList();
}
