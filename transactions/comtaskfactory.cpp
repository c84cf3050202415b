#include "transactions/comtaskfactory.h"

#include "foundation/kvexceptions.h"
#include "transactions/comtaskconfirmregistration.h"

namespace {
constexpr int kNoTransaction = 19001;
}

std::unique_ptr<TComTask> CreateComTask(int taskId) {
  switch (taskId) {
    case 50432:
      return std::make_unique<TComTaskConfirmRegistration>(taskId);
    default:
      // 50436 and 50459 have status texts but no transaction.
      throw EKvError(kNoTransaction, "");
  }
}
