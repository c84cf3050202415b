/*
 * Implements an event-driven POP3 client on a non-blocking socket, and a blocking variant on top
 * of it. ExecAsync sends one command line and sets nextLine_ and continuation_. ReceivedBytes then
 * cuts the buffer into CRLF lines, and HandleLine routes the status line and any dot-ended list or
 * message lines to their events. Each step ends in Complete. A high-level request such as Open
 * walks its bit set of steps in kStepOrder through NextExecAsync, and only Finish posts
 * WM_POP3_REQUEST_DONE, so OnRequestDone runs from the message loop. The first error of a request
 * is kept apart from later ones.
 */
#include "net/pop3prot.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "net/md5.h"
#include "platform/application.h"
#include "platform/textlines.h"

namespace {

std::string Trim(const std::string& text) { return std::string(TrimBlanks(text)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from pos on; saturates instead of overflowing.
int ReadNumber(const std::string& text, std::size_t& pos) {
  // The value is held in long long and clamped at 0x7FFFFFFF after each digit, so no step can
  // overflow: from the clamped value the next step is at most 21474836479, far inside 64 bits, and
  // the result fits an int.
  long long value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = std::min<long long>(value * 10 + (text[pos] - '0'), 0x7FFFFFFF);
    ++pos;
  }
  return static_cast<int>(value);
}

void SkipNonDigits(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && !IsDigit(text[pos])) ++pos;
}

// "+OK 2 320", "1 120": the first number after anything that is no digit, then blanks, tabs,
// CR or LF, then the second; both 0 when the second is missing.
void ExtractNumbers(const std::string& text, int& first, int& second) {
  std::size_t pos = 0;
  SkipNonDigits(text, pos);
  first = ReadNumber(text, pos);
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
  // Without a second number both are zeroed. "+OK" alone or "+OK 3" gives 0 and 0, never a
  // half-parsed pair.
  if (pos >= text.size() || !IsDigit(text[pos])) {
    first = 0;
    second = 0;
    return;
  }
  second = ReadNumber(text, pos);
}

// "1 0000000150b1c2d3": the message number, blanks, then the id's printable characters.
void ExtractUidl(const std::string& text, int& number, std::string& uidl) {
  // Any leading text such as "+OK " is skipped. For "+OK 1 abc" this gives number 1 and id "abc";
  // the id stops at the first blank, control character or byte above 126.
  std::size_t pos = 0;
  SkipNonDigits(text, pos);
  number = ReadNumber(text, pos);
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) >= 33 && static_cast<unsigned char>(text[pos]) <= 126)
    ++pos;
  uidl = text.substr(start, pos - start);
}

// Only the letters of text are folded to upper case, so prefix must be given in capitals.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The trace never carries a password: "PASS secret" shows as "PASS ****".
std::string MaskPassword(const std::string& command) {
  // Both PASS and RPOP carry the password. Only the command and its blank, the first five
  // characters, stay visible.
  if (StartsWithNoCase(command, "PASS ") || StartsWithNoCase(command, "RPOP ")) return command.substr(0, 5) + "****";
  return command;
}

std::int64_t MillisecondsNow() {
  // Uses a steady clock, so the sync variant's deadlines do not jump when the wall clock is set.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The order in which the steps of a high-level request run.
constexpr TPop3Fct kStepOrder[] = {pop3FctConnect, pop3FctUser, pop3FctPass, pop3FctRPop, pop3FctDele,
                                   pop3FctNoop,    pop3FctList, pop3FctRSet, pop3FctAPop, pop3FctRetr,
                                   pop3FctTop,     pop3FctStat, pop3FctUidl, pop3FctLast, pop3FctQuit};

}  // namespace

// Hands the hidden window's messages to the client. The window is made in the constructor and
// lives exactly as long as the client.
class TCustomPop3Cli::Window : public TMessageWindow {
public:
  explicit Window(TCustomPop3Cli* owner) : owner_(owner) {}

protected:
  void WndProc(TMessage& message) override { owner_->WndProc(message); }

private:
  TCustomPop3Cli* owner_;
};

TCustomPop3Cli::TCustomPop3Cli() : window_(std::make_unique<Window>(this)) {
  // Each socket and timer handler captures this, which is why the destructor clears them before
  // the members go.
  socket_.OnSessionClosed = [this](TCustomWSocket*, int error) { SocketSessionClosed(error); };
  socket_.OnDataAvailable = [this](TCustomWSocket*, int error) { SocketDataAvailable(error); };
  socket_.OnSessionConnected = [this](TCustomWSocket*, int error) { SocketSessionConnected(error); };
  socket_.OnDnsLookupDone = [this](TCustomWSocket*, int error) { SocketDnsLookupDone(error); };
  idleTimer_.OnTimer = [this] { IdleTimedOut(); };
}

