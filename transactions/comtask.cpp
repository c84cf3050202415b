#include "transactions/comtask.h"

#include <glob.h>
#include <optional>
#include <unistd.h>

#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionencryption.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/stringutil.h"
#include "foundation/trace.h"
#include "platform/application.h"
#include "platform/messageboxbackend.h"
#include "protocol/csexceptions.h"
#include "protocol/encodingconverter.h"
#include "protocol/huffman8bit.h"
#include "protocol/servernames.h"
#include "transactions/kvcommands.h"
#include "transactions/transactiondialogs.h"
#include "transactions/transactionseams.h"

namespace {

constexpr int kNoticeFetched = 2101;
constexpr int kUndecodable = 2002;
constexpr int kGaveUp = 4;
constexpr int kRefused = 9;
constexpr int kNewServerList = 6;
constexpr int kHttpFailure = 1999;
constexpr int kIdleTimeout = 1002;
constexpr int kUnknownError = 10901;

// Statuses by which a server says that it did not take the request at all: the client's errors
// (a request never acted upon), not implemented, unavailable, version not supported. 500, 502 and
// 504 may come after a handler acted, so they do not count.
bool StatusSaysNotTaken(int status) {
  return (status >= 400 && status <= 499) || status == 501 || status == 503 || status == 505;
}

// Replaces the first "%s" by the value: the texts come from the server, so they are never a
// format of their own.
std::string SubstituteFirst(const std::string& text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + value + text.substr(at + 2);
}

}  // namespace

std::string UndoAnswerCodings(const std::string& body, const std::string& contentEncoding, const TKvCrypt8Bit& crypt,
                              bool& enveloped) {
  enveloped = false;
  const std::vector<std::string> labels = SplitString(contentEncoding, ',', true, 0);
  std::string data = body;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (*it == "base64") {
      std::string decoded;
      EncodingConverter::Base64Decode(data, decoded);
      data.swap(decoded);
    } else if (*it == "kv-encrypt-v2") {
      std::string plain;
      crypt.Decrypt(data, plain);
      data.swap(plain);
      enveloped = true;
    } else if (*it == "kv-compress-v2") {
      data = THuffman8Bit::Decompress(data);
    } else if (*it != "kv-cs") {
      throw ECSError(7003, *it);
    }
  }
  return data;
}

int UnexpectedResultMessage(int resultCode) {
  return resultCode == ResultOutcomeUnknown ? MsgOutcomeUnknown : kUnknownError;
}

int IdleTimeoutFor(int taskId) {
  const TTransactionSeams& seams = TransactionSeams();
  if (taskId == 50456) return seams.payboxIdleTimeout;
  if (taskId == 50447) return seams.historyIdleTimeout;
  return seams.idleTimeout;
}

TComTask::TComTask(int taskId, int retryMode, int /*flag*/, int tag)
    : TaskId(taskId), Tag(tag), RetryMode(retryMode) {
  RetryTimer.SetEnabled(false);
  RetryTimer.SetInterval(TransactionSeams().retryInterval);
  RetryTimer.OnTimer = [this] { OnRetryTimer(); };
  Http.OnDone = [this](TMemoryStream& body, const std::string& type, const std::string& coding) {
    OnRequestDone(body, type, coding);
  };
  Http.OnError = [this](int code, int status, const std::string& reason) { OnHttpError(code, status, reason); };
}

TComTask::~TComTask() {
  RetryTimer.SetEnabled(false);
  Http.SetAborted();
}

void TComTask::Report(int resultCode) {
  if (aborted_ || reported_) return;
  reported_ = true;
  if (OnFinished) OnFinished(TaskId, resultCode, Tag);
}

void TComTask::Execute() {
  TCSDataString request;
  request.Type = "RQST";
  Refused = false;
  FillRequest(request);
  CommandName = request.Name;
  request.AddParam(TCSParam("my_version", std::string_view(LoadStr(50001))));
  if (Refused) {
    Done = true;
    Report(kRefused);
    return;
  }
  request.Encode();
  CodingLabel = "kv-cs";
  std::string data = THuffman8Bit::Compress(request.CodedText);
  CodingLabel += ", kv-compress-v2";
  std::string sealed;
  DataCollectionEncryption->KvCrypt.Encrypt(data, sealed);
  CodingLabel += ", kv-encrypt-v2";
  if (AppParam->bEncodeBase64) {
    EncodingConverter::Base64Encode(sealed, Body);
    CodingLabel += ", base64";
  } else {
    Body = sealed;
  }
  Errors.clear();
  Send();
}

