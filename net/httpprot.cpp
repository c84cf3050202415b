/*
 * An HTTP/1.0 client driven by socket events. A start posted from another thread, or made
 * directly, resolves the host, connects, and sends the header collected into one string; a POST
 * body then goes out in chunks as each send completes. Answer bytes gather in a line buffer:
 * header lines are parsed one by one, then body bytes are passed on as they arrive. A Location
 * header closes the connection and logs in again at the new place. The end of a request posts
 * WM_HTTP_SET_READY and then WM_HTTP_REQUEST_DONE, both tagged with the request number. URL
 * parsing, Base64 and UU encoding, and date helpers follow.
 */
#include "net/httpprot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/application.h"
#include "platform/textlines.h"
#include "platform/thread.h"

namespace {

// An answer line with no line feed within 8192 buffered bytes fails the request as too long.
constexpr int kLineRoom = 8192;   // usable bytes for one answer line
constexpr int kChunkSize = 8193;  // body bytes handed to the socket at a time

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string Trim(const std::string& text) { return std::string(TrimBlanks(text)); }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Characters from the 1-based index, at most count of them; what lies outside the text is left
// out, as with the framework's Copy.
std::string Copy(const std::string& text, long long index, long long count) {
  // Copy("abcdef", 2, 3) gives "bcd". An index below 1 counts as 1, and a count past the end is
  // cut short.
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<long long>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

// A whole decimal number that fits a 32-bit signed value; false for anything else.
bool ParseDecimal(const std::string& text, int& value) {
  // More than ten digits is refused before parsing, so the 64-bit sum cannot overflow.
  // "2147483648" passes the length check and is then refused by the limit.
  if (text.empty() || text.size() > 10) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 0x7FFFFFFF) return false;
  value = static_cast<int>(v);
  return true;
}

// The explicit length 3 keeps the NUL in the set; a plain literal would end at it.
bool HasLineBreakOrNul(const std::string& line) { return line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

class THttpCli::Window : public TMessageWindow {
public:
  explicit Window(THttpCli* owner) : owner_(owner) {}

protected:
  void WndProc(TMessage& message) override { owner_->WndProc(message); }

private:
  THttpCli* owner_;
};

THttpCli::THttpCli()
    : window_(std::make_unique<Window>(this)),
      sendBuffer_(kChunkSize),
      rcvBuffer_(kLineRoom + 1) {
  socket_.OnSessionClosed = [this](TCustomWSocket*, int error) { SocketSessionClosed(error); };
  socket_.OnDataAvailable = [this](TCustomWSocket*, int error) { SocketDataAvailable(error); };
  socket_.OnSessionConnected = [this](TCustomWSocket*, int error) { SocketSessionConnected(error); };
  socket_.OnDataSent = [this](TCustomWSocket*, int error) { SocketDataSent(error); };
  socket_.OnDnsLookupDone = [this](TCustomWSocket*, int error) { SocketDNSLookupDone(error); };
}

THttpCli::~THttpCli() {
  // The socket's close must not call back into a half-destroyed client.
  socket_.OnSessionClosed = nullptr;
  socket_.OnDnsLookupDone = nullptr;
}

void THttpCli::SetMultiThreaded(bool value) {
  multiThreaded_ = value;
  socket_.MultiThreaded = value;
}

void THttpCli::WndProc(TMessage& message) {
  if (message.Msg == WM_HTTP_START) {
    startPending_ = false;
    StartRequest(static_cast<THttpRequest>(message.LParam));
    return;
  }
  if (message.Msg == WM_HTTP_ABORT) {
    AbortHere();
    return;
  }
  // Every other message carries the number of the request it was posted for; one left over from an
  // earlier request is ignored.
  if (message.WParam != requestNumber_) return;
  switch (message.Msg) {
    case WM_HTTP_REQUEST_DONE:
      if (OnRequestDone) {
        // The receiver may free the component, and the handler with it.
        const THttpRequestDone onRequestDone = OnRequestDone;
        onRequestDone(this, requestKind_, requestDoneError_);
      }
      break;
    case WM_HTTP_SET_READY:
      StateChange(httpReady);
      break;
    case WM_HTTP_LOGIN:
      // A queued login for a request that has since ended or is being aborted is dropped.
      if (state_ != httpReady && state_ != httpAborting) Login();
      break;
    default:
      break;
  }
}

void THttpCli::StateChange(THttpState newState) {
  if (state_ == newState) return;
  state_ = newState;
  if (OnStateChange) OnStateChange(this);
  // Reaching httpReady is the only thing that queues the done report, so OnRequestDone runs only
  // from the window's message handling, never inside the code that ended the request.
  if (newState == httpReady) PostMessage(window_->Handle(), WM_HTTP_REQUEST_DONE, requestNumber_, 0);
}

// ended_ is set at once so that further data and closes are ignored while the state change waits
// in the queue.
void THttpCli::SetReady() {
  ended_ = true;
  PostMessage(window_->Handle(), WM_HTTP_SET_READY, requestNumber_, 0);
}

// ---- starting ------------------------------------------------------------------------------

void THttpCli::GetASync() { DoRequestAsync(httpGET); }
void THttpCli::PostASync() { DoRequestAsync(httpPOST); }
void THttpCli::HeadASync() { DoRequestAsync(httpHEAD); }
void THttpCli::Get() { DoRequestSync(httpGET); }
void THttpCli::Post() { DoRequestSync(httpPOST); }
void THttpCli::Head() { DoRequestSync(httpHEAD); }

void THttpCli::DoRequestSync(THttpRequest kind) {
  DoRequestAsync(kind);
  // The request completes only through posted messages, so the loop pumps the queue and sleeps 1
  // ms between passes.
  while (state_ != httpReady) {
    if (Application) Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Lookup, connect, start and abort failures carry 404 and throw here; failures through Fail
  // carry status 0 and do not.
  if (statusCode_ >= 400) throw EHttpException(reasonPhrase_, statusCode_);
}

void THttpCli::WireSessionClosed() {
  socket_.OnSessionClosed = [this](TCustomWSocket*, int error) { SocketSessionClosed(error); };
}

void THttpCli::DoRequestAsync(THttpRequest kind) {
  // startPending_ keeps a second start out while a cross-thread start still waits in the queue.
  if (state_ != httpReady || startPending_) throw EHttpException("HTTP component is busy", 1);
  if (kind == httpPOST && !SendStream) throw EHttpException("HTTP component has nothing to post", 2);
  // Off the main thread the start is posted to the window, and StartRequest runs later when that
  // message is handled.
  if (!IsMainThread()) {
    startPending_ = true;
    PostMessage(window_->Handle(), WM_HTTP_START, 0, kind);
    return;
  }
  StartRequest(kind);
}

void THttpCli::StartRequest(THttpRequest kind) {
  // A posted start runs later, so the state is checked again; a busy component drops it.
  if (state_ != httpReady) return;
  // Restores the normal close handler, which a redirect may have swapped for
  // LocationSessionClosed.
  WireSessionClosed();
  // The new number makes queued messages of the previous request stale in WndProc.
  ++requestNumber_;
  ended_ = false;
  redirects_ = 0;
  rcvLen_ = 0;
  locationFlag_ = false;
  inHeader_ = false;
  nextLine_ = LineHandler::None;
  StateChange(httpNotConnected);
  requestKind_ = kind;
  InternalClear();

  std::string proto, user, pass, host, port, path;
  ParseURL(URL, proto, user, pass, host, port, path);
  targetHost_ = host;
  docName_ = path;
  if (!user.empty()) Username = user;
  if (!pass.empty()) Password = pass;
  // Without a proxy, the request line carries only the path and the connection goes to the URL's
  // port, or 80. Through a proxy, the request line carries the whole URL, while host and port come
  // from the proxy, with ProxyPort when the proxy string has none.
  if (Proxy.empty()) {
    path_ = path;
    port_ = port.empty() ? "80" : port;
  } else {
    path_ = (proto.empty() ? "http" : proto) + "://" + host + (port.empty() ? "" : ":" + port) + path;
    std::string proxyProto, proxyUser, proxyPass, proxyPath;
    ParseURL(Proxy, proxyProto, proxyUser, proxyPass, host, port, proxyPath);
    port_ = port.empty() ? ProxyPort : port;
  }
  if (path_.empty()) path_ = "/";

  // docName_ becomes the last path segment: "/dir/file.txt?x=1" gives "file.txt", "/dir/" gives
  // "dir", and an empty or root path gives "document.htm".
  std::string doc = docName_.substr(0, docName_.find('?'));
  if (!doc.empty() && doc != "/") {
    if (doc.back() == '/') doc.pop_back();
    const std::size_t slash = doc.rfind('/');
    if (slash != std::string::npos) doc = doc.substr(slash + 1);
    doc = doc.substr(0, 255);
    doc = doc.substr(0, doc.find('?'));
  } else {
    doc = "document.htm";
  }
  docName_ = doc;

  hostName_ = host;
  Login();
}

void THttpCli::InternalClear() {
  rcvdHeader_.clear();
  bodyRefused_ = false;
  requestDoneError_ = 0;
  docName_.clear();
  statusCode_ = 0;
  reasonPhrase_.clear();
  rcvdCount_ = 0;
  sentCount_ = 0;
  headerLineCount_ = 0;
  bodyPartCount_ = 0;
  contentLength_ = -1;
  contentType_.clear();
  contentEncoding_.clear();
  sendingBody_ = false;
  // location_ starts as the requested URL; FollowLocation changes it on a redirect.
  location_ = URL;
}

void THttpCli::Login() {
  dnsResult_.clear();
  StateChange(httpDnsLookup);
  try {
    socket_.SetLocalAddr(LocalAddr);
    // The lookup ends in SocketDNSLookupDone. A throw here ends the request at once through
    // StartFailed.
    socket_.DnsLookup(hostName_);
  } catch (const std::exception& e) {
    StartFailed(e.what());
  }
}

void THttpCli::Logout() {
  socket_.Close();
  connected_ = false;
}

void THttpCli::StartFailed(const std::string& message) {
  // Start failures report 404 with the exception text, close the socket without its handler, and
  // go straight to ready.
  statusCode_ = 404;
  reasonPhrase_ = message;
  connected_ = false;
  CloseQuietly();
  ended_ = true;
  StateChange(httpReady);
}

void THttpCli::SocketDNSLookupDone(int error) {
  if (error == 0) {
    // A lookup that finishes after an abort has moved the state on is ignored.
    if (state_ != httpDnsLookup) return;  // aborted meanwhile
    dnsResult_ = socket_.DnsResult();
    StateChange(httpDnsLookupDone);
    try {
      socket_.SetAddr(dnsResult_);
      socket_.SetLocalAddr(LocalAddr);
      socket_.SetPort(port_);
      socket_.SetProto("tcp");
      socket_.Connect();
    } catch (const std::exception& e) {
      StartFailed(e.what());
    }
  } else if (state_ != httpAborting) {
    requestDoneError_ = error;
    statusCode_ = 404;
    reasonPhrase_ = "can't resolve hostname to IP address";
    // Lookup and connect failures end through the same close path as a dropped connection, with
    // the status and error set beforehand.
    SocketSessionClosed(error);
  }
}

void THttpCli::SocketSessionConnected(int error) {
  if (error != 0) {
    requestDoneError_ = error;
    statusCode_ = 404;
    reasonPhrase_ = WSocketErrorDesc(error) + " (Error #" + std::to_string(error) + ")";
    SocketSessionClosed(error);
    return;
  }
  connected_ = true;
  StateChange(httpConnected);
  TriggerSessionConnected();
  // Header parsing is armed before the request goes out, so the first answer line already has its
  // handler.
  nextLine_ = LineHandler::Header;
  StateChange(httpWaitingHeader);
  switch (requestKind_) {
    case httpGET:
      SendRequest("GET", "1.0");
      break;
    case httpPOST:
      // A refused header has already failed the request through Fail, so no body is sent.
      if (!SendRequest("POST", "1.0")) break;
      TriggerSendBegin();
      sendingBody_ = true;
      // Calling the send-complete handler by hand sends the first body chunk; each later
      // OnDataSent sends the next until Read returns nothing.
      SocketDataSent(0);
      break;
    case httpHEAD:
      SendRequest("HEAD", "1.0");
      break;
    default:
      break;
  }
}

// ---- the request -----------------------------------------------------------------------------

void THttpCli::SendCommand(std::string line) {
  if (OnCommand) OnCommand(this, line);
  // A host name from a server list, a Location header or an update instruction must not be able to
  // add header lines of its own.
  if (HasLineBreakOrNul(line)) requestRefused_ = true;
  // Lines are only collected here; SendRequest sends the whole header once, or nothing if any line
  // was refused.
  if (!line.empty()) requestHeader_ += line;
  requestHeader_ += "\r\n";
}

bool THttpCli::SendRequest(const std::string& method, const std::string& version) {
  requestHeader_.clear();
  requestRefused_ = false;
  TriggerRequestHeaderBegin();
  const bool post = method == "POST";
  SendCommand(method + " " + path_ + " HTTP/" + version);
  if (!Sender.empty()) SendCommand("From: " + Sender);
  if (!Accept.empty()) SendCommand("Accept: " + Accept);
  if (!Reference.empty()) SendCommand("Referer: " + Reference);
  if (post && !PostContentType.empty()) SendCommand("Content-Type:     " + PostContentType);
  if (post && !PostSOAPAction.empty()) SendCommand("SOAPAction:       " + PostSOAPAction);
  if (post && !PostContentEncoding.empty()) SendCommand("Content-Encoding: " + PostContentEncoding);
  if (!Agent.empty()) SendCommand("User-Agent: " + Agent);
  SendCommand("Host: " + targetHost_);
  if (NoCache) SendCommand("Pragma: no-cache");
  // Content-Length counts the whole stream, while the body is read from the stream's current
  // position.
  if (post) SendCommand("Content-Length: " + std::to_string(SendStream ? SendStream->Size() : 0));
  if (ModifiedSince != 0) SendCommand("If-Modified-Since: " + RFC1123_Date(ModifiedSince) + " GMT");
  if (!Username.empty()) SendCommand("Authorization: Basic " + EncodeStr(encBase64, Username + ":" + Password));
  if (!Proxy.empty() && !ProxyUsername.empty())
    SendCommand("Proxy-Authorization: Basic " + EncodeStr(encBase64, ProxyUsername + ":" + ProxyPassword));
  if (!Cookie.empty()) SendCommand("Cookie: " + Cookie);
  if (!ContentRangeBegin.empty() || !ContentRangeEnd.empty())
    SendCommand("Range: bytes=" + ContentRangeBegin + "-" + ContentRangeEnd);
  // The range fields apply to one request only and are cleared once written.
  ContentRangeBegin.clear();
  ContentRangeEnd.clear();
  acceptRanges_.clear();
  TriggerRequestHeaderEnd();
  SendCommand("");
  if (requestRefused_) {
    requestHeader_.clear();
    Fail(httperrBadRequest, "Invalid character in request header");
    return false;
  }
  socket_.SendStr(requestHeader_);
  requestHeader_.clear();
  return true;
}

void THttpCli::SocketDataSent(int) {
  if (!sendingBody_) return;
  // The body stops quietly when there is no stream or the socket has left the connected state.
  if (!SendStream || socket_.State() != wsConnected) {
    sendingBody_ = false;
    return;
  }
  // At most one chunk of 8193 bytes per send: a 20000-byte body goes out as 8193, 8193 and 3614
  // bytes.
  const std::int64_t count = SendStream->Read(sendBuffer_.data(), kChunkSize);
  if (count <= 0) {
    sendingBody_ = false;
    TriggerSendEnd();
    return;
  }
  // The send-data trigger fires before the socket write, so listeners count a chunk as it is
  // handed over.
  sentCount_ += count;
  TriggerSendData(sendBuffer_.data(), static_cast<int>(count));
  socket_.Send(sendBuffer_.data(), static_cast<int>(count));
}

// ---- the answer ------------------------------------------------------------------------------

void THttpCli::SocketDataAvailable(int) {
  if (ended_) {
    // The request is over; whatever still comes is read and dropped.
    std::uint8_t scratch[1024];
    socket_.Receive(scratch, sizeof scratch);
    return;
  }
  // rcvLen_ is what is still unparsed. When it fills all 8192 bytes without a line feed, the line
  // is too long.
  const int room = kLineRoom - rcvLen_;
  if (room <= 0) {
    Fail(httperrLineTooLong, "HTTP line too long");
    return;
  }
  const int count = socket_.Receive(rcvBuffer_.data() + rcvLen_, room);
  if (requestKind_ == httpAbort) return;
  if (count <= 0) return;
  rcvLen_ += count;
  ParseReceived();
}

// Reaches the state StartRequest has after connecting, without lookup or socket, so that answers
// can be fed in through InjectAnswer and AnswerClosedForTest.
void THttpCli::StartAnswerForTest(THttpRequest kind) {
  ++requestNumber_;
  ended_ = false;
  redirects_ = 0;
  rcvLen_ = 0;
  locationFlag_ = false;
  inHeader_ = false;
  requestKind_ = kind;
  InternalClear();
  connected_ = true;
  nextLine_ = LineHandler::Header;
  StateChange(httpWaitingHeader);
}

void THttpCli::InjectAnswer(const void* data, int length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Each pass copies at most the free room and parses it, so injected data meets the same line
  // limit as socket data.
  while (length > 0 && !ended_) {
    const int room = kLineRoom - rcvLen_;
    if (room <= 0) {
      Fail(httperrLineTooLong, "HTTP line too long");
      return;
    }
    const int count = std::min(room, length);
    std::copy(bytes, bytes + count, rcvBuffer_.data() + rcvLen_);
    rcvLen_ += count;
    bytes += count;
    length -= count;
    ParseReceived();
  }
}

void THttpCli::AnswerClosedForTest() { SocketSessionClosed(0); }

void THttpCli::ParseReceived() {
  // In the body state every buffered byte is body and is passed on whole. With no body handler
  // armed, the request simply ends.
  if (state_ == httpWaitingBody) {
    const int length = rcvLen_;
    rcvLen_ = 0;
    if (nextLine_ == LineHandler::Body) GetBodyLineNext(rcvBuffer_.data(), length);
    else SetReady();
    return;
  }
  while (rcvLen_ > 0 && !ended_) {
    auto* begin = rcvBuffer_.data();
    auto* lf = std::find(begin, begin + rcvLen_, static_cast<std::uint8_t>('\n'));
    // An incomplete line stays at the front of the buffer until more data arrives.
    if (lf == begin + rcvLen_) break;  // the line is not complete yet
    const int lineEnd = static_cast<int>(lf - begin) + 1;
    int textEnd = lineEnd - 1;
    // The line text drops the LF and a CR before it; raw keeps both for body lines.
    if (textEnd > 0 && begin[textEnd - 1] == '\r') --textEnd;
    const std::string raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(lineEnd));
    const std::string line(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(textEnd));
    // Moves the rest to the front: "HTTP/1.0 200 OK\r\nDa" leaves "Da" with rcvLen_ 2.
    std::copy(begin + lineEnd, begin + rcvLen_, begin);
    rcvLen_ -= lineEnd;
    HandleLine(line, raw);
  }
  // Bytes still buffered after the request ended are dropped.
  if (ended_) rcvLen_ = 0;
}

void THttpCli::HandleLine(const std::string& line, const std::string& raw) {
  if (state_ != httpWaitingHeader && state_ != httpWaitingBody) return;
  switch (nextLine_) {
    case LineHandler::Header:
      GetHeaderLineNext(line, raw);
      break;
    case LineHandler::Body:
      GetBodyLineNext(reinterpret_cast<const std::uint8_t*>(raw.data()), static_cast<int>(raw.size()));
      break;
    case LineHandler::None:
      SetReady();
      break;
  }
}

void THttpCli::GetHeaderLineNext(const std::string& line, const std::string& raw) {
  if (headerLineCount_ == 0) TriggerHeaderBegin();
  ++headerLineCount_;

  // Checked on every line where a header line is expected. A line starting with <HTML>, in any
  // case, switches to the body and takes the rest of the buffer with it.
  if (Upper(line.substr(0, 6)) == "<HTML>") {
    // No header at all: the answer is the document, delivered as it came.
    if (contentType_.empty()) contentType_ = "text/html";
    StateChange(httpWaitingBody);
    nextLine_ = LineHandler::Body;
    TriggerHeaderEnd();
    std::string body = raw;
    body.append(reinterpret_cast<const char*>(rcvBuffer_.data()), static_cast<std::size_t>(rcvLen_));
    rcvLen_ = 0;
    GetBodyLineNext(reinterpret_cast<const std::uint8_t*>(body.data()), static_cast<int>(body.size()));
    return;
  }

  if (!line.empty()) {
    rcvdHeader_.push_back(line);
    if (StartsWith(line, "HTTP/1.0") || StartsWith(line, "HTTP/1.1")) {
      int status = 0;
      // Copy(line, 10, 3) is the three characters after "HTTP/1.x ": "HTTP/1.1 404 Not Found"
      // gives 404, and position 14 gives the reason "Not Found".
      if (!ParseDecimal(Copy(line, 10, 3), status) || Copy(line, 10, 3).size() != 3) {
        Fail(httperrBadHeader, "Invalid status line");
        return;
      }
      statusCode_ = status;
      reasonPhrase_ = Copy(line, 14, static_cast<long long>(line.size()));
    } else {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        const std::string name = Lower(line.substr(0, colon));
        // Blanks after the colon are skipped, but the last character is always kept, so "Name:  "
        // yields " ".
        std::size_t start = colon + 1;
        while (start + 1 < line.size() && line[start] == ' ') ++start;
        const std::string value = line.substr(std::min(start, line.size()));
        if (name == "location") {
          locationFlag_ = true;
          FollowLocation(value);
        } else if (name == "content-length") {
          // A negative, non-numeric or oversized length fails the request instead of being
          // guessed.
          if (!ParseDecimal(Trim(value), contentLength_)) {
            Fail(httperrBadHeader, "Invalid content length");
            return;
          }
        } else if (name == "content-range") {
          // "bytes first-last/total"
          const long long dash = static_cast<long long>(value.find('-'));
          // For "bytes 100-199/500" the dash is at index 9 and p is 11, so Copy(value, 7, 3) gives
          // "100" and the tail "199/500" gives "199".
          const long long p = (value.find('-') == std::string::npos ? 0 : dash + 1) + 1;
          ContentRangeBegin = Copy(value, 7, p - 8);
          const std::string tail = Copy(value, p, static_cast<long long>(value.size()));
          ContentRangeEnd = tail.substr(0, tail.find('/'));
        } else if (name == "accept-ranges") {
          acceptRanges_ = value;
        } else if (name == "content-type") {
          contentType_ = Lower(value);
        } else if (name == "content-encoding") {
          contentEncoding_ = Lower(value);
        } else if (name == "www-authenticate") {
          authenticate_.push_back(value);
        } else if (name == "set-cookie") {
          bool accept = true;
          TriggerCookie(value, accept);
        }
      }
    }
    if (OnHeaderData) OnHeaderData(this);
    // An error status: the rest of the answer is not wanted; the close completes the request.
    if (statusCode_ >= 400 && !ended_) socket_.Close();
    return;
  }

  // The empty line: end of the header.
  if (contentLength_ != 0 && locationFlag_) {
    // A redirect with a body to come, or of unknown length, drops that body. The close handler is
    // swapped so that LocationSessionClosed logs in at the new place. A redirect with length 0
    // instead ends below as a finished answer.
    TriggerHeaderEnd();
    rcvLen_ = 0;
    headerLineCount_ = 0;
    bodyPartCount_ = 0;
    // redirects_ is reset only in StartRequest, so it counts every hop of this request; the hop
    // past kMaxRedirects fails.
    if (++redirects_ > kMaxRedirects) {
      Fail(httperrTooManyRedirects, "Too many redirections");
      return;
    }
    socket_.OnSessionClosed = [this](TCustomWSocket*, int error) { LocationSessionClosed(error); };
    socket_.Close();
    return;
  }
  if (contentLength_ != 0) {
    // A ".exe" name arriving as text/html is renamed: "setup.exe" becomes "setup.htm".
    std::string ext = docName_.substr(docName_.rfind('.') == std::string::npos ? docName_.size() : docName_.rfind('.'));
    if (Lower(ext) == ".exe" && contentType_ == "text/html") ReplaceExt(docName_, "htm");
    StateChange(httpWaitingBody);
    nextLine_ = LineHandler::Body;
    TriggerHeaderEnd();
    // Bytes already buffered after the blank line are the start of the body and are passed on at
    // once.
    if (rcvLen_ > 0) {
      const int length = rcvLen_;
      rcvLen_ = 0;
      GetBodyLineNext(rcvBuffer_.data(), length);
    }
    return;
  }
  // "Content-Length: 0": complete now. The socket goes too, so that its close cannot end the next
  // request.
  TriggerHeaderEnd();
  CloseQuietly();
  SetReady();
}

void THttpCli::FollowLocation(const std::string& value) {
  std::string proto, user, pass, host, port, path;
  if (Proxy.empty()) {
    // Without a proxy, an absolute path keeps host and port; only path_ and location_ change.
    if (StartsWith(value, "/")) {
      path_ = value;
      location_ = "http://" + hostName_ + value;
      return;
    }
    // ParseURL writes straight into hostName_ and path_, so the next login connects to the new
    // host.
    ParseURL(value, proto, user, pass, hostName_, port, path_);
    port_ = port.empty() ? "80" : port;
    if (!proto.empty() && !hostName_.empty()) {
      targetHost_ = hostName_;
      if (path_.empty()) {
        path_ = "/";
        location_ = proto + "://" + hostName_;
      } else {
        location_ = proto + "://" + hostName_ + path_;
      }
      return;
    }
    if (proto.empty()) proto = "http";
    // A relative "./" or "../" value comes back as a path with no host, so the target host is put
    // back into hostName_. A bare name such as "next.htm" ends up as a host-less word and is
    // placed under the target's root.
    if (!path_.empty() && !hostName_.empty()) {
      targetHost_ = hostName_;
    } else if (!path_.empty()) {
      location_ = proto + "://" + targetHost_ + path_;
      hostName_ = targetHost_;
    } else {
      location_ = proto + "://" + targetHost_ + "/" + hostName_;
      hostName_ = targetHost_;
      path_ = location_;
    }
    return;
  }
  // Through a proxy the request line carries the absolute URL; the connection stays with the proxy
  // (its host and its port). The URL keeps the target's port, or the request would go elsewhere.
  if (StartsWith(value, "/")) {
    std::string current = path_;
    ParseURL(current, proto, user, pass, host, port, path);
    location_ = (proto.empty() ? "http" : proto) + "://" + host + (port.empty() ? "" : ":" + port) + value;
    path_ = location_;
    return;
  }
  ParseURL(value, proto, user, pass, host, port, path);
  if (!proto.empty() && !host.empty()) {
    targetHost_ = host;
    location_ = proto + "://" + host + (port.empty() ? "" : ":" + port) + path;
    path_ = location_;
    return;
  }
  if (proto.empty()) proto = "http";
  if (path_.empty()) location_ = proto + "://" + targetHost_ + "/" + host;
  else if (!host.empty()) targetHost_ = host;
  else location_ = proto + "://" + targetHost_ + path_;
}

void THttpCli::LocationSessionClosed(int) {
  connected_ = false;
  locationFlag_ = false;
  // A redirected POST is repeated as a GET, so the body is not sent again.
  if (requestKind_ == httpPOST) requestKind_ = httpGET;
  WireSessionClosed();
  if (OnLocationChange) OnLocationChange(this);
  rcvdHeader_.clear();
  // The new login is posted, not called, so it runs after the close handling has unwound; the
  // request number ties it to this request.
  PostMessage(window_->Handle(), WM_HTTP_LOGIN, requestNumber_, 0);
}

void THttpCli::GetBodyLineNext(const std::uint8_t* data, int length) {
  // After a refusal whatever still comes is dropped.
  if (bodyRefused_) return;
  // The limit is checked with this piece included: with MaxBodySize 100, 90 bytes received and a
  // 20-byte piece, the total of 110 refuses it and none of the piece is passed on.
  if (MaxBodySize > 0 && rcvdCount_ + static_cast<std::int64_t>(length) > MaxBodySize) {
    RefuseBody();
    return;
  }
  if (bodyPartCount_ == 0) TriggerDocBegin();
  ++bodyPartCount_;
  rcvdCount_ += length;
  if (RcvdStream) RcvdStream->Write(data, length);
  TriggerDocData(data, length);
}

void THttpCli::SocketSessionClosed(int error) {
  // ended_ lets each request end once; later closes of the same request are ignored.
  if (ended_) return;
  connected_ = false;
  // A header that never ended completes the request as it stands: it is not sent again. Only an
  // error status counts then; anything else is no answer at all.
  if (inHeader_) {
    // A close inside the header keeps an error status of 400 and up, or an error already recorded;
    // otherwise status 0 marks the answer as unusable.
    if (statusCode_ < 400 && requestDoneError_ == 0 && state_ == httpWaitingHeader) {
      statusCode_ = 0;
      reasonPhrase_ = "Connection closed before the end of the header";
    }
    TriggerHeaderEnd();
  }
  if (bodyPartCount_ > 0) TriggerDocEnd();
  // The body ends with an orderly close. A connection that ends with an error (a reset) before the
  // announced length, or without one, has cut it: what came may be any part of the document.
  const bool cut = contentLength_ < 0 ? error != 0 : contentLength_ > 0 && rcvdCount_ < contentLength_;
  if (requestDoneError_ == 0 && state_ == httpWaitingBody && cut) {
    requestDoneError_ = httperrBodyTruncated;
    statusCode_ = 0;
    reasonPhrase_ = "Connection closed before the end of the document";
  }
  SetReady();
}

void THttpCli::Fail(int error, const std::string& reason) {
  requestDoneError_ = error;
  statusCode_ = 0;
  reasonPhrase_ = reason;
  rcvLen_ = 0;
  sendingBody_ = false;
  WireSessionClosed();
  // Errors from the abort are swallowed. The request then ends through SocketSessionClosed with
  // the failure recorded, unless it has already ended.
  if (socket_.State() != wsClosed) {
    try {
      socket_.Abort();
    } catch (...) {
    }
  }
  if (!ended_) SocketSessionClosed(error);
}

void THttpCli::CloseQuietly() {
  // The handler is detached for the close so that its event cannot end this or the next request,
  // then wired again.
  socket_.OnSessionClosed = nullptr;
  if (socket_.State() != wsClosed) {
    try {
      socket_.Close();
    } catch (...) {
    }
  }
  WireSessionClosed();
}

void THttpCli::Abort() {
  if (!IsMainThread()) {
    // From another thread the abort is posted and runs later when the window handles it.
    PostMessage(window_->Handle(), WM_HTTP_ABORT, 0, 0);
    return;
  }
  AbortHere();
}

// The body is not kept: the request ends through Abort, which closes the connection.
void THttpCli::RefuseBody() {
  bodyRefused_ = true;
  Abort();
}

void THttpCli::AbortHere() {
  // A ready component has no request to end; only a leftover connection is closed.
  if (state_ == httpReady) {
    if (socket_.State() != wsClosed) socket_.Close();
    return;
  }
  const bool lookup = state_ == httpDnsLookup;
  StateChange(httpAborting);
  if (lookup) {
    try {
      socket_.CancelDnsLookup();
    } catch (...) {
    }
  }
  statusCode_ = 404;
  reasonPhrase_ = "Connection aborted on request";
  requestDoneError_ = httperrAborted;
  sendingBody_ = false;
  // With no socket event to wait for, SocketSessionClosed is called directly; ended_ and httpReady
  // follow at once either way.
  if (lookup || socket_.State() == wsClosed) SocketSessionClosed(0);
  else socket_.Close();
  ended_ = true;
  StateChange(httpReady);
}

// ---- triggers --------------------------------------------------------------------------------

void THttpCli::TriggerCookie(const std::string& data, bool& accept) {
  if (OnCookie) OnCookie(this, data, accept);
}
void THttpCli::TriggerSessionConnected() {
  if (OnSessionConnected) OnSessionConnected(this);
}
void THttpCli::TriggerRequestHeaderBegin() {
  if (OnRequestHeaderBegin) OnRequestHeaderBegin(this);
}
void THttpCli::TriggerRequestHeaderEnd() {
  if (OnRequestHeaderEnd) OnRequestHeaderEnd(this);
}
void THttpCli::TriggerHeaderBegin() {
  inHeader_ = true;
  if (OnHeaderBegin) OnHeaderBegin(this);
}
void THttpCli::TriggerHeaderEnd() {
  inHeader_ = false;
  if (OnHeaderEnd) OnHeaderEnd(this);
  // A Content-Length beyond MaxBodySize refuses the body as soon as the header ends, before any of
  // it arrives.
  if (MaxBodySize > 0 && contentLength_ > MaxBodySize && !bodyRefused_ && !ended_) RefuseBody();
}
void THttpCli::TriggerDocBegin() {
  if (OnDocBegin) OnDocBegin(this);
}
void THttpCli::TriggerDocData(const void* data, int length) {
  if (OnDocData) OnDocData(this, data, length);
}
void THttpCli::TriggerDocEnd() {
  if (OnDocEnd) OnDocEnd(this);
}
void THttpCli::TriggerSendBegin() {
  if (OnSendBegin) OnSendBegin(this);
}
void THttpCli::TriggerSendData(const void* data, int length) {
  if (OnSendData) OnSendData(this, data, length);
}
void THttpCli::TriggerSendEnd() {
  if (OnSendEnd) OnSendEnd(this);
}

// ---- unit functions --------------------------------------------------------------------------

void ParseURL(const std::string& url, std::string& proto, std::string& user, std::string& pass, std::string& host,
              std::string& port, std::string& path) {
  // path is both input and output: its old value is the base for "./" and "../" references, so it
  // is saved before all outputs are cleared.
  const std::string current = path;
  proto.clear();
  user.clear();
  pass.clear();
  host.clear();
  port.clear();
  path.clear();
  if (url.empty()) return;

  const auto directoryOf = [](const std::string& p) {
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string("/") : p.substr(0, slash + 1);
  };
  if (StartsWith(url, "./")) {
    path = directoryOf(current) + url.substr(2);
    return;
  }
  if (StartsWith(url, "../")) {
    std::string base = directoryOf(current);
    std::string rest = url;
    // Each "../" drops one directory: base "/a/b/c.htm" with "../../x" gives "/x".
    while (StartsWith(rest, "../")) {
      rest = rest.substr(3);
      if (!base.empty() && base.back() == '/') base.pop_back();
      const std::size_t slash = base.rfind('/');
      base = slash == std::string::npos ? std::string("/") : base.substr(0, slash + 1);
    }
    path = base + rest;
    return;
  }

  std::string rest;
  const std::size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    proto = url.substr(0, scheme);
    rest = url.substr(scheme + 3);
  } else if (url[0] == '/') {
    proto = "http";
    // A single leading slash is a path on the current host; "//host/x" names a host without a
    // scheme.
    if (url.size() < 2 || url[1] != '/') {
      path = url;
      return;
    }
    rest = url.substr(2);
  } else if (Lower(url.substr(0, 5)) == "http:") {
    proto = "http";
    // This branch is reached only without "://": "http:/x" yields the path "/x", and "http:x"
    // yields "x".
    if (url.size() < 7 || url[6] != '/') {
      path = url.substr(5);
      return;
    }
    rest = url.substr(5);
  } else if (Lower(url.substr(0, 7)) == "mailto:") {
    proto = "mailto";
    rest = url.substr(url.find(':') + 1);
  } else {
    rest = url;
  }

