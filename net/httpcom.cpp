/*
 * Runs one HTTP request at a time over THttpCli, watched by timers. Request resets the per-request
 * state, arms the connect timer and starts the client. The client's callbacks then move the watch
 * to the idle timer on connect, restart it on each body piece, and stop both timers at the end.
 * Body pieces collect in fixed blocks that are joined into one stream only on success.
 * ClientRequestDone, FailurePath or a start exception sets the outcome, and NotifyTimerTimer
 * delivers it later.
 */
#include "net/httpcom.h"

#include <algorithm>

namespace {

constexpr std::size_t kBodyBlock = 1 << 20;

}  // namespace

THttpCom::THttpCom() : client_(std::make_unique<THttpCli>()) {
  notifyTimer_.SetInterval(100);
  // The client reads the POST body straight from sndStream_, so Post fills it and rewinds it
  // before Request starts the client.
  client_->SendStream = &sndStream_;
  client_->MaxBodySize = kMaxAnswerSize;
  client_->OnSessionConnected = [this](THttpCli*) { ClientSessionConnected(); };
  client_->OnDocData = [this](THttpCli*, const void* data, int length) { ClientDocData(data, length); };
  client_->OnSendData = [this](THttpCli*, const void*, int length) { ClientSendData(length); };
  client_->OnRequestDone = [this](THttpCli*, THttpRequest, int error) { ClientRequestDone(error); };
  connectTimer_.OnTimer = [this] { ConnectTimerTimer(); };
  idleTimer_.OnTimer = [this] { IdleTimerTimer(); };
  notifyTimer_.OnTimer = [this] { NotifyTimerTimer(); };
}

THttpCom::~THttpCom() = default;

void THttpCom::Post(const std::string& url, const std::string& body, const std::string& contentType,
                    const std::string& codingLabel, const TProxyInfo& proxy, int connectTimeout, int idleTimeout) {
  sndStream_.Clear();
  if (!body.empty()) sndStream_.Write(body.data(), static_cast<std::int64_t>(body.size()));
  sndStream_.SetPosition(0);
  client_->PostContentType = contentType;
  client_->PostContentEncoding = codingLabel;
  Request(url, proxy, true, idleTimeout, connectTimeout);
}

void THttpCom::Request(const std::string& url, const TProxyInfo& proxy, bool post, int idleTimeout,
                       int connectTimeout) {
  client_->URL = url;
  client_->ModifiedSince = 0;
  if (proxy.Enabled != 0) {
    client_->Proxy = proxy.Host;
    client_->ProxyPort = std::to_string(proxy.Port);
    client_->ProxyUsername = proxy.User;
    client_->ProxyPassword = proxy.Password;
  } else {
    client_->Proxy.clear();
    client_->ProxyPort = "0";
  }
  ClearBody();
  notifyTimer_.SetEnabled(false);
  connectTimer_.SetInterval(connectTimeout);
  idleTimer_.SetInterval(idleTimeout);
  connected_ = false;
  requestSent_ = false;
  bytesHanded_ = 0;
  connectTimer_.SetEnabled(true);
  aborted_ = false;
  ready_ = false;
  // 1999 stays the code unless a timer or a refused body replaces it.
  errorCode_ = 1999;
  httpStatus_ = 0;
  reason_.clear();
  try {
    // A throw while starting is queued for the notify timer like any failed request, with status 0
    // and the exception's text.
    if (post) client_->PostASync();
    else client_->GetASync();
  } catch (const std::exception& e) {
    StopWatchTimers();
    resultKind_ = 1;
    httpStatus_ = 0;
    reason_ = e.what();
    notifyTimer_.SetEnabled(true);
    ready_ = true;
  }
}

void THttpCom::SetAborted() { aborted_ = true; }

void THttpCom::StopWatchTimers() {
  connectTimer_.SetEnabled(false);
  idleTimer_.SetEnabled(false);
}

void THttpCom::ClientSessionConnected() {
  connectTimer_.SetEnabled(false);
  connected_ = true;
  idleTimer_.SetEnabled(true);
}