TCustomPop3Cli::~TCustomPop3Cli() {
  // The socket's close must not call back into a half-destroyed client.
  socket_.OnSessionClosed = nullptr;
  socket_.OnDnsLookupDone = nullptr;
  socket_.OnDataAvailable = nullptr;
  socket_.OnSessionConnected = nullptr;
  idleTimer_.SetEnabled(false);
}

void TCustomPop3Cli::WndProc(TMessage& message) {
  // Only the request-done message is handled. WParam is the request type and LParam the error as
  // an unsigned 16-bit value, just as Finish posted them.
  if (message.Msg != WM_POP3_REQUEST_DONE) return;
  if (OnRequestDone) {
    // The receiver may free the component, and the handler with it.
    const TPop3RequestDone onRequestDone = OnRequestDone;
    onRequestDone(this, static_cast<TPop3Request>(message.WParam), static_cast<std::uint16_t>(message.LParam));
  }
}

// ---- events ----------------------------------------------------------------------------------

void TCustomPop3Cli::TriggerSessionConnected(int error) {
  if (OnSessionConnected) OnSessionConnected(this, error);
}

void TCustomPop3Cli::TriggerResponse(const std::string& line) {
  if (OnResponse) OnResponse(this, line);
}

void TCustomPop3Cli::TriggerStateChange() {
  if (OnStateChange) OnStateChange(this);
}

void TCustomPop3Cli::StateChange(TPop3State state) {
  // OnStateChange fires only on a real change, so setting the current state again is silent.
  if (state_ == state) return;
  state_ = state;
  TriggerStateChange();
}

void TCustomPop3Cli::Display(const std::string& line) {
  if (OnDisplay) OnDisplay(this, line);
}

void TCustomPop3Cli::SetErrorMessage(const std::string& text) {
  // Keeps the first message of a request; later ones are dropped until ClearErrors.
  if (errorMessage_.empty()) errorMessage_ = text;
}

void TCustomPop3Cli::SetError(const std::string& text, int code) {
  SetErrorMessage(text);
  // firstError_ likewise keeps its first Code. The server line is stored only for Pop3Refused,
  // where text is the server's own reply.
  if (firstError_.Code != 0) return;
  firstError_.Code = code;
  firstError_.Command = command_;
  if (code == Pop3Refused) firstError_.ServerLine = text;
}

void TCustomPop3Cli::ClearErrors() {
  errorMessage_.clear();
  firstError_ = TPop3Error{};
}

void TCustomPop3Cli::SetTimeoutStatus() {
  // Unlike SetErrorMessage, this overwrites the message, while a first error already recorded
  // stays.
  errorMessage_ = "426 Timeout";
  if (firstError_.Code == 0) firstError_ = TPop3Error{WSAETIMEDOUT, command_, {}};
  statusCode_ = 426;
  requestResult_ = 426;
}

void TCustomPop3Cli::NetworkError(int error) {
  // While a high-level request is aborting, the network error is not recorded; Complete turns the
  // result into 426 with its own text.
  if (highLevel_ && state_ == pop3Abort) {
    Complete(error);  // ends with the abort's own result and text
    return;
  }
  SetError("-ERR " + WSocketErrorDesc(error) + " (Winsock error #" + std::to_string(error) + ")", error);
  statusCode_ = 500;
  Complete(error);
}

void TCustomPop3Cli::CheckReady() {
  // pop3InternalReady is the state between the steps of a high-level request, so each next step
  // passes this check.
  if (state_ != pop3Ready && state_ != pop3InternalReady) throw Pop3Exception("POP3 component not ready");
}

void TCustomPop3Cli::ArmIdleTimer() {
  idleTimer_.SetEnabled(false);
  // An IdleTimeout of 0 or less leaves the timer off; otherwise each call restarts the full
  // interval.
  if (IdleTimeout <= 0) return;
  idleTimer_.SetInterval(IdleTimeout);
  idleTimer_.SetEnabled(true);
}

// ---- request done ----------------------------------------------------------------------------

void TCustomPop3Cli::TriggerRequestDone(int error) {
  // requestDoneFlag_ makes each request or step end once, however many socket events report its
  // end.
  if (requestDoneFlag_) return;
  // QUIT ends with the server's close; its reply alone is only noted.
  if (quitPending_ && connected_ && !quitReplied_) {
    quitReplied_ = true;
    return;
  }
  Complete(error);
}