  // The authority ends at the first "/" or "?": "user:pw@h:81/p?q" splits into "user:pw@h:81" and
  // "/p?q".
  const std::size_t pathStart = std::min(rest.find('/'), rest.find('?'));
  std::string authority = rest;
  if (pathStart != std::string::npos) {
    path = rest.substr(pathStart);
    authority = rest.substr(0, pathStart);
  }

  // The last ":" and "@" decide. In "user:pw@h:81" the colon after the "@" gives port 81 and host
  // "h", while in "user:pw@h" the colon only separates user and password.
  const std::size_t colon = authority.rfind(':');
  const std::size_t at = authority.rfind('@');
  std::string credentials;
  bool hasCredentials = false;
  if (colon == std::string::npos && at == std::string::npos) {
    host = authority;
  } else if (colon != std::string::npos && (at == std::string::npos || at < colon)) {
    port = authority.substr(colon + 1);
    const std::size_t hostStart = at == std::string::npos ? 0 : at + 1;
    host = authority.substr(hostStart, colon - hostStart);
    if (at != std::string::npos) {
      credentials = authority.substr(0, at);
      hasCredentials = true;
    }
  } else {
    host = authority.substr(at + 1);
    credentials = authority.substr(0, at);
    hasCredentials = true;
  }
  if (hasCredentials) {
    const std::size_t split = credentials.find(':');
    user = credentials.substr(0, split);
    if (split != std::string::npos) pass = credentials.substr(split + 1);
  }
}