void THttpCom::ClientDocData(const void* data, int length) {
  // Turning the timer off and on again starts its interval anew, so the idle time-out counts from
  // the last piece received.
  idleTimer_.SetEnabled(false);
  idleTimer_.SetEnabled(true);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t left = length > 0 ? static_cast<std::size_t>(length) : 0;
  while (left > 0) {
    // A new block opens when there is none or the last one is full. With 1 MiB blocks, a 2.5 MiB
    // answer ends in three blocks, the last one half full.
    if (rcvBlocks_.empty() || rcvBlocks_.back().size() == rcvBlocks_.back().capacity()) {
      rcvBlocks_.emplace_back().reserve(kBodyBlock);
    }
    std::vector<std::uint8_t>& block = rcvBlocks_.back();
    const std::size_t count = std::min(left, block.capacity() - block.size());
    block.insert(block.end(), bytes, bytes + count);
    bytes += count;
    left -= count;
  }
}

void THttpCom::ClearBody() {
  rcvBlocks_.clear();
  rcvStream_.Clear();
}

void THttpCom::JoinBody() {
  std::int64_t size = 0;
  for (const auto& block : rcvBlocks_) size += static_cast<std::int64_t>(block.size());
  rcvStream_.Clear();
  rcvStream_.SetSize(size);
  for (auto& block : rcvBlocks_) {
    rcvStream_.Write(block.data(), static_cast<std::int64_t>(block.size()));
    std::vector<std::uint8_t>().swap(block);  // the body is not held twice over
  }
  rcvBlocks_.clear();
}

void THttpCom::ClientSendData(int length) {
  // Counted as the client hands each piece over, before it is written: a failure while the last
  // piece is under way may already have delivered it.
  bytesHanded_ += length;
  // A 10-byte body handed over as 8 bytes and then 2 sets the flag on the second call, when 10
  // reaches the stream size.
  if (bytesHanded_ >= sndStream_.Size()) requestSent_ = true;
}

void THttpCom::ClientRequestDone(int error) {
  StopWatchTimers();
  // The refusal is handled before the aborted_ return, so the collected blocks are freed even when
  // the report is silenced.
  if (client_->BodyRefused()) {
    // The client ended the request as aborted for an answer past kMaxAnswerSize: what came of it
    // is freed, and the failure path reports the code.
    errorCode_ = kAnswerTooLong;
    ClearBody();
  }
  if (aborted_) return;
  // Only status 200 with no client error counts as success; every other ending goes to
  // FailurePath.
  if (client_->StatusCode() == 200 && error == 0) {
    resultKind_ = 0;
    JoinBody();
    notifyTimer_.SetEnabled(true);
    ready_ = true;
  } else {
    FailurePath();
  }
}

void THttpCom::FailurePath() {
  StopWatchTimers();
  resultKind_ = 1;
  httpStatus_ = client_->StatusCode();
  reason_ = client_->ReasonPhrase();
  notifyTimer_.SetEnabled(true);
  ready_ = true;
}

// The timer handlers only record the code and abort the client. The client then ends the request,
// and ClientRequestDone reports it through FailurePath with errorCode_ still 1001 or 1002.
void THttpCom::ConnectTimerTimer() {
  connectTimer_.SetEnabled(false);
  errorCode_ = 1001;
  client_->Abort();
}

void THttpCom::IdleTimerTimer() {
  idleTimer_.SetEnabled(false);
  errorCode_ = 1002;
  client_->Abort();
}

void THttpCom::NotifyTimerTimer() {
  // ready_ is cleared before any callback, so each ended request is reported at most once.
  if (!ready_) return;
  notifyTimer_.SetEnabled(false);
  ready_ = false;
  // An abort in the last 100 ms still silences the report.
  if (aborted_) return;
  // The receiver may delete this object, the callback with it: the call runs on a copy, and nothing
  // is touched after it.
  if (resultKind_ == 0) {
    if (!OnDone) return;
    const auto onDone = OnDone;
    onDone(rcvStream_, client_->ContentType(), client_->ContentEncoding());
  } else if (OnError) {
    const auto onError = OnError;
    const std::string reason = reason_;
    onError(errorCode_, httpStatus_, reason);
  }
}

std::string AddPortToUrl(const std::string& url, int port) {
  const std::size_t scheme = url.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  return url.substr(0, hostEnd) + ":" + std::to_string(port) + url.substr(hostEnd);
}
