// Any answer to any command, through the whole answer chain as the transaction runs it (the
// Content-Encoding's labels, Base64, deciphering, Huffman, the tag text) and the command's own
// reader into data modules on a scratch folder, made afresh for every input. The input names the
// status id and the labels; its body is the wire's bytes or the tag text that the target codes
// first (tests/transactions/fuzz/answerworld.h). The seeds are answers of the local service peer
// (AnswerSeeds in transactions_test writes them). Whatever the bytes, no exception leaves the
// transaction and the update reads back what the version check stored.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/kvexceptions.h"
#include "platform/application.h"
#include "tests/transactions/fuzz/answerworld.h"

namespace {

// Every answer saves tables, and every save is made durable: in memory (/dev/shm) that costs
// nothing, on a disk it would be most of the time.
const std::string& ScratchFolder() {
  static const std::string& folder = *new std::string([] {
    static int argc = 1;
    static char name[] = "fuzz_service_answer";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    new TApplication;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return (base / ("qv_fuzz_answer_" + std::to_string(::getpid()))).string();
  }());
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  TAnswerCase answer;
  if (!ParseAnswerCase(std::string_view(reinterpret_cast<const char*>(data), size), answer)) return 0;
  const std::string& folder = ScratchFolder();
  std::filesystem::remove_all(folder);
  TAnswerWorld world(folder);
  world.Prepare(answer.StatusId);
  try {
    world.Feed(answer);
  } catch (const EKvError&) {
    // No transaction has the status id.
  }
  return 0;
}