void TComTask::Abort() {
  aborted_ = true;
  RetryTimer.SetEnabled(false);
  Http.SetAborted();
}

void TComTask::Send() {
  if (aborted_) return;
  Done = false;
  const int idle = IdleTimeoutFor(TaskId);
  const int connect = TransactionSeams().connectTimeout;
  if (NoticeMode) {
    const std::string& url = TransactionSeams().noticeUrl;
    Http.Request(url.empty() ? LoadStr(50304) : url, AppParam->ProxyInfo, false, idle, connect);
    return;
  }
  if (ServerName.empty()) ServerName = AppParam->ServerNames.GetCurrent();
  const std::string url = "http://" + ServerName + ":" + std::to_string(AppParam->iHttpPort) + LoadStr(50301);
  posting_ = true;
  Http.Post(url, Body, "text/plain", CodingLabel, AppParam->ProxyInfo, connect, idle);
}

void TComTask::OnRequestDone(TMemoryStream& bodyStream, const std::string&, const std::string& contentEncoding) {
  posting_ = false;
  if (aborted_) return;
  const std::string body = StreamToString(bodyStream);
  if (NoticeMode) {
    NoticeText = body;
    HandleError(kNoticeFetched, 0, {});
    Done = true;
    return;
  }
  // Everything from here on happens after the server has acted on the request: whatever goes
  // wrong is reported as an undecodable answer, never sent again to another server.
  std::optional<int> said;  // the answer's "rslt", once read
  try {
    bool enveloped = false;
    const std::string data = UndoAnswerCodings(body, contentEncoding, DataCollectionEncryption->KvCrypt, enveloped);
    TCSDataString answer;
    answer.DecodeFrom(data);
    AnswerEnveloped = enveloped;

    const int result = answer.GetParam("rslt").AsInteger();
    said = result;
    if (result == kNewServerList) {
      // Only the holder of the service's key answers under our session key; a list from an
      // answer without the envelope could redirect every later request.
      if (!enveloped) throw ECSError(7003, "server list without envelope");
      const std::string list = answer.GetParam("server_list").AsString();
      if (!ApplyServerList(list)) {
        // No server in it: the list stays, and the request (which this server did not take)
        // goes on to the next server.
        Trace("empty server list in the answer of " + std::to_string(TaskId) + " ignored");
        HandleError(kNewServerList, 0, {});
      }
      Done = true;
      return;
    }
    // The server that answered is preferred from now on (a server sending a new list is not:
    // the list decides).
    AppParam->ServerNames.SetCurrent(ServerName);
    AppParam->SaveKeepingAnswer();
    HandleResponse(answer);
    DeleteHttpTempFiles();
  } catch (const std::exception& e) {
    AnswerUnreadable(e.what(), said);
    return;
  }
  Done = true;
}

void TComTask::AnswerUnreadable(const std::string& why, std::optional<int> said) {
  Trace("answer of " + std::to_string(TaskId) + " not readable: " + why);
  Done = true;
  // A change whose answer cannot be read, or that says it was carried out and then falls short,
  // may have been carried out: its outcome is not known.
  const bool mayBeDone = !said || *said == 0;
  Report(mayBeDone && !KvCommands::ChangesNothing(CommandName) ? ResultOutcomeUnknown : kUndecodable);
}

void TComTask::HandleResponse(TCSDataString& answer) {
  const int result = answer.GetParam("rslt").AsInteger();
  Report(result);
  Done = true;
}

