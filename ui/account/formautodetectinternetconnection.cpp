/*
 * A modal window that looks for a way to reach a test address. It tries direct on port 80, then
 * the desktop's HTTP and SOCKS proxies, then the browser profile's proxies, then direct on ports
 * 1080, 8000 and 8080. The first attempt whose response body equals the expected reply wins, and
 * Run hands back its proxy and port. The steps are driven by a single-shot timer: each tick runs
 * step_, sets the next step and starts a request. A reply that does not match, or an error, logs a
 * line and re-arms the timer. A separate timer only animates the progress bar.
 */
#include "ui/account/formautodetectinternetconnection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/appparam.h"
#include "foundation/browserproxies.h"
#include "foundation/messagetable.h"
#include "net/httpcom.h"
#include "platform/desktopproxy.h"
#include "platform/firefoxprofile.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/systemproxysource.h"
#include "ui/account/accountformutil.h"

// Points at the window only while Run is inside ShowModal; the destructor clears it if it still
// points here.
TFormAutoDetectInternetConnection* FormAutoDetectInternetConnection = nullptr;

namespace {

constexpr int MsgEchoPath = 50302;
constexpr int MsgEchoReply = 50303;
constexpr int MsgTryDirect = 50501;
constexpr int MsgTryDirectOnPort = 50502;
constexpr int MsgReadingDesktop = 50511;
constexpr int MsgDesktopDirect = 50512;
constexpr int MsgDesktopHttp = 50513;
constexpr int MsgDesktopSocks = 50514;
constexpr int MsgReadingFirefox = 50521;
constexpr int MsgFirefoxDirect = 50522;
constexpr int MsgFirefoxHttp = 50523;
constexpr int MsgFirefoxSocks = 50524;
constexpr int MsgConnected = 50531;
constexpr int MsgConnectionError = 50534;
constexpr int MsgNothingFound = 50541;

// A reply that is not the expected text.
constexpr int CodeWrongReply = 3002;
// Only errors with this code get the HTTP status and reason added to the log line.
constexpr int CodeHttpFailure = 1999;

// The message with its "%s" and "%d" filled in order.
std::string HostPortText(int messageId, const std::string& host, int port) {
  // Fills the first "%s" with the host, then the first "%d" after it with the port. For "%s:%d"
  // with host "h" and port 8080 this gives "h:8080". The direct steps pass an empty host, so "%s"
  // simply disappears.
  std::string text = LoadStr(messageId);
  const std::size_t s = text.find("%s");
  if (s != std::string::npos) text.replace(s, 2, host);
  // The search for "%d" starts past the inserted host, so a "%d" inside the host text is never
  // replaced.
  const std::size_t d = text.find("%d", s == std::string::npos ? 0 : s + host.size());
  if (d != std::string::npos) text.replace(d, 2, std::to_string(port));
  return text;
}

// The host of an "http://host[:port]/path" address.
std::string HostOf(const std::string& url) {
  std::string rest = url;
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest.erase(0, scheme + 3);
  return rest.substr(0, rest.find_first_of(":/?"));
}

}  // namespace

// A function-local static: one shared instance for the whole program, created on first use.
TAutoDetectSeams& AutoDetectSeams() {
  static TAutoDetectSeams seams;
  return seams;
}

void ResetAutoDetectSeams() { AutoDetectSeams() = TAutoDetectSeams{}; }

