#pragma once
// LOAD_CONTENT_TOP10: the top list. On result 0 it replaces the local top list, which is saved.
#include "transactions/comtaskkv.h"

class TComTaskLoadContentTop10 : public TComTaskKv {
public:
  explicit TComTaskLoadContentTop10(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
