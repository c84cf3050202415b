#pragma once
// LOAD_CONTENT_DATA: the content files the cache lacks, or holds older than the item. Which
// tables are looked through the content module's options say: its items, its top list, and the
// SMS module's content id (asked for whether its file exists or not). Ring tones of the tables
// are never asked for: they are fetched one by one when played. Nothing to ask for: result 9
// and nothing is sent. The answer's files replace those in the cache; the tables stay as they
// are.
#include <set>
#include <string>

#include "transactions/comtaskkv.h"

class TClientDataSet;

class TComTaskLoadContentData : public TComTaskKv {
public:
  explicit TComTaskLoadContentData(int taskId);
  void FillRequest(TCSDataString& request) override;
  void HandleResponse(TCSDataString& answer) override;

  // Adds the ids (decimal) of the table's records whose content file is missing or older than
  // the record's MODIFY_DATE. The items table is looked through whole, whatever its filter.
  static void CollectMissingIds(TClientDataSet& table, std::set<std::string>& ids);
};
