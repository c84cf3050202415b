#pragma once
// The base of every server command: builds the request, codes it ("kv-cs", "kv-compress-v2",
// "kv-encrypt-v2" and, by the settings, "base64"), posts it to the current server, undoes the
// codings of the answer and reads "rslt". Network failures walk the server list; when every
// server failed the service-interruption notice is fetched and the user asked whether to try
// again. A request that may already have been carried out goes to another server only when its
// command changes nothing on the service (KvCommands::ChangesNothing); otherwise the transaction
// ends with ResultOutcomeUnknown, as it does when an answer came and could not be read (or said
// "done" and then fell short). The outcome is reported once through OnFinished(task id, result,
// tag).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/httpcom.h"
#include "platform/timer.h"
#include "protocol/csdatastring.h"

// The transaction's result when the whole request reached a server and no complete (or no
// readable) answer came back, for a command that must not be carried out twice: whether the
// service carried it out is not known.
constexpr int ResultOutcomeUnknown = 2003;
// The message telling the user so, and where to look.
constexpr int MsgOutcomeUnknown = 10909;
// The message for a result the caller has no message of its own for: the unknown outcome, else
// the unknown error (10901).
int UnexpectedResultMessage(int resultCode);

class TKvCrypt8Bit;

// Undoes the codings an answer body names in its Content-Encoding, last label first: "base64",
// "kv-encrypt-v2" (deciphered under the session key; enveloped is then set), "kv-compress-v2"
// and "kv-cs" (the tag text itself). Gives the tag text; raises ECSError 7003 for a label it
// does not know and the decoders' errors for bytes they cannot read.
std::string UndoAnswerCodings(const std::string& body, const std::string& contentEncoding, const TKvCrypt8Bit& crypt,
                              bool& enveloped);

class TComTask {
public:
  TComTask(int taskId, int retryMode, int flag, int tag);
  virtual ~TComTask();
  TComTask(const TComTask&) = delete;
  TComTask& operator=(const TComTask&) = delete;

  // Builds, codes and sends the request; FillRequest may refuse (result 9, nothing sent).
  virtual void Execute();
  // The user cancelled: nothing further is sent, asked or reported.
  virtual void Abort();
  virtual void FillRequest(TCSDataString& request) = 0;
  // Reads the answer (result "rslt") and reports it.
  virtual void HandleResponse(TCSDataString& answer);

  std::string ServerName;
  bool Done = false;
  std::function<void(int taskId, int resultCode, int tag)> OnFinished;
  int TaskId;
  TTimer RetryTimer;
  bool Refused = false;
  int Tag;
  int RetryMode;  // after every server failed: 0 ask, 1 retry, 2 give up
  THttpCom Http;
  std::string Body;
  bool NoticeMode = false;
  std::string NoticeText;
  std::vector<std::string> Errors;
  std::string CodingLabel;
  // The command's name as the request carries it (empty until Execute).
  std::string CommandName;
  // Whether the answer being read came inside the envelope under our session key, i.e. from
  // the holder of the service's key.
  bool AnswerEnveloped = false;

  bool Aborted() const { return aborted_; }
  // A request of a command that changes something is under way and was handed over whole: a
  // cancel now leaves its outcome unknown.
  bool MayHaveBeenCarriedOut() const;

protected:
  // Calls OnFinished once, unless the transaction was cancelled.
  void Report(int resultCode);

private:
  void Send();
  void OnRequestDone(TMemoryStream& body, const std::string& contentType, const std::string& contentEncoding);
  void OnHttpError(int code, int httpStatus, const std::string& reason);
  // An answer came that cannot be read (said: its "rslt", when that was read).
  void AnswerUnreadable(const std::string& why, std::optional<int> said);
  void HandleError(int code, int httpStatus, const std::string& reason);
  void AddErrorLine(int code, int httpStatus, const std::string& reason);
  // The request may have been carried out by the server that failed.
  bool MayHaveBeenCarriedOut(int code, int httpStatus) const;
  void OnRetryTimer();
  // False, and nothing changed, when the list names no server.
  bool ApplyServerList(const std::string& list);
  void ArmRetryTimer();
  bool AskForRetry(int code);

  bool aborted_ = false;
  bool reported_ = false;
  bool posting_ = false;  // a service request is under way
};

// How long a request of the status id may go without data (ms): the mobile payment (50456) and
// saving the SMS history (50447) wait longer than every other command.
int IdleTimeoutFor(int taskId);

// Removes the program's own HTTP work files ("IP_*.tmp") from its temporary directory.
void DeleteHttpTempFiles();
