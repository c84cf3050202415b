// quorvel-codec VERB [ARGS]: one wire coding over standard input and output (see CodecUsage).
#include <iostream>
#include <iterator>

#include "tools/codec.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cerr << CodecUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  std::string out, err;
  const int result = RunCodec(args, input, out, err);
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  std::cout.flush();
  std::cerr << err;
  return result;
}
