#pragma once
// "Automatische Konfiguration der Internetverbindung": the connection probe. It asks the service
// for its echo in turn directly on port 80, through the HTTP and SOCKS proxies the desktop is set
// to, through those of the user's Firefox profile, and directly on the ports 1080, 8000 and 8080,
// logging each attempt, and stops at the first attempt whose reply is the expected text. A step
// timer carries the attempts one after the other; a request's failure restarts it.
#include <functional>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/stream.h"
#include "platform/timer.h"
#include "protocol/proxyinfo.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDesktopProxySource;
class THttpCom;

// What tests change of the probe, never reachable from the settings.
struct TAutoDetectSeams {
  int timeout = 10000;  // ms, the connect and the idle time-out of every attempt
  // The port a request for one of the fixed ports (80, 1080, 8000, 8080) goes to; unset: itself.
  std::function<int(int port)> PortOnWire;
  // Where the desktop's proxy is read; unset: this session's environment and settings.
  std::shared_ptr<TDesktopProxySource> DesktopProxy;
  // The folder of Firefox's profiles.ini; empty: the user's.
  std::string FirefoxDirectory;
};

TAutoDetectSeams& AutoDetectSeams();
void ResetAutoDetectSeams();

class TFormAutoDetectInternetConnection : public TForm {
  Q_OBJECT
public:
  explicit TFormAutoDetectInternetConnection(QWidget* owner = nullptr);
  ~TFormAutoDetectInternetConnection() override;

  QPlainTextEdit* MemoLog;
  QLabel* LResult;
  QPushButton* BtnRepeat;
  QPushButton* BtnCancel;
  QProgressBar* ProgressBar1;
  TTimer TimerAnim;
  TTimer TimerNextStep;

  // Shows the probe modally; true when it found a working way, which is then in proxy and
  // httpPort (left alone otherwise).
  bool Run(const std::string& testAddress, const std::string& expectedReply, TProxyInfo& proxy, int& httpPort);
  // Run with the current server's echo address; on success the way found is stored in AppParam's
  // iHttpPort and proxy record (not saved).
  static bool DetectAndStore();

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void TimerAnimTimer();
  void TimerNextStepTimer();
  void BtnCancelGlimClick();

  int Step() const { return step_; }
  bool MayClose() const { return mayClose_; }

private:
  void HttpComDone(TMemoryStream& body);
  void HttpComError(int code, int httpStatus, const std::string& reason);
  void Log(const std::string& line);
  // Requests the test address through proxy (none when disabled); with writePort the port goes
  // into the address after the host name.
  void RequestTestAddress(const TProxyInfo& proxy, bool writePort);
  void TryDirect(int port, int next);
  void TryProxy(int messageId, const TProxyInfo& record, bool writePort, int next);
  void ReadDesktopProxies();
  void ReadFirefoxProxies();

  std::unique_ptr<THttpCom> httpCom_;
  std::string testAddress_;
  std::string expectedReply_;
  TProxyInfo resultProxy_;
  int resultPort_ = 80;
  int step_ = 10;
  TProxyInfo desktopHttp_, desktopSocks_, firefoxHttp_, firefoxSocks_;
  bool mayClose_ = false;
};

extern TFormAutoDetectInternetConnection* FormAutoDetectInternetConnection;
