#include "transactions/comtaskfactory.h"

#include "foundation/kvexceptions.h"
#include "transactions/comtaskconfirmregistration.h"
#include "transactions/comtasksendsms.h"

namespace {
constexpr int kNoTransaction = 19001;
}

std::unique_ptr<TComTask> CreateComTask(int taskId) {
  switch (taskId) {
    case 50432:
      return std::make_unique<TComTaskConfirmRegistration>(taskId);
    case StatusSendSms:
      return std::make_unique<TComTaskSendSMS>(taskId);
    default:
      // 50436 and 50459 have status texts but no transaction. Nor has 50444 ("Lade
      // Kontostand..."): nothing runs it, and as a send it would send the buffers a second time.
      throw EKvError(kNoTransaction, "");
  }
}