// Nothing is tried until the window is shown. OnShow and Wiederholen both call FormShow, which
// restarts from step 10.
TFormAutoDetectInternetConnection::TFormAutoDetectInternetConnection(QWidget* owner)
    : TForm("TFormAutoDetectInternetConnection", owner), httpCom_(std::make_unique<THttpCom>()) {
  setWindowTitle(ToQString("Automatische Konfiguration der Internetverbindung"));
  resize(560, 380);
  Sizeable = true;
  auto* layout = new QVBoxLayout(this);
  MemoLog = new QPlainTextEdit(this);
  MemoLog->setReadOnly(true);
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoLog->setStyleSheet("QPlainTextEdit { background: #FFFBE6; }");
  layout->addWidget(MemoLog, 1);
  LResult = new TLabel(this);
  LResult->setWordWrap(true);
  layout->addWidget(LResult);
  BtnRepeat = NewButton(this, "Wiederholen");
  BtnCancel = NewButton(this, "Abbruch");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnRepeat);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  layout->addWidget(ProgressBar1);

  TimerAnim.SetInterval(150);
  TimerAnim.OnTimer = [this] { TimerAnimTimer(); };
  TimerNextStep.SetInterval(50);
  TimerNextStep.OnTimer = [this] { TimerNextStepTimer(); };
  // Only the response body matters here; the two string arguments are ignored.
  httpCom_->OnDone = [this](TMemoryStream& body, const std::string&, const std::string&) { HttpComDone(body); };
  httpCom_->OnError = [this](int code, int status, const std::string& reason) { HttpComError(code, status, reason); };
  OnSignal(BtnRepeat, &QPushButton::clicked, this, [this] { FormShow(); });
  OnSignal(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelGlimClick(); });
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

// Both timers are stopped so that no pending tick reaches a destroyed window.
TFormAutoDetectInternetConnection::~TFormAutoDetectInternetConnection() {
  TimerAnim.SetEnabled(false);
  TimerNextStep.SetEnabled(false);
  if (FormAutoDetectInternetConnection == this) FormAutoDetectInternetConnection = nullptr;
}

// The address and the expected reply are stored before ShowModal because showing starts the steps
// that read them. proxy and httpPort are written only on mrOk; otherwise they keep the caller's
// values.
bool TFormAutoDetectInternetConnection::Run(const std::string& testAddress, const std::string& expectedReply,
                                            TProxyInfo& proxy, int& httpPort) {
  testAddress_ = testAddress;
  expectedReply_ = expectedReply;
  FormAutoDetectInternetConnection = this;
  const int result = ShowModal();
  FormAutoDetectInternetConnection = nullptr;
  if (result != mrOk) return false;
  proxy = resultProxy_;
  httpPort = resultPort_;
  return true;
}

// Runs its own probe window on the stack against the current server's echo path. AppParam is
// dereferenced without a check and is changed only when the detection succeeds.
bool TFormAutoDetectInternetConnection::DetectAndStore() {
  TProxyInfo proxy;
  int port = 80;
  TFormAutoDetectInternetConnection probe;
  const std::string address = "http://" + AppParam->ServerNames.GetCurrent() + LoadStr(MsgEchoPath);
  if (!probe.Run(address, LoadStr(MsgEchoReply), proxy, port)) return false;
  AppParam->iHttpPort = port;
  AppParam->ProxyInfo = proxy;
  return true;
}

// Resets the log, the progress bar and the step, and blocks closing until a success or a cancel.
void TFormAutoDetectInternetConnection::FormShow() {
  ProgressBar1->setValue(0);
  MemoLog->clear();
  TimerAnim.SetEnabled(true);
  step_ = 10;
  TimerNextStep.SetEnabled(true);
  BtnRepeat->setVisible(false);
  LResult->clear();
  mayClose_ = false;
}

// mayClose_ is set only by a success or by Abbruch. After step 100 the window therefore still
// cannot be closed by other means; Wiederholen restarts instead.
void TFormAutoDetectInternetConnection::FormCloseQuery(bool& canClose) { canClose = mayClose_; }

// Adds 2 per 150 ms tick and wraps to 0 once it would pass 100: 0, 2, …, 100, then 0, which makes
// about 7.6 s per sweep.
void TFormAutoDetectInternetConnection::TimerAnimTimer() {
  const int next = ProgressBar1->value() + 2;
  ProgressBar1->setValue(next > ProgressBar1->maximum() ? 0 : next);
}

