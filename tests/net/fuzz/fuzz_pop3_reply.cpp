// The POP3 client's reply handling: status lines, multi-line answers with dot-stuffing and
// over-long lines, in the pieces the input chooses. The first byte picks the command answered,
// the second the size of the pieces.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/pop3prot.h"
#include "platform/application.h"

namespace {

struct Runtime {
  Runtime() {
    static int argc = 1;
    static char name[] = "fuzz_pop3_reply";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
    application = std::make_unique<TApplication>();
  }
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<TApplication> application;
};

constexpr TPop3Request kRequests[] = {pop3Connect, pop3Uidl, pop3List, pop3Top, pop3Retr, pop3Stat, pop3Quit, pop3Noop};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Runtime runtime;
  if (size < 2) return 0;
  const TPop3Request request = kRequests[data[0] % 8];
  const bool withNumber = data[0] & 8;
  const std::size_t piece = 1 + data[1] % 64;
  data += 2;
  size -= 2;

  TPop3Cli pop3;
  pop3.MsgNum = withNumber ? 1 : 0;
  std::size_t lines = 0;
  pop3.OnResponse = [&](TCustomPop3Cli*, const std::string& line) {
    // A line never holds more than the buffer's room.
    if (line.size() > 4093) __builtin_trap();
    ++lines;
  };
  pop3.OnMessageLine = [&](TCustomPop3Cli* s) {
    if (s->LastResponse().size() > 4093) __builtin_trap();
  };
  pop3.StartReplyForTest(request);
  for (std::size_t i = 0; i < size; i += piece) {
    const std::size_t n = size - i < piece ? size - i : piece;
    pop3.InjectReply(data + i, static_cast<int>(n));
  }
  pop3.ReplyClosedForTest();
  if (!pop3.RequestDoneFlag() || pop3.State() != pop3Ready) __builtin_trap();
  return 0;
}
