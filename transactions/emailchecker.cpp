#include "transactions/emailchecker.h"

#include <chrono>

#include "data/datamoduleemail.h"
#include "foundation/messagetable.h"
#include "foundation/trace.h"
#include "net/pop3failure.h"
#include "net/pop3server.h"
#include "platform/winsock.h"
#include "platform/datetime.h"

namespace {

// "Empfangene E-Mails": the folder new mails go to.
constexpr int MsgReceivedEMails = 52006;
// The longest a step compares the lines of stored mails before the loop gets its turn.
constexpr std::chrono::milliseconds CompareSlice{4};
bool IsDecimal(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool ParseUidlLine(const std::string& line, int& number, std::string& uniqueId) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos || !IsDecimal(line.substr(0, blank)) || blank + 1 == line.size()) return false;
  number = std::stoi(line.substr(0, blank));
  uniqueId = line.substr(blank + 1);
  return true;
}

void ScanHeaderLine(const std::string& line, std::string& from, std::string& subject) {
  if (line.compare(0, 6, "From: ") == 0) from = line.substr(6);
  else if (line.compare(0, 9, "Subject: ") == 0) subject = line.substr(9);
}

TEMailCheckerSeams& EMailCheckerSeams() {
  static TEMailCheckerSeams seams;
  return seams;
}

void ResetEMailCheckerSeams() { EMailCheckerSeams() = TEMailCheckerSeams{}; }

std::string Pop3Port(const std::string& typed) {
  if (!typed.empty()) return typed;
  return EMailCheckerSeams().port.empty() ? "pop3" : EMailCheckerSeams().port;
}

bool SetUpPop3Session(TCustomPop3Cli& pop3, const std::string& server, const std::string& user,
                      const std::string& password) {
  std::string host, port;
  if (!SplitPop3Server(server, host, port)) return false;
  pop3.Host = host;
  pop3.Port = Pop3Port(port);
  pop3.UserName = user;
  pop3.PassWord = password;
  pop3.IdleTimeout = EMailCheckerSeams().sessionTimeout;
  return true;
}

TEMailChecker::TEMailChecker(TDataModuleEMail* data)
    : data_(data ? data : DataModuleEMail), pop3_(std::make_unique<TPop3Cli>()) {
  pop3_->OnRequestDone = [this](TCustomPop3Cli*, TPop3Request, std::uint16_t error) { RequestDone(error); };
  pop3_->OnResponse = [this](TCustomPop3Cli*, const std::string& line) { ResponseLine(line); };
  pop3_->OnDisplay = [](TCustomPop3Cli*, const std::string& line) { Trace("POP3 " + line); };
  step_.OnStep = [this] { Step(); };
}

TEMailChecker::~TEMailChecker() {
  step_.Disarm();
  pop3_->OnRequestDone = nullptr;
  pop3_->OnResponse = nullptr;
}

void TEMailChecker::Check() {
  newMail_ = false;
  profile_ = data_->ProfileChoices;
  data_->CDSEMailAccounts.First();
  state_ = stStart;
  Arm();
}

void TEMailChecker::Arm() { step_.Arm(); }

void TEMailChecker::Step() {
  if (state_ != stIdle && ProfileLeft()) return Abandon();
  switch (state_) {
    case stStart: StartAccount(); break;
    case stOpen: OpenMailbox(); break;
    case stList: ListMailbox(); break;
    case stCompare: CompareNextLine(); break;
    case stClose: Start(&TCustomPop3Cli::Quit); break;
    default: break;
  }
}

void TEMailChecker::StartAccount() {
  TClientDataSet& accounts = data_->CDSEMailAccounts;
  if (accounts.IsEmpty()) {
    NextAccount();
    return;
  }
  if (!accounts.FieldByName("ACTIVE")->AsBoolean()) {
    NextAccount();
    return;
  }
  if (pop3_->Connected()) {
    // A connection left open by an earlier failure is closed first.
    Start(&TCustomPop3Cli::Quit);
    return;
  }
  state_ = stOpen;
  Arm();
}

void TEMailChecker::OpenMailbox() {
  TClientDataSet& accounts = data_->CDSEMailAccounts;
  if (!SetUpPop3Session(*pop3_, accounts.FieldByName("POP3")->AsString(), accounts.FieldByName("USER_ID")->AsString(),
                        accounts.FieldByName("PASSWORD")->AsString())) {
    // Never looked up as a host name: the account says what is wrong with it.
    SetLastPop3Msg(Pop3ServerSyntaxText());
    NextAccount();
    return;
  }
  Start(&TCustomPop3Cli::Open);
}

void TEMailChecker::ListMailbox() {
  lines_.clear();
  pop3_->MsgNum = 0;
  Start(&TCustomPop3Cli::Uidl);
}

void TEMailChecker::CompareNextLine() {
  TClientDataSet& mails = data_->CDSIncomingMail;
  // The lines of mails already stored are compared several to a step, for a few milliseconds at
  // most: a loop turn per line would make a later check of a large mailbox wait on the turns.
  const auto sliceEnd = std::chrono::steady_clock::now() + CompareSlice;
  for (;;) {
    if (index_ >= lines_.size()) {
      CountNewMails();
      state_ = stClose;
      Arm();
      return;
    }
    int number = 0;
    std::string id;
    const bool parsed = ParseUidlLine(lines_[index_++], number, id);
    // Compared in the form the table keeps: an id longer than the field is stored cut.
    const std::string uniqueId = parsed ? TDataModuleEMail::StoredUniqueId(id) : std::string();
    if (!parsed || mails.Locate("MAIL_UNIQUE_ID", Variant(uniqueId), loCaseInsensitive)) {
      if (std::chrono::steady_clock::now() < sliceEnd) continue;
      Arm();
      return;
    }
    ++newCount_;
    // The record is written once its headers are in: a check that ends before (a failure, another
    // profile logged on) leaves nothing behind, and the next check fetches the mail again.
    pendingId_ = uniqueId;
    from_.clear();
    subject_.clear();
    header_.clear();
    size_ = 0;
    pop3_->MsgNum = number;
    Start(&TCustomPop3Cli::Top);
    return;
  }
}

