// A hostile answer: 100 MB without a length, sent as fast as the loopback takes it, to the transport
// of the service's answers (THttpCom over THttpCli), which takes kMaxAnswerSize of it and then
// refuses it. While it comes, a 20 ms timer on the UI loop records the longest gap between two of
// its events (goal: at most 250 ms). Beside it, paired runs of the reference: the same flood read on
// the same loop by Qt's own socket (QTcpSocket, all it has at each readyRead, kept in a QByteArray)
// up to the same size. Medians of the time to take kMaxAnswerSize, ours : the reference, and the
// longest gaps of both.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "median.h"
#include "net/httpcom.h"
#include "platform/timer.h"
#include "tests/net/loopbackserver.h"

namespace {

constexpr int Pairs = 5;
constexpr std::int64_t FloodBytes = 100LL * 1024 * 1024;

// The UI timer of one run: the longest gap between two of its events, or since the last of them.
class TGapClock {
public:
  TGapClock() {
    timer_.SetInterval(20);
    timer_.OnTimer = [this] { Tick(); };
    clock_.start();
    timer_.SetEnabled(true);
  }
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  double LongestMs() {
    Tick();
    return static_cast<double>(longest_) / 1e6;
  }
  double ElapsedMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

private:
  TTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

struct TRun {
  double ms = 0;
  double longestGapMs = 0;
  bool ok = false;
};

// From the request to the client's end of it (the refusal); the gaps up to the report.
TRun Ours(const TLoopbackServer& server) {
  THttpCom com;
  QEventLoop loop;
  TRun run;
  int code = 0;
  com.OnError = [&](int errorCode, int, const std::string&) {
    code = errorCode;
    loop.quit();
  };
  com.OnDone = [&](TMemoryStream&, const std::string&, const std::string&) { loop.quit(); };
  const auto requestDone = com.Client().OnRequestDone;
  TGapClock gaps;
  com.Client().OnRequestDone = [&](THttpCli* sender, THttpRequest kind, int error) {
    run.ms = gaps.ElapsedMs();
    requestDone(sender, kind, error);
  };
  com.Request(server.Url("/huge"), TProxyInfo{}, false, 60000, 11000);
  loop.exec();
  run.longestGapMs = gaps.LongestMs();
  run.ok = code == kAnswerTooLong;
  return run;
}

// From the connect to having kMaxAnswerSize bytes of the body.
TRun Reference(const TLoopbackServer& server) {
  QTcpSocket socket;
  QEventLoop loop;
  QByteArray body;
  body.reserve(kMaxAnswerSize + (1 << 20));
  TRun run;
  TGapClock gaps;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write("GET /huge HTTP/1.0\r\n\r\n"); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    body.append(socket.readAll());
    if (body.size() >= kMaxAnswerSize) {
      run.ms = gaps.ElapsedMs();
      run.ok = true;
      socket.abort();
      loop.quit();
    }
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  socket.connectToHost(QHostAddress(QString::fromStdString(server.Address())), static_cast<quint16>(server.Port()));
  loop.exec();
  run.longestGapMs = gaps.LongestMs();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TLoopbackServer server("127.0.0.1");
  server.Script = [](TPeer& peer) {
    peer.ReadRequest();
    peer.Flood("HTTP/1.0 200 OK\r\n\r\n", FloodBytes);
  };
  std::vector<double> ratios, ours, reference;
  double longestOurs = 0, longestReference = 0;
  for (int pair = 0; pair < Pairs; ++pair) {
    const TRun mine = Ours(server);
    const TRun theirs = Reference(server);
    if (!mine.ok || !theirs.ok) {
      std::printf("pair %d: a run did not end as it should (ours %d, reference %d)\n", pair + 1, mine.ok, theirs.ok);
      return 1;
    }
    ours.push_back(mine.ms);
    reference.push_back(theirs.ms);
    ratios.push_back(mine.ms / theirs.ms);
    longestOurs = std::max(longestOurs, mine.longestGapMs);
    longestReference = std::max(longestReference, theirs.longestGapMs);
    std::printf("pair %d: %7.1f ms : %7.1f ms to take %lld MB, longest UI gap %6.1f ms : %6.1f ms\n", pair + 1,
                mine.ms, theirs.ms, static_cast<long long>(kMaxAnswerSize >> 20), mine.longestGapMs,
                theirs.longestGapMs);
  }
  std::printf("\n%lld MB without a length, as fast as the loopback takes it, %d paired runs\n",
              static_cast<long long>(FloodBytes >> 20), Pairs);
  std::printf("  time to take %lld MB, ours:QTcpSocket                 %8.2f, medians %.0f : %.0f ms\n",
              static_cast<long long>(kMaxAnswerSize >> 20), Median(ratios), Median(ours), Median(reference));
  std::printf("  longest gap of a 20 ms UI timer during the answer %6.1f ms (goal: at most 250); QTcpSocket's %.1f ms\n",
              longestOurs, longestReference);
  return 0;
}