void TFormAutoDetectInternetConnection::TimerNextStepTimer() {
  // The timer is single-shot. Steps that start a request leave it off, and the request's outcome
  // re-arms it. The reading steps (20 and 30) re-arm it themselves.
  TimerNextStep.SetEnabled(false);
  // Step 10 is direct on 80. 20 reads the desktop settings, and 21/22 are its HTTP/SOCKS proxies.
  // 30 reads the browser profile, and 31/32 are its proxies. 40–42 are direct on other ports. 100
  // gives up.
  switch (step_) {
    case 10:
      Log(LoadStr(MsgTryDirect));
      // An empty proxy and writePort false keep the test address exactly as given, unless the
      // PortOnWire seam is set.
      resultProxy_ = TProxyInfo{};
      resultPort_ = 80;
      step_ = 20;
      RequestTestAddress(resultProxy_, false);
      break;
    case 20:
      Log("");
      Log(LoadStr(MsgReadingDesktop));
      ReadDesktopProxies();
      // HTTP is tried before SOCKS. If neither is enabled, the whole desktop block is skipped and
      // the browser block follows.
      if (desktopHttp_.Enabled) {
        step_ = 21;
      } else if (desktopSocks_.Enabled) {
        step_ = 22;
      } else {
        Log(LoadStr(MsgDesktopDirect));
        step_ = 30;
      }
      TimerNextStep.SetEnabled(true);
      break;
    case 21:
      // When SOCKS is not enabled, step 22 is skipped and the next tick goes straight to the
      // browser settings.
      TryProxy(MsgDesktopHttp, desktopHttp_, false, desktopSocks_.Enabled ? 22 : 30);
      break;
    case 22:
      TryProxy(MsgDesktopSocks, desktopSocks_, true, 30);
      break;
    case 30:
      Log("");
      Log(LoadStr(MsgReadingFirefox));
      ReadFirefoxProxies();
      if (firefoxHttp_.Enabled) {
        step_ = 31;
      } else if (firefoxSocks_.Enabled) {
        step_ = 32;
      } else {
        Log(LoadStr(MsgFirefoxDirect));
        step_ = 40;
      }
      TimerNextStep.SetEnabled(true);
      break;
    case 31:
      TryProxy(MsgFirefoxHttp, firefoxHttp_, true, firefoxSocks_.Enabled ? 32 : 40);
      break;
    case 32:
      TryProxy(MsgFirefoxSocks, firefoxSocks_, true, 40);
      break;
    case 40:
      TryDirect(1080, 41);
      break;
    case 41:
      TryDirect(8000, 42);
      break;
    case 42:
      TryDirect(8080, 100);
      break;
    case 100:
      // The timer is not re-armed, so the sequence ends here until Wiederholen starts it again.
      TimerAnim.SetEnabled(false);
      LResult->setText(ToQString(LoadStr(MsgNothingFound)));
      BtnRepeat->setVisible(true);
      ProgressBar1->setValue(100);
      break;
    // An unknown step does nothing and does not re-arm the timer, so the sequence stops.
    default:
      break;
  }
}

void TFormAutoDetectInternetConnection::TryDirect(int port, int next) {
  Log("");
  Log(HostPortText(MsgTryDirectOnPort, "", port));
  resultProxy_ = TProxyInfo{};
  resultPort_ = port;
  step_ = next;
  RequestTestAddress(resultProxy_, true);
}

// resultPort_ is left as it is. In the proxy steps it is still the 80 set in step 10, because only
// the later direct steps change it.
void TFormAutoDetectInternetConnection::TryProxy(int messageId, const TProxyInfo& record, bool writePort, int next) {
  Log("");
  Log(HostPortText(messageId, record.Host, record.Port));
  resultProxy_ = record;
  step_ = next;
  RequestTestAddress(resultProxy_, writePort);
}

