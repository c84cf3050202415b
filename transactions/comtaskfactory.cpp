/*
 * Turns a status id into the transaction object that runs it, handed to the caller as a
 * unique_ptr. Several ids share one class: the class gets the id in every case, the cell-phone
 * confirmation picks its step by it, and the account changes also get a subcode chosen here. An id
 * with no transaction raises EKvError 19001 instead of returning null.
 */
#include "transactions/comtaskfactory.h"

#include "data/datamodulecontent.h"
#include "foundation/kvexceptions.h"
#include "transactions/comtaskchangecustomer.h"
#include "transactions/comtaskconfirmcellphone.h"
#include "transactions/comtaskbuycredits.h"
#include "transactions/comtaskconfirmregistration.h"
#include "transactions/comtaskget0190numbers.h"
#include "transactions/comtaskgetsmscredits.h"
#include "transactions/comtaskgetsmspaymentoptions.h"
#include "transactions/comtaskgetsmsprices.h"
#include "transactions/comtaskgetwelcomecredits.h"
#include "transactions/comtaskloadcreditchanges.h"
#include "transactions/comtaskloadsmshistory.h"
#include "transactions/comtasksavesmshistory.h"
#include "transactions/comtasksendsms.h"
#include "transactions/comtaskdownloadcustomer.h"
#include "transactions/comtaskdownloadpayment.h"
#include "transactions/comtaskgetlatestversion.h"
#include "transactions/comtaskgetreminder.h"
#include "transactions/comtaskloadcontentcategories.h"
#include "transactions/comtaskloadcontentdata.h"
#include "transactions/comtaskloadcontentlist.h"
#include "transactions/comtaskloadcontenttop10.h"
#include "transactions/comtaskloadsmsaddressbook.h"
#include "transactions/comtasksavesmsaddressbook.h"
#include "transactions/comtasksendconfcode.h"
#include "transactions/comtasksendpassword.h"
#include "transactions/comtasksetreminder.h"
#include "transactions/comtasktellafriend.h"
#include "transactions/comtaskuploadcustomer.h"
#include "transactions/comtaskvalidatecity.h"

namespace {
// The error code raised for an id that no case handles.
constexpr int kNoTransaction = 19001;
}

std::unique_ptr<TComTask> CreateComTask(int taskId) {
  switch (taskId) {
    // Each case builds a fresh object that the caller owns from then on.
    case 50432:
      return std::make_unique<TComTaskConfirmRegistration>(taskId);
    case 50411:
      return std::make_unique<TComTaskUploadCustomer>(taskId);
    case 50412:
      return std::make_unique<TComTaskDownloadCustomer>(taskId);
    case 50414:
      return std::make_unique<TComTaskDownloadPayment>(taskId);
    case 50415:
      return std::make_unique<TComTaskValidateCity>(taskId);
    case 50416:
    case 50418:
      return std::make_unique<TComTaskGetLatestVersion>(taskId);
    // The subcode per id: 50421 personal data (1), 50422 delete an address (13), 50423 add one
    // (12), 50424 change one (11), and 50425 to 50427 the same three for a payment method (23, 22,
    // 21).
    case 50421:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 1);
    case 50422:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 13);
    case 50423:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 12);
    case 50424:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 11);
    case 50425:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 23);
    case 50426:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 22);
    case 50427:
      return std::make_unique<TComTaskChangeCustomer>(taskId, 21);
    case 50431:
      return std::make_unique<TComTaskSendPassword>(taskId);
    case 50433:
      return std::make_unique<TComTaskTellAFriend>(taskId);
    case 50434:
      return std::make_unique<TComTaskSendConfCode>(taskId);
    // 50437 asks for the SMS code, and 50438 sends it back.
    case 50437:
    case 50438:
      return std::make_unique<TComTaskConfirmCellPhone>(taskId);
    case 50442:
      return std::make_unique<TComTaskSaveSMSAddressBook>(taskId);
    case 50443:
      return std::make_unique<TComTaskLoadSMSAddressBook>(taskId);
    case 50445:
      return std::make_unique<TComTaskLoadSMSHistory>(taskId);
    case 50447:
      return std::make_unique<TComTaskSaveSMSHistory>(taskId);
    case 50451:
      return std::make_unique<TComTaskGetSMSPrices>(taskId);
    case 50452:
      return std::make_unique<TComTaskGetSMSCredits>(taskId);
    case 50453:
      return std::make_unique<TComTaskGetSMSPaymentOptions>(taskId);
    case 50454:
      return std::make_unique<TComTaskLoadCreditChanges>(taskId);
    // 50456 is the mobile payment; it shares the class but gets a longer idle time from
    // IdleTimeoutFor.
    case 50455:
    case 50456:
      return std::make_unique<TComTaskBuyCredits>(taskId);
    case 50457:
      return std::make_unique<TComTaskGetWelcomeCredits>(taskId);
    case 50458:
      return std::make_unique<TComTaskGet0190Numbers>(taskId);
    case 50461:
      return std::make_unique<TComTaskSetReminder>(taskId);
    case 50462:
      return std::make_unique<TComTaskGetReminder>(taskId);
    // Named status constants from the included headers. Case labels must be distinct, so none may
    // equal a number listed above, or the switch does not compile.
    case StatusSendSms:
      return std::make_unique<TComTaskSendSMS>(taskId);
    case StatusLoadContentCategories:
      return std::make_unique<TComTaskLoadContentCategories>(taskId);
    case StatusLoadContentList:
      return std::make_unique<TComTaskLoadContentList>(taskId);
    case StatusLoadContentData:
      return std::make_unique<TComTaskLoadContentData>(taskId);
    case StatusLoadContentTop10:
      return std::make_unique<TComTaskLoadContentTop10>(taskId);
    default:
      // 50436 and 50459 have status texts but no transaction. Nor has 50444 ("Lade
      // Kontostand..."): nothing runs it, and as a send it would send the buffers a second time.
      throw EKvError(kNoTransaction, "");
  }
}
