#pragma once
// The base of every server command: builds the request, codes it ("kv-cs", "kv-compress-v2",
// "kv-encrypt-v2" and, by the settings, "base64"), posts it to the current server, undoes the
// codings of the answer and reads "rslt". Network failures walk the server list; when every
// server failed the service-interruption notice is fetched and the user asked whether to try
// again. The outcome is reported once through OnFinished(task id, result, tag).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/httpcom.h"
#include "platform/timer.h"
#include "protocol/csdatastring.h"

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
  // Whether the answer being read came inside the envelope under our session key, i.e. from
  // the holder of the service's key.
  bool AnswerEnveloped = false;

  bool Aborted() const { return aborted_; }

protected:
  // Calls OnFinished once, unless the transaction was cancelled.
  void Report(int resultCode);

private:
  void Send();
  void OnRequestDone(TMemoryStream& body, const std::string& contentType, const std::string& contentEncoding);
  void OnHttpError(int code, int httpStatus, const std::string& reason);
  void HandleError(int code, int httpStatus, const std::string& reason);
  void OnRetryTimer();
  void ApplyServerList(const std::string& list);
  void ArmRetryTimer();
  bool AskForRetry(int code);

  bool aborted_ = false;
  bool reported_ = false;
};

// How long a request of the status id may go without data (ms): the mobile payment (50456) and
// saving the SMS history (50447) wait longer than every other command.
int IdleTimeoutFor(int taskId);

// Removes the program's own HTTP work files ("IP_*.tmp") from its temporary directory.
void DeleteHttpTempFiles();
