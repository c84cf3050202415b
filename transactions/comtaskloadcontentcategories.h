#pragma once
// LOAD_CONTENT_CATEGORIES: the catalogue's categories with their icons, the top list, and
// whether the service offers ring tones at all (when not, a notice's head and body to show).
// On result 0 the category table and the top list are replaced and saved.
#include "transactions/comtaskkv.h"

class TComTaskLoadContentCategories : public TComTaskKv {
public:
  explicit TComTaskLoadContentCategories(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;
};
