/*
 * Checks that the factory maps each status id in kRows to a task of the listed dynamic type with
 * the expected fields. Some tasks are made under more than one id. The purchase comes from 50455
 * and 50456, the cell phone confirmation from 50437 and 50438, and the latest-version task from
 * 50416 and 50418. The customer change comes from seven ids that differ only in SubCode.
 */
#include "transactions/comtaskfactory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "transactions/comtaskbuycredits.h"
#include "transactions/comtaskchangecustomer.h"
#include "transactions/comtaskconfirmcellphone.h"
#include "transactions/comtaskconfirmregistration.h"
#include "transactions/comtaskdownloadcustomer.h"
#include "transactions/comtaskdownloadpayment.h"
#include "transactions/comtaskget0190numbers.h"
#include "transactions/comtaskgetlatestversion.h"
#include "transactions/comtaskgetreminder.h"
#include "transactions/comtaskgetsmscredits.h"
#include "transactions/comtaskgetsmspaymentoptions.h"
#include "transactions/comtaskgetsmsprices.h"
#include "transactions/comtaskgetwelcomecredits.h"
#include "transactions/comtaskloadcontentcategories.h"
#include "transactions/comtaskloadcontentdata.h"
#include "transactions/comtaskloadcontentlist.h"
#include "transactions/comtaskloadcontenttop10.h"
#include "transactions/comtaskloadcreditchanges.h"
#include "transactions/comtaskloadsmsaddressbook.h"
#include "transactions/comtaskloadsmshistory.h"
#include "transactions/comtasksavesmsaddressbook.h"
#include "transactions/comtasksavesmshistory.h"
#include "transactions/comtasksendconfcode.h"
#include "transactions/comtasksendpassword.h"
#include "transactions/comtasksendsms.h"
#include "transactions/comtasksetreminder.h"
#include "transactions/comtasktellafriend.h"
#include "transactions/comtaskuploadcustomer.h"
#include "transactions/comtaskvalidatecity.h"

namespace {

// One expected factory result: the status id, the dynamic type and, for the customer-change task
// only, the SubCode; the other rows leave it at 0 and it is not checked for them.
struct Row {
  int id;
  // Refers to the type_info that typeid yields, which lives for the whole program.
  const std::type_info& type;
  int subCode = 0;  // of the customer changes
};

// The customer-change sub codes are 1, then 13 down to 11 as the address ids rise, and 23 down to
// 21 as the payment ids rise.
const Row kRows[] = {
    {50411, typeid(TComTaskUploadCustomer)},
    {50412, typeid(TComTaskDownloadCustomer)},
    {50414, typeid(TComTaskDownloadPayment)},
    {50415, typeid(TComTaskValidateCity)},
    {50416, typeid(TComTaskGetLatestVersion)},
    {50418, typeid(TComTaskGetLatestVersion)},
    {50421, typeid(TComTaskChangeCustomer), 1},
    {50422, typeid(TComTaskChangeCustomer), 13},
    {50423, typeid(TComTaskChangeCustomer), 12},
    {50424, typeid(TComTaskChangeCustomer), 11},
    {50425, typeid(TComTaskChangeCustomer), 23},
    {50426, typeid(TComTaskChangeCustomer), 22},
    {50427, typeid(TComTaskChangeCustomer), 21},
    {50431, typeid(TComTaskSendPassword)},
    {50432, typeid(TComTaskConfirmRegistration)},
    {50433, typeid(TComTaskTellAFriend)},
    {50434, typeid(TComTaskSendConfCode)},
    {50437, typeid(TComTaskConfirmCellPhone)},
    {50438, typeid(TComTaskConfirmCellPhone)},
    {50441, typeid(TComTaskSendSMS)},
    {50442, typeid(TComTaskSaveSMSAddressBook)},
    {50443, typeid(TComTaskLoadSMSAddressBook)},
    {50445, typeid(TComTaskLoadSMSHistory)},
    {50447, typeid(TComTaskSaveSMSHistory)},
    {50451, typeid(TComTaskGetSMSPrices)},
    {50452, typeid(TComTaskGetSMSCredits)},
    {50453, typeid(TComTaskGetSMSPaymentOptions)},
    {50454, typeid(TComTaskLoadCreditChanges)},
    {50455, typeid(TComTaskBuyCredits)},
    {50456, typeid(TComTaskBuyCredits)},
    {50457, typeid(TComTaskGetWelcomeCredits)},
    {50458, typeid(TComTaskGet0190Numbers)},
    {50461, typeid(TComTaskSetReminder)},
    {50462, typeid(TComTaskGetReminder)},
    {50470, typeid(TComTaskLoadContentCategories)},
    {50471, typeid(TComTaskLoadContentList)},
    {50472, typeid(TComTaskLoadContentData)},
    {50474, typeid(TComTaskLoadContentTop10)},
};

}  // namespace

TEST(ComTaskFactory, EveryStatusIdMakesTheCommandOfItsRow) {
  for (const Row& row : kRows) {
    const std::unique_ptr<TComTask> task = CreateComTask(row.id);
    ASSERT_NE(task, nullptr) << row.id;
    // Bound to a reference so that typeid reports the dynamic type of the made task, not the
    // static type of the pointer.
    const TComTask& made = *task;
    EXPECT_EQ(typeid(made), row.type) << row.id;
    // TaskId carries the id the task was made from, and RetryMode 0 and Tag -1 are expected for
    // every row.
    EXPECT_EQ(task->TaskId, row.id);
    EXPECT_EQ(task->RetryMode, 0) << row.id;
    EXPECT_EQ(task->Tag, -1) << row.id;
    // Only customer-change tasks have SubCode, so the cast picks them out; for the others it
    // yields null and the check is skipped.
    if (const auto* change = dynamic_cast<const TComTaskChangeCustomer*>(task.get()))
      EXPECT_EQ(change->SubCode, row.subCode) << row.id;
  }
}