void TCustomPop3Cli::Complete(int error) {
  if (requestDoneFlag_) return;
  requestDoneFlag_ = true;
  quitPending_ = false;
  nextLine_ = NextLine::None;
  idleTimer_.SetEnabled(false);
  requestResult_ = error;
  // Inside a high-level request a step's end only goes back to NextExecAsync. The client sits in
  // pop3InternalReady, and nothing is posted until Finish.
  if (highLevel_ && state_ != pop3Abort) {
    StateChange(pop3InternalReady);
    NextExecAsync();
    return;
  }
  if (highLevel_) {
    // A high-level request ended during an abort reports 426, and WSAEINTR becomes the first error
    // unless one came before.
    error = 426;
    SetError("426 Operation aborted.", WSAEINTR);
  }
  Finish(error);
}

void TCustomPop3Cli::Finish(int error) {
  // Clears the step set and posts the end. OnRequestDone therefore always runs later from the
  // message loop, never from inside this call.
  highLevel_ = false;
  fctSet_ = 0;
  fctPrv_ = pop3FctNone;
  requestResult_ = error;
  requestDoneFlag_ = true;
  idleTimer_.SetEnabled(false);
  StateChange(pop3Ready);
  PostMessage(window_->Handle(), WM_POP3_REQUEST_DONE, static_cast<WPARAM>(requestType_),
              static_cast<LPARAM>(static_cast<std::uint16_t>(error)));
}

// ---- high-level requests ---------------------------------------------------------------------

void TCustomPop3Cli::Open() { HighLevelAsync(pop3Open, Pop3Fct(pop3FctConnect) | Pop3Fct(pop3FctUser) | Pop3Fct(pop3FctPass)); }

void TCustomPop3Cli::HighLevelAsync(TPop3Request request, TPop3FctSet functions) {
  // Both checks throw before any field is touched, so a refused start leaves the running request's
  // state as it was.
  if (connected_ && (functions & Pop3Fct(pop3FctConnect))) throw Pop3Exception("pop3 component already connected");
  CheckReady();
  ClearErrors();
  lastResponse_.clear();
  requestType_ = request;
  requestResult_ = 0;
  requestDoneFlag_ = false;
  fctSet_ = functions;
  fctPrv_ = pop3FctNone;
  highLevelResult_ = 0;
  highLevel_ = true;
  NextExecAsync();
}

void TCustomPop3Cli::NextExecAsync() {
  // When a step failed and QUIT is still to come, every other step is dropped and only the QUIT
  // runs, with the failure kept in highLevelResult_. With no QUIT left, or when the QUIT itself
  // ended, the request finishes with the kept failure, else with this result.
  if (requestResult_ != 0) {
    if (fctPrv_ != pop3FctQuit && (fctSet_ & Pop3Fct(pop3FctQuit))) {
      // The session is still closed, but the request ends with the first error.
      highLevelResult_ = requestResult_;
      fctSet_ = Pop3Fct(pop3FctQuit);
    } else {
      Finish(highLevelResult_ != 0 ? highLevelResult_ : requestResult_);
      return;
    }
  }
  // Takes the first step still set in kStepOrder, clears its bit and starts it. That step's
  // Complete re-enters here, so each call runs just one step.
  for (TPop3Fct fct : kStepOrder) {
    if (!(fctSet_ & Pop3Fct(fct))) continue;
    fctSet_ = static_cast<TPop3FctSet>(fctSet_ & ~Pop3Fct(fct));
    fctPrv_ = fct;
    requestDoneFlag_ = false;
    try {
      switch (fct) {
        case pop3FctConnect: Connect(); break;
        case pop3FctUser: User(); break;
        case pop3FctPass: Pass(); break;
        case pop3FctRPop: RPop(); break;
        case pop3FctDele: Dele(); break;
        case pop3FctNoop: Noop(); break;
        case pop3FctList: List(); break;
        case pop3FctRSet: RSet(); break;
        case pop3FctAPop: APop(); break;
        case pop3FctRetr: Retr(); break;
        case pop3FctTop: Top(); break;
        case pop3FctStat: Stat(); break;
        case pop3FctUidl: Uidl(); break;
        case pop3FctLast: Last(); break;
        case pop3FctQuit: Quit(); break;
        default: break;
      }
    } catch (const std::exception& e) {
      // A step refused before sending: the request ends with it, not the event loop.
      SetError(e.what(), WSAENOTCONN);
      statusCode_ = 500;
      // Back to pop3InternalReady, so that a QUIT still set passes CheckReady in the recursive
      // call.
      StateChange(pop3InternalReady);
      requestResult_ = 500;
      NextExecAsync();
    }
    return;
  }
  // No step is left, so the request ends with a failure kept on the way to QUIT, or else 0.
  Finish(highLevelResult_);
}