void TComTask::OnHttpError(int code, int httpStatus, const std::string& reason) {
  posting_ = false;
  if (aborted_) return;
  // An answer too long to keep came from a server that took the request: it counts as an answer
  // that cannot be read.
  if (code == kAnswerTooLong && !NoticeMode) {
    AnswerUnreadable("longer than " + std::to_string(kMaxAnswerSize) + " bytes", std::nullopt);
    return;
  }
  if (MayHaveBeenCarriedOut(code, httpStatus) && !KvCommands::ChangesNothing(CommandName)) {
    // Sent again, a send would go out and be paid twice; the user learns that the outcome is
    // not known and where to look.
    AddErrorLine(code, httpStatus, reason);
    Trace("outcome of " + CommandName + " unknown: " + Errors.back());
    DeleteHttpTempFiles();
    Done = true;
    Report(ResultOutcomeUnknown);
    return;
  }
  HandleError(code, httpStatus, reason);
  Done = true;
}

bool TComTask::MayHaveBeenCarriedOut() const {
  return posting_ && Http.RequestSent() && !KvCommands::ChangesNothing(CommandName);
}

bool TComTask::MayHaveBeenCarriedOut(int code, int httpStatus) const {
  if (NoticeMode || !Http.RequestSent()) return false;
  if (code == kIdleTimeout) return true;
  return !(code == kHttpFailure && StatusSaysNotTaken(httpStatus));
}

void TComTask::AddErrorLine(int code, int httpStatus, const std::string& reason) {
  if (ServerName.empty()) return;
  std::string line = "Server: " + ServerName + " - Fehlercode: " + std::to_string(code);
  if (code == kHttpFailure) line += " (" + std::to_string(httpStatus) + "/" + reason + ")";
  Errors.push_back(line);
}

void TComTask::HandleError(int code, int httpStatus, const std::string& reason) {
  if (aborted_) return;
  AddErrorLine(code, httpStatus, reason);
  ServerName = AppParam->ServerNames.GetNext();
  if (!ServerName.empty()) {
    ArmRetryTimer();
    Done = true;
    return;
  }
  if (!NoticeMode && RetryMode == 0) {
    NoticeMode = true;
    ArmRetryTimer();
    Done = true;
    return;
  }
  const bool retry = RetryMode == 1 || (RetryMode == 0 && AskForRetry(code));
  if (aborted_) return;  // cancelled while the question was open
  if (retry) {
    Errors.clear();
    ArmRetryTimer();
  } else {
    DeleteHttpTempFiles();
    Report(kGaveUp);
  }
  NoticeMode = false;
}

bool TComTask::AskForRetry(int code) {
  const std::string errorText = JoinStrings(Errors, "\n");
  if (code == kNoticeFetched) {
    const std::string text = SubstituteFirst(SubstituteFirst(LoadStr(50305), errorText), NoticeText);
    return MsgBox && MsgBox->QuestionText(text) == IDYES;
  }
  const auto& dialog = TransactionDialogs().ConnectionError;
  // Whatever goes wrong in the dialog is reported there and counts as giving up: the transaction
  // still reports, and the communication screen closes.
  bool retry = false;
  if (dialog) SafeDispatch([&] { retry = dialog(errorText) == 1; });
  return retry;
}

void TComTask::OnRetryTimer() {
  if (!Done) return;  // the HTTP callback has not returned yet: look again in a moment
  RetryTimer.SetEnabled(false);
  Send();
}

bool TComTask::ApplyServerList(const std::string& list) {
  TServerNames names;
  names.SetList(list, false);
  if (names.Names().empty()) return false;
  AppParam->ServerNames.SetList(list, true);
  AppParam->SaveKeepingAnswer();
  ServerName = AppParam->ServerNames.GetCurrent();
  ArmRetryTimer();
  return true;
}

void TComTask::ArmRetryTimer() {
  if (aborted_) return;
  RetryTimer.SetInterval(TransactionSeams().retryInterval);
  RetryTimer.SetEnabled(true);
}

void DeleteHttpTempFiles() {
  if (!DataCollection || DataCollection->TempDir.empty()) return;
  const std::string pattern = DataCollection->TempDir + "/IP_*.tmp";
  glob_t found{};
  if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0)
    for (std::size_t i = 0; i < found.gl_pathc; ++i) ::unlink(found.gl_pathv[i]);
  globfree(&found);
}
