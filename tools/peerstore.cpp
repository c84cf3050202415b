/*
 * Keeps the peer's accounts and a table of command handlers under one recursive lock, and answers
 * decoded requests with them. Handle checks the log-on data, runs the command's handler and puts
 * "rslt" ahead of whatever that handler added. The lock is recursive because handlers receive the
 * store and call its lookups while Handle still holds it. PeerRows and PeerTable turn table
 * parameters into rows keyed by column name and back.
 */
#include "tools/peerstore.h"

#include <algorithm>
#include <cctype>

#include "platform/exception.h"
#include "protocol/csexceptions.h"
#include "protocol/cstable.h"
#include "tools/peercommands.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TPeerStore::TPeerStore() { RegisterPeerCommands(*this); }

void TPeerStore::AddAccount(const TPeerAccount& account) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  accounts_.push_back(account);
}

TPeerAccount* TPeerStore::FindByEmail(const std::string& email) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Addresses are tried on every account before any alias, so an account whose address matches
  // wins over another that lists it as an alias. The returned pointer points into accounts_ and
  // stays valid only until AddAccount grows the vector.
  const std::string key = Lower(email);
  for (auto& a : accounts_)
    if (Lower(a.email) == key) return &a;
  for (auto& a : accounts_)
    for (const auto& alias : a.aliases)
      if (Lower(alias) == key) return &a;
  return nullptr;
}

TPeerAccount* TPeerStore::FindById(int customerId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& a : accounts_)
    if (a.customerId == customerId) return &a;
  return nullptr;
}

void TPeerStore::SetHandler(const std::string& command, THandler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_[command] = std::move(handler);
}

TPeerStore::THandler TPeerStore::Handler(const std::string& command) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = handlers_.find(command);
  return found == handlers_.end() ? THandler{} : found->second;
}

void TPeerStore::SetHandlerWithoutLogOn(const std::string& command, THandler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_[command] = std::move(handler);
  // The mark survives a later SetHandler for the same command, which replaces only the handler.
  withoutLogOn_[command] = true;
}

void TPeerStore::WithLock(const std::function<void(TPeerStore&)>& call) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  call(*this);
}

void TPeerStore::Handle(const TCSDataString& request, TCSDataString& answer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  int result = ResultFailed;
  TCSDataString extra;
  try {
    bool loggedOn = true;
    // A request without "email_address", or for a marked command, counts as logged on. The address
    // is found with case ignored, but the password must match exactly.
    if (request.HasParam("email_address") && !withoutLogOn_.count(request.Name)) {
      const TPeerAccount* account = FindByEmail(request.GetParam("email_address").AsString());
      loggedOn = account && request.HasParam("password") &&
                 account->password == request.GetParam("password").AsString();
    }
    auto handler = handlers_.find(request.Name);
    // Bad log-on gives 11 even for an unknown command; an unknown command that passes keeps the
    // initial ResultFailed.
    if (!loggedOn)
      result = ResultBadLogin;
    else if (handler != handlers_.end())
      result = handler->second(*this, request, extra);
  } catch (const ECSError&) {
    result = ResultFailed;  // a parameter the command needs is missing or malformed
  } catch (const EConvertError&) {
    result = ResultFailed;  // a date or time with a field the calendar lacks
  }
  // Handlers write into extra, so "rslt" comes before their parameters; whatever a handler added
  // before throwing is still sent.
  answer.AddParam(TCSParam("rslt", result));
  for (const auto& p : extra.Params()) answer.AddParam(*p);
}

// A column name that appears twice keeps the value of its later column.
std::vector<TPeerRow> PeerRows(const TCSParam& param) {
  TCSTable table = param.AsTable();
  std::vector<TPeerRow> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    TPeerRow& row = rows.emplace_back();
    for (int c = 0; c < table.ColumnCount(); ++c) row[table.GetColumnName(c)] = table.GetCellAt(r, c).Value;
  }
  return rows;
}

TCSParam PeerTable(const std::string& name, const std::vector<std::string>& columns, const std::vector<TPeerRow>& rows) {
  TCSTable table;
  table.SetColumnCount(static_cast<int>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) table.GetColumnName(static_cast<int>(c)) = columns[c];
  for (const TPeerRow& row : rows) {
    table.AddRow();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      auto cell = row.find(columns[c]);
      // Row keys outside columns are dropped; a column the row lacks leaves its cell as AddRow
      // made it.
      if (cell != row.end()) table.GetCell(static_cast<int>(c)).Value = cell->second;
    }
  }
  TCSParam param(name);
  param.SetTable(table);
  return param;
}
