#include "data/datamoduleutil.h"

#include "foundation/fileutil.h"
#include "foundation/messagetable.h"
#include "foundation/progresswindow.h"
#include "platform/atomicfile.h"
#include "platform/clientdataset.h"
#include "platform/filterexpression.h"

#include <charconv>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// A decimal integer with an optional sign and nothing else, as the framework's conversion
// reads it; false for anything else, overflow included.
bool ParseDecimal(const std::string& text, int64_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int32_t parsed = 0;
  auto [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last || first == last) return false;
  value = parsed;
  return true;
}

// The newest file of the base name in the directory: the greatest name (byte-wise) among the
// regular files "base.*" that are not empty. The file at path itself is skipped: it is missing
// or empty when this runs, and an empty file would only make the load fail.
bool FindPreviousVersion(const std::string& directory, const std::string& base,
                         const std::string& self, std::string& found) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  const std::string prefix = base + ".";
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0 || name == self) continue;
    struct stat st {};
    if (stat((directory + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
      continue;
    if (!any || name > found) found = name;
    any = true;
  }
  closedir(dir);
  return any;
}

// Finishes the progress window however the copy ends.
struct ProgressRun {
  std::unique_ptr<TProgressWindow> window = CreateProgressWindow();
  ~ProgressRun() { window->Finish(); }
};

}  // namespace

void LookUpFields(TClientDataSet& table, std::initializer_list<std::pair<TField**, const char*>> fields) {
  for (const auto& [field, name] : fields) *field = table.FieldByName(name);
}

void EmptyDataSet(TClientDataSet& table) {
  while (table.RecordCount() >= 1) table.Delete();
}

bool ListContainsText(const std::vector<std::string>& list, const std::string& text) {
  const std::string lowered = LowerCase1252(text);
  for (const auto& entry : list)
    if (LowerCase1252(entry) == lowered) return true;
  return false;
}

int VersionCodeOfFileName(const std::string& fileName) {
  // Parts between the dots; the last one (after the last dot) is the extension.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot = fileName.find('.'); dot != std::string::npos; dot = fileName.find('.', start)) {
    parts.push_back(fileName.substr(start, dot - start));
    start = dot + 1;
  }
  int64_t values[3] = {0, 0, 0};
  for (size_t i = 1; i < parts.size() && i <= 3; ++i) {
    if (!ParseDecimal(parts[i], values[i - 1])) values[i - 1] = 0;
  }
  int64_t code = values[0] * 1000000 + values[1] * 1000 + values[2];
  if (code > INT_MAX) return INT_MAX;
  if (code < INT_MIN) return INT_MIN;
  return static_cast<int>(code);
}

bool TransferFromPreviousVersion(const std::string& path, TClientDataSet& table, int messageId,
                                 int* version) {
  return TransferFromPreviousVersionText(path, table, LoadStr(messageId), version);
}

bool TransferFromPreviousVersionText(const std::string& path, TClientDataSet& table,
                                     const std::string& caption, int* version) {
  if (GetFileSize(path) > 0) return false;
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = fileName.find('.');
  if (dot == std::string::npos) return false;
  std::string found;
  if (!FindPreviousVersion(directory, fileName.substr(0, dot), fileName, found)) return false;
  if (version) *version = VersionCodeOfFileName(found);

  TClientDataSet previous("previous version");
  previous.LoadFromFile(directory + found);
  CopyRecordsByFieldName(previous, table, caption);
  return true;
}

void CopyRecordsByFieldName(TClientDataSet& source, TClientDataSet& target, const std::string& caption) {
  ProgressRun progress;
  progress.window->Start(caption, source.RecordCount());

  std::vector<std::string> targetNames, sourceNames;
  for (int i = 0; i < target.FieldCount(); ++i) targetNames.push_back(target.Fields(i)->FieldName());
  for (int i = 0; i < source.FieldCount(); ++i) sourceNames.push_back(source.Fields(i)->FieldName());
  const bool walkSource = sourceNames.size() <= targetNames.size();
  const auto& walked = walkSource ? sourceNames : targetNames;
  const auto& other = walkSource ? targetNames : sourceNames;
  std::vector<std::string> common;
  for (const auto& name : walked)
    if (ListContainsText(other, name)) common.push_back(name);
  if (common.empty()) return;

  std::vector<std::pair<TField*, TField*>> pairs;  // target, source
  for (const auto& name : common) pairs.emplace_back(target.FieldByName(name), source.FieldByName(name));

  target.EmptyDataSet();
  source.First();
  int copied = 0;
  while (!source.Eof()) {
    target.Append();
    try {
      for (auto [to, from] : pairs) {
        // A null where the new layout requires a value keeps the default of the new record;
        // copying it would make the post fail and stop the start of the program.
        if (from->IsNull() && to->Required()) continue;
        try {
          to->Assign(*from);
        } catch (const Exception&) {
          // This value has no form in the new field's kind: the field keeps its default.
        }
      }
      target.Post();
    } catch (...) {
      target.Cancel();
      throw;
    }
    source.Next();
    ++copied;
    if (copied % 2 == 0) progress.window->SetPosition(copied);
  }
}

std::vector<std::string> LargeTablePaths(const std::string& dataDir) {
  return {dataDir + SmsHistoryFileName, dataDir + AddressBookFileName};
}

int RemoveLeftoverTableSaves(const std::string& dataDir, long long started) {
  // Table files end in "cds" (the reminder list's without a dot before it).
  return RemoveLeftoverTemporaries(dataDir, started, [](const std::string& target) {
    return target.size() > 3 && target.compare(target.size() - 3, 3, "cds") == 0;
  });
}

bool LoadTableFile(TClientDataSet& table, const std::string& path, int* version) {
  if (GetFileSize(path) > 0) {
    table.LoadFromFile(path);
    return false;
  }
  table.CreateDataSet();
  return TransferFromPreviousVersion(path, table, MsgTransferFromPreviousVersion, version);
}

void SaveTableFile(TClientDataSet& table, const std::string& path) {
  table.MergeChangeLog();
  // A save after one new message writes that message, not the whole history again.
  table.SaveChangesToFile(path);
}

void FilterToCustomer(TClientDataSet& table, int customerId) {
  table.SetFilter("CUSTOMER_ID = " + std::to_string(customerId));
  table.SetFiltered(true);
}

void DeleteCustomerRecords(TClientDataSet& table, int customerId) {
  if (!table.Active()) return;
  const TTemporaryFilter customer(table, "CUSTOMER_ID = " + std::to_string(customerId));
  EmptyDataSet(table);
}

TTemporaryFilter::TTemporaryFilter(TClientDataSet& table, const std::string& filter)
    : table_(table), filter_(table.Filter()), filtered_(table.Filtered()), active_(!filter.empty()) {
  if (!active_) return;
  table_.SetFilter(filter);
  table_.SetFiltered(true);
}

TTemporaryFilter::~TTemporaryFilter() {
  if (!active_) return;
  table_.SetFilter(filter_);
  table_.SetFiltered(filtered_);
}