std::string EncodeLine(THttpEncoding encoding, const void* data, int length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty input gives one space for UU and nothing for Base64.
  if (length <= 0) return encoding == encUUEncode ? std::string(1, ' ') : std::string();
  std::string out;
  if (encoding == encUUEncode) {
    // A UU line starts with its byte count as the character 32 plus the count, and a zero sextet
    // is written as "`" rather than a space.
    out += static_cast<char>(32 + (length & 0x3F));
    for (int i = 0; i < length; i += 3) {
      const std::uint32_t group = (bytes[i] << 16) | ((i + 1 < length ? bytes[i + 1] : 0) << 8) |
                                  (i + 2 < length ? bytes[i + 2] : 0);
      for (int shift = 18; shift >= 0; shift -= 6) {
        const int v = (group >> shift) & 0x3F;
        out += v == 0 ? '`' : static_cast<char>(32 + v);
      }
    }
    return out;
  }
  for (int i = 0; i < length; i += 3) {
    const int available = std::min(3, length - i);
    const std::uint32_t group = (bytes[i] << 16) | ((available > 1 ? bytes[i + 1] : 0) << 8) |
                                (available > 2 ? bytes[i + 2] : 0);
    out += kBase64[(group >> 18) & 0x3F];
    out += kBase64[(group >> 12) & 0x3F];
    // One leftover byte gives two characters and "==", two give three and "=": "ab" encodes as
    // "YWI=".
    out += available > 1 ? kBase64[(group >> 6) & 0x3F] : '=';
    out += available > 2 ? kBase64[group & 0x3F] : '=';
  }
  return out;
}