void TEMailChecker::NextAccount() {
  TClientDataSet& accounts = data_->CDSEMailAccounts;
  if (!accounts.IsEmpty()) accounts.Next();
  if (!accounts.IsEmpty() && !accounts.Eof()) {
    state_ = stStart;
    Arm();
    return;
  }
  state_ = stIdle;
  data_->SaveEMailData();
  if (OnCheckDone) {
    // The owner may free the engine in its handler.
    const TCheckDone onCheckDone = OnCheckDone;
    onCheckDone(this, newMail_);
  }
}

void TEMailChecker::Start(void (TCustomPop3Cli::*command)()) {
  try {
    ((*pop3_).*command)();
  } catch (const std::exception& e) {
    Trace(std::string("POP3 ") + e.what());
    SetLastPop3Msg(Pop3FailureLine(DescribePop3Failure(*pop3_, WSAENOTCONN)));
    if (state_ == stCompare) DropUnfetchedMail();
    NextAccount();
  }
}

void TEMailChecker::SetLastPop3Msg(const std::string& text) {
  TClientDataSet& accounts = data_->CDSEMailAccounts;
  // Posting the account makes its mails (the detail) look at all their rows again: a value that
  // stays as it is (after every header fetch) is not written.
  TField* last = accounts.FieldByName("LAST_POP3_MSG");
  if (!last->IsNull() && last->AsString() == text) return;
  accounts.Edit();
  accounts.FieldByName("LAST_POP3_MSG")->SetAsString(text);
  accounts.Post();
}

void TEMailChecker::DropUnfetchedMail() {
  // Its id is not kept, so that the next check fetches the mail again; the mails completed
  // before it are counted and signalled.
  if (!pendingId_.empty()) --newCount_;
  pendingId_.clear();
  CountNewMails();
}

bool TEMailChecker::ProfileLeft() const { return data_->ProfileChoices != profile_; }

void TEMailChecker::Abandon() {
  // The tables show another profile's accounts now (or the same profile's afresh, its cursor on
  // the first account): nothing more of this check may land in them. The mails completed before
  // stay with the profile whose accounts they came from.
  Trace("mail check ended: another profile was logged on");
  state_ = stIdle;
  pendingId_.clear();
  newCount_ = 0;
  pop3_->Abort();
  data_->SaveEMailData();
  if (OnCheckDone) {
    const TCheckDone onCheckDone = OnCheckDone;
    onCheckDone(this, false);
  }
}

void TEMailChecker::CountNewMails() {
  if (newCount_ <= 0) return;
  TClientDataSet& accounts = data_->CDSEMailAccounts;
  newMail_ = true;
  accounts.Edit();
  accounts.FieldByName("NEW_EMAILS")->SetAsInteger(accounts.FieldByName("NEW_EMAILS")->AsInteger() + newCount_);
  accounts.Post();
  newCount_ = 0;
}

void TEMailChecker::StoreCurrentMail(const std::string& from, const std::string& subject, const std::string& header) {
  if (pendingId_.empty()) return;
  TClientDataSet& mails = data_->CDSIncomingMail;
  mails.Append();
  mails.FieldByName("MAIL_UNIQUE_ID")->SetAsString(pendingId_);
  mails.FieldByName("RECEIVED_DATE")->SetAsDateTime(Now());
  mails.FieldByName("IS_NEW")->SetAsBoolean(true);
  mails.FieldByName("TREE")->SetAsString(LoadStr(MsgReceivedEMails) + ";");
  mails.FieldByName("SHOW")->SetAsBoolean(true);
  mails.FieldByName("DELETE_FROM_SERVER")->SetAsBoolean(false);
  mails.FieldByName("FROM")->SetAsString(from);
  mails.FieldByName("SUBJECT")->SetAsString(subject);
  mails.FieldByName("HEADER")->SetAsString(header);
  mails.FieldByName("SIZE")->SetAsInteger(size_);
  mails.Post();
}

void TEMailChecker::RequestDone(int error) {
  if (state_ == stIdle) return;
  if (ProfileLeft()) return Abandon();
  if (error != 0) {
    Trace("POP3 " + pop3_->ErrorMessage());
    SetLastPop3Msg(Pop3FailureLine(DescribePop3Failure(*pop3_, error)));
    if (state_ == stCompare) DropUnfetchedMail();
    // The rest of this account is dropped; a connection still open is closed by the next one.
    NextAccount();
    return;
  }
  SetLastPop3Msg("");
  switch (state_) {
    case stStart:
      state_ = stOpen;
      break;
    case stOpen:
      state_ = stList;
      break;
    case stList:
      state_ = stCompare;
      index_ = 0;
      newCount_ = 0;
      break;
    case stCompare:
      StoreCurrentMail(from_, subject_, header_);
      pendingId_.clear();  // complete: never dropped by a later failure
      break;
    case stClose:
      NextAccount();
      return;
    default:
      return;
  }
  Arm();
}

void TEMailChecker::ResponseLine(const std::string& line) {
  if (state_ == stList) {
    lines_.push_back(line);
  } else if (state_ == stCompare) {
    header_ += line + "\r\n";
    ScanHeaderLine(line, from_, subject_);
  }
}