// The PortOnWire seam takes precedence over writePort: when it is set, the port it derives from
// resultPort_ always goes into the URL. Both timeouts come from seams.timeout.
void TFormAutoDetectInternetConnection::RequestTestAddress(const TProxyInfo& proxy, bool writePort) {
  const TAutoDetectSeams& seams = AutoDetectSeams();
  std::string url = testAddress_;
  if (seams.PortOnWire) url = AddPortToUrl(testAddress_, seams.PortOnWire(resultPort_));
  else if (writePort) url = AddPortToUrl(testAddress_, resultPort_);
  httpCom_->Request(url, proxy, false, seams.timeout, seams.timeout);
}

void TFormAutoDetectInternetConnection::HttpComDone(TMemoryStream& body) {
  // The body is compared byte for byte as a whole. Any difference, an extra newline included,
  // counts as a failure and moves on to the next step.
  const std::string reply(body.Bytes().begin(), body.Bytes().end());
  if (reply != expectedReply_) {
    HttpComError(CodeWrongReply, 0, "");
    return;
  }
  Log(LoadStr(MsgConnected));
  TimerAnim.SetEnabled(false);
  // resultProxy_ and resultPort_ still hold the winning attempt, which Run copies out.
  mayClose_ = true;
  SetModalResult(mrOk);
}

void TFormAutoDetectInternetConnection::HttpComError(int code, int httpStatus, const std::string& reason) {
  std::string line = LoadStr(MsgConnectionError) + ": " + std::to_string(code);
  // For example "<message>: 1999 (404/Not Found)"; other codes log only the number.
  if (code == CodeHttpFailure) line += " (" + std::to_string(httpStatus) + "/" + reason + ")";
  Log(line);
  // The step to run next was already stored before the request started, so re-arming moves on to
  // it.
  TimerNextStep.SetEnabled(true);
}

void TFormAutoDetectInternetConnection::BtnCancelGlimClick() {
  TimerAnim.SetEnabled(false);
  // A step waiting for its tick would otherwise start a request after the window closed.
  TimerNextStep.SetEnabled(false);
  httpCom_->SetAborted();
  mayClose_ = true;
  // Cancelling leaves resultProxy_ and resultPort_ as they are, but Run ignores them because the
  // result is not mrOk.
  SetModalResult(mrCancel);
}

void TFormAutoDetectInternetConnection::Log(const std::string& line) { MemoLog->appendPlainText(ToQString(line)); }

// Both records are disabled first, so a source without settings leaves nothing to try. The source
// comes from the seam when one is set, otherwise from the system. The logins are copied only into
// records that turned out enabled.
void TFormAutoDetectInternetConnection::ReadDesktopProxies() {
  desktopHttp_.Enabled = 0;
  desktopSocks_.Enabled = 0;
  std::shared_ptr<TDesktopProxySource> source = AutoDetectSeams().DesktopProxy;
  if (!source) source = std::make_shared<TSystemProxySource>();
  const TDesktopProxySettings settings = ReadDesktopProxySettings(*source, HostOf(testAddress_));
  const TBrowserProxies proxies = ProxiesFromInternetSettings(settings.ProxyEnable, settings.ProxyServer);
  desktopHttp_ = proxies.Http;
  desktopSocks_ = proxies.Socks;
  if (desktopHttp_.Enabled) {
    desktopHttp_.User = settings.HttpLogin.User;
    desktopHttp_.Password = settings.HttpLogin.Password;
  }
  if (desktopSocks_.Enabled) {
    desktopSocks_.User = settings.SocksLogin.User;
    desktopSocks_.Password = settings.SocksLogin.Password;
  }
}

// The seam's directory is used unless it is empty; otherwise the default profile directory is
// read. No login is taken for these proxies.
void TFormAutoDetectInternetConnection::ReadFirefoxProxies() {
  firefoxHttp_.Enabled = 0;
  firefoxSocks_.Enabled = 0;
  const std::string& seamDirectory = AutoDetectSeams().FirefoxDirectory;
  const TBrowserProxies proxies =
      ProxiesFromFirefoxPrefs(FirefoxPrefsText(seamDirectory.empty() ? FirefoxDirectory() : seamDirectory));
  firefoxHttp_ = proxies.Http;
  firefoxSocks_ = proxies.Socks;
}
