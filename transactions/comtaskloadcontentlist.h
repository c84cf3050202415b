#pragma once
// LOAD_CONTENT_LIST: the items of the category last selected in the content module. On result 0
// that category's items become exactly those of the answer (known ones updated, new ones
// added, missing ones removed); other categories stay as they are.
#include "transactions/comtaskkv.h"

class TComTaskLoadContentList : public TComTaskKv {
public:
  explicit TComTaskLoadContentList(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