// ---- connecting ------------------------------------------------------------------------------

void TCustomPop3Cli::Connect() {
  CheckReady();
  if (connected_) throw Pop3Exception("POP3 component already connected");
  // Inside a high-level request, requestType_ stays that of the sequence (pop3Open for Open),
  // which is what the request-done message reports.
  if (!highLevel_) requestType_ = pop3Connect;
  requestDoneFlag_ = false;
  requestResult_ = 0;
  quitPending_ = false;
  quitReplied_ = false;
  nextLine_ = NextLine::None;
  rcvLen_ = 0;
  timeStamp_.clear();
  ClearErrors();
  command_ = pop3Connect;
  StateChange(pop3DnsLookup);
  // One idle interval covers the lookup, the connect and the banner; only received data re-arms
  // it.
  ArmIdleTimer();
  try {
    socket_.DnsLookup(Host);
  } catch (const std::exception& e) {
    // A lookup that throws at once ends this step here, synchronously, with 500 and WSAEINVAL as
    // first error.
    SetError(std::string("-ERR ") + e.what(), WSAEINVAL);
    statusCode_ = 500;
    Complete(500);
  }
}

void TCustomPop3Cli::SocketDnsLookupDone(int error) {
  // Only a lookup this client is waiting for, or one overtaken by an abort, is taken, and only
  // while the request is still open.
  if (state_ != pop3DnsLookup && state_ != pop3Abort) return;
  if (requestDoneFlag_) return;
  if (error != 0) {
    NetworkError(error);
    return;
  }
  try {
    // Connects to the lookup's result with the caller's Port and LocalAddr. The request is not
    // done until the banner arrives.
    socket_.SetAddr(socket_.DnsResult());
    socket_.SetProto("tcp");
    socket_.SetPort(Port);
    socket_.SetLocalAddr(LocalAddr);
    StateChange(pop3Connecting);
    socket_.Connect();
  } catch (const std::exception& e) {
    SetError(std::string("-ERR ") + e.what(), WSAEINVAL);
    statusCode_ = 500;
    Complete(500);
  }
}

void TCustomPop3Cli::SocketSessionConnected(int error) {
  if (requestDoneFlag_) return;
  if (error != 0) {
    // The failure is reported before the socket is closed, so the close's event finds
    // requestDoneFlag_ set and adds nothing.
    connected_ = false;
    NetworkError(error);
    socket_.Close();
    return;
  }
  connected_ = true;
  StateChange(pop3WaitingBanner);
}

// ---- receiving -------------------------------------------------------------------------------

void TCustomPop3Cli::SocketDataAvailable(int) {
  // The last three bytes of the buffer are never filled. When no room is left, ReceivedBytes hands
  // the buffered bytes on as one line before anything more is read.
  const int room = kRcvBufferSize - rcvLen_ - 3;
  if (room <= 0) {
    ReceivedBytes();
    return;
  }
  const int count = socket_.Receive(rcvBuffer_.data() + rcvLen_, room);
  // A receive of zero or less adds nothing and parses nothing.
  if (count <= 0) return;
  rcvLen_ += count;
  // Data re-arms the idle timer while a request runs, so a long but steady download does not time
  // out.
  if (!requestDoneFlag_) ArmIdleTimer();
  ReceivedBytes();
}

void TCustomPop3Cli::InjectReply(const void* data, int length) {
  const auto* bytes = static_cast<const char*>(data);
  // Copies bytes in pieces of at most the buffer's free room, parsing after each piece, so long
  // input also exercises the cut of overlong lines.
  while (length > 0) {
    const int count = std::min(kRcvBufferSize - rcvLen_ - 3, length);
    std::memcpy(rcvBuffer_.data() + rcvLen_, bytes, static_cast<std::size_t>(count));
    rcvLen_ += count;
    bytes += count;
    length -= count;
    ReceivedBytes();
  }
}

