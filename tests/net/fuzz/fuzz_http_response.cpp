// The HTTP client's answer handling: status line, header lines and body, in the pieces the input
// chooses. The first byte picks the request kind, the second the size of the pieces, the third the
// body size limit (0: none, else that many bytes). A body past the limit, announced or received,
// ends the request as an abort, and no more of it than the limit is handed on.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/httpprot.h"
#include "platform/application.h"

namespace {

struct Runtime {
  Runtime() {
    static int argc = 1;
    static char name[] = "fuzz_http_response";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
    application = std::make_unique<TApplication>();
  }
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<TApplication> application;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Runtime runtime;
  if (size < 3) return 0;
  const THttpRequest kind = data[0] % 2 ? httpPOST : httpGET;
  const std::size_t piece = 1 + data[1] % 64;
  const std::int64_t limit = data[2];
  data += 3;
  size -= 3;

  THttpCli http;
  http.MaxBodySize = limit;
  TMemoryStream body;
  http.RcvdStream = &body;
  std::int64_t delivered = 0;
  http.OnDocData = [&](THttpCli*, const void*, int length) { delivered += length; };
  http.StartAnswerForTest(kind);
  for (std::size_t i = 0; i < size; i += piece) {
    const std::size_t n = size - i < piece ? size - i : piece;
    http.InjectAnswer(data + i, static_cast<int>(n));
  }
  http.AnswerClosedForTest();
  if (delivered != body.Size() || http.RcvdCount() != delivered) __builtin_trap();
  if (limit > 0 && delivered > limit) __builtin_trap();
  if (http.BodyRefused() && (limit == 0 || http.StatusCode() != 404)) __builtin_trap();
  return 0;
}