std::string EncodeStr(THttpEncoding encoding, const std::string& text) {
  return EncodeLine(encoding, text.data(), static_cast<int>(text.size()));
}

std::string RFC1123_Date(TDateTime value) {
  static const char kDays[] = "MonTueWedThuFriSatSun";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  // The name table starts at Monday: Sunday (1) maps to (1+5)%7 = 6, "Sun", and Monday (2) maps to
  // 0.
  const int weekday = (DayOfWeek(value) + 5) % 7;  // DayOfWeek counts from Sunday = 1
  char text[64];
  std::snprintf(text, sizeof text, "%.3s, %2.2d %.3s %4.4d %2.2d:%2.2d:%2.2d", kDays + weekday * 3, day,
                kMonths + (month - 1) * 3, year, hour, minute, second);
  return text;
}

void ReplaceExt(std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  // Without a dot the extension is appended, so "readme" becomes "readme.htm"; otherwise
  // everything after the last dot is replaced.
  if (dot == std::string::npos) name += "." + extension;
  else name = name.substr(0, dot + 1) + extension;
}

int Posn(const std::string& sub, const std::string& text, int count) {
  // A negative count searches from the end. The result is 1-based, or 0 when nothing is found.
  const std::size_t at = count < 0 ? text.rfind(sub) : text.find(sub);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}