void TCustomPop3Cli::ReceivedBytes() {
  // Loops until no full line is left. Each line is removed from the front of the buffer before its
  // handlers run, so a handler that sends the next command (as the steps of Open do) finds the
  // buffer consistent.
  for (;;) {
    char* begin = rcvBuffer_.data();
    int lineLength = -1;
    int consumed = 0;
    // Only CR and LF together end a line; a lone CR or LF stays inside it.
    for (int i = 0; i + 1 < rcvLen_; ++i)
      if (begin[i] == '\r' && begin[i + 1] == '\n') {
        lineLength = i;
        consumed = i + 2;
        break;
      }
    if (lineLength < 0) {
      // A line that fills the buffer is cut into a line of its own.
      if (rcvLen_ < kRcvBufferSize - 3) return;
      lineLength = rcvLen_;
      consumed = rcvLen_;
    }
    lastResponse_.assign(begin, static_cast<std::size_t>(lineLength));
    rcvLen_ -= consumed;
    std::memmove(begin, begin + consumed, static_cast<std::size_t>(rcvLen_));
    // A copy is passed, because the handlers change lastResponse_; dot-unstuffing and the final
    // "." do.
    const std::string line = lastResponse_;
    TriggerResponse(line);
    HandleLine();
  }
}

void TCustomPop3Cli::HandleLine() {
  const std::string line = lastResponse_;
  Display("< " + line);
  switch (state_) {
    case pop3WaitingBanner: {
      // A banner that does not start with '+' is a refusal. The result is kept in requestResult_
      // and the socket closed, and the close's event then ends the request with that result.
      if (line.empty() || line[0] != '+') {
        statusCode_ = 500;
        SetError(line, Pop3Refused);
        requestResult_ = statusCode_;
        socket_.Close();
        return;
      }
      statusCode_ = 0;
      const std::size_t open = line.find('<');
      const std::size_t close = open == std::string::npos ? std::string::npos : line.find('>', open);
      // The APOP timestamp runs from the banner's first '<' to the next '>', both kept. Without
      // one, APop refuses.
      if (close != std::string::npos) timeStamp_ = line.substr(open, close - open + 1);
      protocolState_ = pop3WaitingUser;
      StateChange(pop3Connected);
      TriggerSessionConnected(0);
      // This ends the Connect step. In Open, the USER step starts from inside this call.
      TriggerRequestDone(0);
      return;
    }
    case pop3WaitingResponse:
      if (nextLine_ == NextLine::Status) StatusLineReceived();
      else if (nextLine_ == NextLine::MultiLine) MultiLineReceived();
      else throw Pop3Exception("Program error: FNext is nil");
      return;
    default:
      return;
  }
}

void TCustomPop3Cli::StatusLineReceived() {
  // Only a leading '+' counts as success; an empty line is a refusal.
  const bool good = !lastResponse_.empty() && lastResponse_[0] == '+';
  statusCode_ = good ? 0 : 500;
  if (!good) {
    requestResult_ = statusCode_;
    SetError(lastResponse_, Pop3Refused);
    TriggerRequestDone(requestResult_);
    return;
  }
  requestResult_ = 0;
  // The protocol state advances only on success, so a refused USER or PASS leaves the session
  // still waiting for credentials.
  protocolState_ = nextProtocolState_;
  switch (continuation_) {
    // A multi-line answer ends the request later, at its "." line; the status line only opens it.
    case Continuation::ListLines:
      nextLine_ = NextLine::MultiLine;
      if (OnListBegin) OnListBegin(this);
      return;
    case Continuation::UidlLines:
      nextLine_ = NextLine::MultiLine;
      if (OnUidlBegin) OnUidlBegin(this);
      return;
    case Continuation::MessageLines:
      nextLine_ = NextLine::MultiLine;
      if (OnMessageBegin) OnMessageBegin(this);
      return;
    case Continuation::ListStatus:
      // A malformed "+OK" reply to LIST n overwrites MsgNum and the size with 0.
      ExtractNumbers(lastResponse_, MsgNum, msgSize_);
      break;
    case Continuation::UidlStatus:
      ExtractUidl(lastResponse_, MsgNum, msgUidl_);
      break;
    case Continuation::StatStatus:
      // "+OK 2 320" gives 2 messages of 320 bytes in all.
      ExtractNumbers(lastResponse_, msgCount_, msgSize_);
      break;
    case Continuation::None:
      break;
  }
  TriggerRequestDone(0);
}

void TCustomPop3Cli::MultiLineReceived() {
  // A lone "." ends the answer and is cleared, so lastResponse_ does not show the terminator
  // afterwards.
  if (lastResponse_ == ".") {
    switch (continuation_) {
      case Continuation::ListLines:
        if (OnListEnd) OnListEnd(this);
        break;
      case Continuation::UidlLines:
        if (OnUidlEnd) OnUidlEnd(this);
        break;
      default:
        if (OnMessageEnd) OnMessageEnd(this);
        break;
    }
    lastResponse_.clear();
    TriggerRequestDone(0);
    return;
  }
  // Dot-unstuffing: a line starting with ".." loses its first dot, so "..x" reaches the handler as
  // ".x", while "." alone was the end.
  if (lastResponse_.compare(0, 2, "..") == 0) lastResponse_.erase(0, 1);
  switch (continuation_) {
    case Continuation::ListLines:
      // Each list line such as "1 120" fills MsgNum and the size before OnListLine runs.
      ExtractNumbers(lastResponse_, MsgNum, msgSize_);
      if (OnListLine) OnListLine(this);
      break;
    case Continuation::UidlLines:
      ExtractUidl(lastResponse_, MsgNum, msgUidl_);
      if (OnUidlLine) OnUidlLine(this);
      break;
    default:
      if (OnMessageLine) OnMessageLine(this);
      break;
  }
}

void TCustomPop3Cli::SocketSessionClosed(int error) {
  // This is read before connected_ is cleared. A close in the middle of a list or message means
  // the answer was cut off.
  const bool inMultiLine = state_ == pop3WaitingResponse && nextLine_ == NextLine::MultiLine;
  connected_ = false;
  rcvLen_ = 0;
  if (OnSessionClosed) OnSessionClosed(this, error);
  protocolState_ = pop3Disconnected;
  if (requestDoneFlag_) return;
  // The close after QUIT is its normal end, whether or not the reply came first.
  if (quitPending_) {
    Complete(0);
  } else if (inMultiLine) {
    SetError("-ERR Disconnected unexpectedly", WSAECONNRESET);
    statusCode_ = 500;
    Complete(500);
  } else if (requestResult_ != 0) {
    // The greeting was refused.
    Complete(requestResult_);
  } else {
    // Any other close while a request runs is reported as an interrupted connection.
    NetworkError(WSAEINTR);
  }
}

void TCustomPop3Cli::IdleTimedOut() {
  idleTimer_.SetEnabled(false);
  // A timer event after the request ended, or between steps, is ignored.
  if (requestDoneFlag_ || state_ == pop3Ready || state_ == pop3InternalReady) return;
  SetError("426 Timeout", WSAETIMEDOUT);
  statusCode_ = 426;
  // Nothing more of this request runs, not even a QUIT of its sequence: the server is gone.
  fctSet_ = 0;
  highLevelResult_ = 0;
  // Complete runs before the socket is aborted, so any close event the abort raises finds the
  // request already done.
  Complete(426);
  socket_.Abort();
}

// ---- commands --------------------------------------------------------------------------------

void TCustomPop3Cli::SendCommand(const std::string& command) {
  // The message loop is not run before sending: the steps of Open start their command from inside
  // this client's own receive handler, and a nested loop there would deliver the socket's next
  // data into the line loop that is still running.
  Display("> " + MaskPassword(command));
  // CR LF is added here, so command itself must carry none.
  socket_.SendStr(command + "\r\n");
}

void TCustomPop3Cli::ExecAsync(TPop3Request request, const std::string& command, TPop3ProtocolState nextState,
                               Continuation continuation) {
  // Only a ready, connected client sends. A single command clears the last request's errors;
  // inside a high-level request they are kept, so the sequence's first failure survives.
  CheckReady();
  if (!connected_) throw Pop3Exception("POP3 component not connected");
  if (!highLevel_) {
    requestType_ = request;
    ClearErrors();
  }
  command_ = request;
  requestDoneFlag_ = false;
  requestResult_ = 0;
  // With quitPending_, the server's close ends a QUIT even if the reply never came.
  quitPending_ = request == pop3Quit;
  quitReplied_ = false;
  nextLine_ = NextLine::Status;
  nextProtocolState_ = nextState;
  continuation_ = continuation;
  StateChange(pop3WaitingResponse);
  ArmIdleTimer();
  SendCommand(command);
}

void TCustomPop3Cli::CheckProtocolState(bool allowed, const std::string& message) {
  if (allowed) return;
  // The errors are cleared first, so this message becomes the first error. Inside a high-level
  // request NextExecAsync catches the exception; a direct call passes it to the caller.
  ClearErrors();
  SetError(message, WSAENOTCONN);
  Display(message);
  throw Pop3Exception(message);
}

void TCustomPop3Cli::User() {
  // These checks rely on the declared order of the TPop3ProtocolState values.
  CheckProtocolState(protocolState_ <= pop3WaitingUser, "-ERR USER command invalid now");
  ExecAsync(pop3User, "USER " + Trim(UserName), pop3WaitingPass, Continuation::None);
}

void TCustomPop3Cli::Pass() {
  CheckProtocolState(protocolState_ < pop3Transaction, "-ERR PASS command invalid now");
  ExecAsync(pop3Pass, "PASS " + Trim(PassWord), pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::RPop() {
  CheckProtocolState(protocolState_ < pop3Transaction, "-ERR RPOP command invalid now");
  ExecAsync(pop3RPop, "RPOP " + Trim(PassWord), pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::APop() {
  CheckProtocolState(protocolState_ == pop3WaitingUser, "-ERR APOP command invalid now");
  CheckProtocolState(!timeStamp_.empty(), "-ERR Server do not support APOP (no timestamp)");
  // The digest is MD5 of the banner timestamp followed by the trimmed password. StrMD5 gives
  // upper-case hex, which the loop lowers before sending.
  std::string digest = StrMD5(timeStamp_ + Trim(PassWord));
  for (char& c : digest)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ExecAsync(pop3APop, "APOP " + Trim(UserName) + " " + digest, pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::Quit() {
  CheckReady();
  // QUIT without a connection succeeds at once, so a sequence that ends in QUIT after a failed
  // connect still finishes cleanly.
  if (!connected_) {
    if (!highLevel_) requestType_ = pop3Quit;
    requestDoneFlag_ = false;
    Complete(0);
    return;
  }
  ExecAsync(pop3Quit, "QUIT", pop3Disconnected, Continuation::None);
}

namespace {
std::string WithNumber(const char* command, int number) { return std::string(command) + " " + std::to_string(number); }
}  // namespace

void TCustomPop3Cli::Stat() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR STAT command invalid now");
  ExecAsync(pop3Stat, "STAT", pop3Transaction, Continuation::StatStatus);
}

void TCustomPop3Cli::List() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR LIST command invalid now");
  // A MsgNum above 0 asks for one message with a one-line answer; 0 or less lists them all.
  if (MsgNum > 0) ExecAsync(pop3List, WithNumber("LIST", MsgNum), pop3Transaction, Continuation::ListStatus);
  else ExecAsync(pop3List, "LIST", pop3Transaction, Continuation::ListLines);
}

void TCustomPop3Cli::Uidl() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR UIDL command invalid now");
  if (MsgNum > 0) ExecAsync(pop3Uidl, WithNumber("UIDL", MsgNum), pop3Transaction, Continuation::UidlStatus);
  else ExecAsync(pop3Uidl, "UIDL", pop3Transaction, Continuation::UidlLines);
}

void TCustomPop3Cli::Retr() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR RETR command invalid now");
  ExecAsync(pop3Retr, WithNumber("RETR", MsgNum), pop3Transaction, Continuation::MessageLines);
}

void TCustomPop3Cli::Top() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR TOP command invalid now");
  // A negative line count is refused before sending; 0 asks for the headers only.
  if (MsgLines < 0) throw Pop3Exception("Invalid MsgLines for TOP command");
  ExecAsync(pop3Top, WithNumber("TOP", MsgNum) + " " + std::to_string(MsgLines), pop3Transaction,
            Continuation::MessageLines);
}

void TCustomPop3Cli::Dele() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR DELE command invalid now");
  ExecAsync(pop3Dele, WithNumber("DELE", MsgNum), pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::Noop() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR NOOP command invalid now");
  ExecAsync(pop3Noop, "NOOP", pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::Last() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR LAST command invalid now");
  ExecAsync(pop3Last, "LAST", pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::RSet() {
  CheckProtocolState(protocolState_ == pop3Transaction, "-ERR RSET command invalid now");
  ExecAsync(pop3RSet, "RSET", pop3Transaction, Continuation::None);
}

void TCustomPop3Cli::Abort() {
  // The state turns pop3Abort first, so a late lookup or close sees the abort. A high-level
  // request still open then ends with 426 through Complete, a single command with WSAEINTR.
  idleTimer_.SetEnabled(false);
  StateChange(pop3Abort);
  socket_.CancelDnsLookup();
  socket_.Abort();
  if (!requestDoneFlag_) {
    // Nothing was open to close: the request ends here.
    if (highLevel_) Complete(426);
    else NetworkError(WSAEINTR);
  }
  // Whatever ran above, the client is pop3Ready when Abort returns.
  StateChange(pop3Ready);
}

// ---- test seam -------------------------------------------------------------------------------

void TCustomPop3Cli::StartReplyForTest(TPop3Request request) {
  // Sets the fields ExecAsync or Connect would, without a socket. pop3Connect then waits for the
  // banner, and any other request for a status line in the transaction state.
  requestType_ = request;
  requestDoneFlag_ = false;
  requestResult_ = 0;
  ClearErrors();
  command_ = request;
  rcvLen_ = 0;
  connected_ = true;
  quitPending_ = request == pop3Quit;
  quitReplied_ = false;
  if (request == pop3Connect) {
    protocolState_ = pop3Disconnected;
    StateChange(pop3WaitingBanner);
    return;
  }
  protocolState_ = pop3Transaction;
  nextProtocolState_ = request == pop3Quit ? pop3Disconnected : pop3Transaction;
  nextLine_ = NextLine::Status;
  switch (request) {
    case pop3List: continuation_ = MsgNum > 0 ? Continuation::ListStatus : Continuation::ListLines; break;
    case pop3Uidl: continuation_ = MsgNum > 0 ? Continuation::UidlStatus : Continuation::UidlLines; break;
    case pop3Retr:
    case pop3Top: continuation_ = Continuation::MessageLines; break;
    case pop3Stat:
    case pop3Last: continuation_ = Continuation::StatStatus; break;
    default: continuation_ = Continuation::None; break;
  }
  StateChange(pop3WaitingResponse);
}

// The server's close, with no error.
void TCustomPop3Cli::ReplyClosedForTest() { SocketSessionClosed(0); }

// ---- blocking variant ------------------------------------------------------------------------

void TSyncPop3Cli::TriggerResponse(const std::string& line) {
  // Each response line pushes the deadline out by Timeout seconds, so Timeout limits the silence
  // between lines, not the whole request.
  if (Timeout > 0) deadline_ = MillisecondsNow() + static_cast<std::int64_t>(Timeout) * 1000;
  TPop3Cli::TriggerResponse(line);
}

bool TSyncPop3Cli::WaitUntilReady() {
  deadline_ = MillisecondsNow() + static_cast<std::int64_t>(Timeout) * 1000;
  // Pumps the application's message loop until Finish sets pop3Ready; a deadline passed or an
  // application shutting down aborts the request instead.
  while (State() != pop3Ready) {
    if ((Timeout > 0 && MillisecondsNow() > deadline_) || (Application && Application->Terminated())) {
      Abort();
      // This runs after Abort, so the timeout's 426 replaces the result the abort recorded.
      SetTimeoutStatus();
      return false;
    }
    if (Application) Application->ProcessMessages();
    // A zero sleep yields the thread between polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(0));
  }
  return RequestResult() == 0;
}

bool TSyncPop3Cli::Synchronize(void (TCustomPop3Cli::*command)()) {
  try {
    (this->*command)();
    return WaitUntilReady();
  } catch (const std::exception&) {
    return false;
  }
}

bool TSyncPop3Cli::ConnectSync() { return Synchronize(&TCustomPop3Cli::Connect); }
bool TSyncPop3Cli::OpenSync() { return Synchronize(&TCustomPop3Cli::Open); }
bool TSyncPop3Cli::UserSync() { return Synchronize(&TCustomPop3Cli::User); }
bool TSyncPop3Cli::PassSync() { return Synchronize(&TCustomPop3Cli::Pass); }
bool TSyncPop3Cli::RetrSync() { return Synchronize(&TCustomPop3Cli::Retr); }
bool TSyncPop3Cli::DeleSync() { return Synchronize(&TCustomPop3Cli::Dele); }
bool TSyncPop3Cli::UidlSync() { return Synchronize(&TCustomPop3Cli::Uidl); }
bool TSyncPop3Cli::LastSync() { return Synchronize(&TCustomPop3Cli::Last); }
bool TSyncPop3Cli::RPopSync() { return Synchronize(&TCustomPop3Cli::RPop); }
bool TSyncPop3Cli::TopSync() { return Synchronize(&TCustomPop3Cli::Top); }
bool TSyncPop3Cli::ListSync() { return Synchronize(&TCustomPop3Cli::List); }
bool TSyncPop3Cli::StatSync() { return Synchronize(&TCustomPop3Cli::Stat); }
bool TSyncPop3Cli::QuitSync() { return Synchronize(&TCustomPop3Cli::Quit); }
bool TSyncPop3Cli::APopSync() { return Synchronize(&TCustomPop3Cli::APop); }
// Abort leaves the client pop3Ready, so the wait returns at once with the last request's result.
bool TSyncPop3Cli::AbortSync() { return Synchronize(&TCustomPop3Cli::Abort); }
bool TSyncPop3Cli::RSetSync() { return Synchronize(&TCustomPop3Cli::RSet); }
bool TSyncPop3Cli::NoopSync() { return Synchronize(&TCustomPop3Cli::Noop); }
