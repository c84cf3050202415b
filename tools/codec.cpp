/*
 * Implements the codec tool's verbs as a pure function from arguments and input bytes to output
 * bytes and an error text. RunCodec clears both outputs, hands the verb to Run and turns
 * exceptions into exit codes: command-line and item errors give 2 with the usage text, rejections
 * by a coding layer give 1 with that layer's exception name and code. Run dispatches on the verb,
 * checks the argument count first, parses arguments with the strict parsers here and calls the
 * matching protocol layer. The message verbs translate between a line-based text form and
 * TCSDataString, and decode-message prints every parameter as a raw item so its output can be fed
 * back to encode-message.
 */
#include "tools/codec.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/datetime.h"
#include "platform/exception.h"
#include "protocol/csdatastring.h"
#include "protocol/csexceptions.h"
#include "protocol/encodingconverter.h"
#include "protocol/huffman8bit.h"
#include "protocol/huffmanexceptions.h"
#include "protocol/kvcrypt8bit.h"
#include "tools/kvenvelopeopener.h"

// Appended to err after every usage error, so it is the whole help the tool prints.
const char* const CodecUsage =
    "usage: quorvel-codec VERB [ARGS] < input > output\n"
    "  digest                         H0 to H4 of the envelope digest\n"
    "  base64-encode | base64-decode\n"
    "  compress | decompress          the Huffman coding\n"
    "  encrypt-string K0,K1,K2,K3,K4  block cipher under five hex key words (pad bytes 0)\n"
    "  decrypt-string K0,K1,K2,K3,K4\n"
    "  draws SEED N                   N 32-bit draws of the 64-bit generator, one a line\n"
    "  seal E N K0,K1,K2,K3,K4 [--time TEXT]\n"
    "                                 envelope under public key E, N (hex); TEXT defaults to now\n"
    "  open D N                       K and H lines, a blank line, then the plaintext\n"
    "  encode-message                 lines TYPE= NAME= VER= PROGVER=, then items\n"
    "                                 s|i|b|d|t|x|r NAME VALUE; prints the tag text\n"
    "  decode-message                 the attributes and each parameter as r NAME VALUE\n";

namespace {

// A wrong command line or a malformed item of the tool's own input.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Accepts an optional 0x or 0X prefix, then only hex digits up to the full string's end; for
// example "0x1F" gives 31. More than eight significant digits make from_chars report out of range,
// so the word always fits 32 bits.
std::uint32_t ParseHexWord(const std::string& text) {
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // The empty check rejects both "" and a bare "0x"; the end check rejects trailing text such as
  // "1Fz".
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    throw UsageError("not a 32-bit hex word: \"" + text + "\"");
  }
  return value;
}

// For a five-word key the first four words must each end at a comma and the last must not, so
// "1,2,3,4,5" parses while "1,2,3,4" and "1,2,3,4,5,6" both fail at the comparison below.
TKvSessionKey ParseKey(const std::string& text) {
  TKvSessionKey key{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    if ((i < 4) != (comma != std::string::npos)) throw UsageError("need five key words K0,K1,K2,K3,K4");
    // On the last word comma is npos and substr takes the rest of the text.
    key[i] = ParseHexWord(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    start = comma + 1;
  }
  return key;
}

// Allows at most 1024 hex digits, that is 4096 bits, and rebuilds the number with a 0x prefix for
// the LINT constructor.
LINT ParseHexNumber(const std::string& text) {
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  if (digits.empty() || digits.size() > 1024 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    throw UsageError("not a hex number: \"" + text + "\"");
  }
  return LINT(("0x" + std::string(digits)).c_str());
}

// Strict decimal parse for any arithmetic type: no empty text, no leading or trailing characters,
// no overflow; what names the expected kind in the error text.
template <typename T>
T ParseDecimal(std::string_view text, const char* what) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw UsageError(std::string("not ") + what + ": \"" + std::string(text) + "\"");
  }
  return value;
}

// Formats five words as eight-digit upper-case hex separated by spaces, with an optional
// one-letter label in front; a zero label prints no prefix, as digest does.
std::string Words(char label, const std::array<std::uint32_t, 5>& words) {
  std::string line;
  if (label) line = std::string(1, label) + " ";
  // Eight hex digits plus the terminating null fit in ten bytes.
  char buffer[10];
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(words[i]));
    line += buffer;
    if (i + 1 < words.size()) line += ' ';
  }
  return line + "\n";
}

// Turns an even-length hex string into its bytes, two digits each; "0aff" gives the bytes 0x0A and
// 0xFF, and an empty string gives no bytes.
std::string HexBytes(std::string_view text) {
  if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    throw UsageError("not hex bytes: \"" + std::string(text) + "\"");
  }
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes += static_cast<char>(ParseHexWord(std::string(text.substr(i, 2))));
  }
  return bytes;
}

// Checks the fixed layout by position before parsing the six numbers; milliseconds are always
// zero.
TDateTime ParseDateTime(const std::string& text) {
  // yyyy-mm-dd hh:nn:ss
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    throw UsageError("not yyyy-mm-dd hh:nn:ss: \"" + text + "\"");
  }
  auto field = [&](std::size_t at, std::size_t length) {
    return ParseDecimal<int>(std::string_view(text).substr(at, length), "a date-time");
  };
  return EncodeDateTime(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2), 0);
}

// Lines are TYPE=, NAME=, VER= or PROGVER= attributes, or items of the form kind, space, name,
// then an optional space and value; blank lines and a trailing carriage return are ignored. A
// repeated attribute line overwrites the earlier value.
std::string EncodeMessage(const std::string& input) {
  TCSDataString message;
  std::istringstream lines(input);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    bool attribute = false;
    for (auto [prefix, field] : {std::pair<const char*, std::string*>{"TYPE=", &message.Type},
                                 {"NAME=", &message.Name}, {"VER=", &message.Ver},
                                 {"PROGVER=", &message.ProgVer}}) {
      if (line.starts_with(prefix)) {
        *field = line.substr(std::string_view(prefix).size());
        attribute = true;
      }
    }
    if (attribute) continue;

    // The search starts at 2 so the space after the kind letter is not taken as the end of the
    // name; "i count 5" gives name "count" and value "5", while "s note" gives name "note" and an
    // empty value.
    const std::size_t nameEnd = line.find(' ', 2);
    // nameEnd == 2 means a second space straight after the kind, i.e. an empty name.
    if (line.size() < 3 || line[1] != ' ' || nameEnd == 2) throw UsageError("not an item: \"" + line + "\"");
    const std::string name = line.substr(2, nameEnd == std::string::npos ? std::string::npos : nameEnd - 2);
    const std::string value = nameEnd == std::string::npos ? "" : line.substr(nameEnd + 1);
    TCSParam param(name);
    switch (line[0]) {
      case 's': param.SetString(value); break;
      case 'i': param.SetInteger(ParseDecimal<int>(value, "an integer")); break;
      case 'd': param.SetDouble(ParseDecimal<double>(value, "a number")); break;
      case 'b':
        if (value != "0" && value != "1") throw UsageError("not 0 or 1: \"" + line + "\"");
        param.SetBool(value == "1");
        break;
      case 't': param.SetDateTime(ParseDateTime(value)); break;
      case 'x': param.SetStream(HexBytes(value)); break;
      // The raw kind stores the value text unchanged as the wire value, which is the form
      // decode-message prints.
      case 'r': param.Value = value; break;
      default: throw UsageError("unknown item kind: \"" + line + "\"");
    }
    message.AddParam(std::move(param));
  }
  // Encode builds CodedText from the attributes and the parameters in the order they were added.
  message.Encode();
  return message.CodedText;
}

std::string DecodeMessage(const std::string& input) {
  TCSDataString message;
  message.DecodeFrom(input);
  std::string out = "TYPE=" + message.Type + "\nNAME=" + message.Name + "\nVER=" + message.Ver +
                    "\nPROGVER=" + message.ProgVer + "\n";
  // Every parameter is printed with its raw wire value, whatever its type, so this output is valid
  // encode-message input.
  for (const auto& param : message.Params()) out += "r " + param->Name + " " + param->Value + "\n";
  return out;
}

// least and most count arguments after the verb, hence the + 1 for args[0]; callers have already
// ensured args is not empty.
void ExpectArguments(const std::vector<std::string>& args, std::size_t least, std::size_t most) {
  if (args.size() < least + 1 || args.size() > most + 1) throw UsageError("wrong arguments for " + args[0]);
}

// args[0] is the verb and is present, because RunCodec rejects empty args before calling this.
std::string Run(const std::vector<std::string>& args, const std::string& input) {
  const std::string& verb = args[0];
  std::string out;
  if (verb == "digest") {
    ExpectArguments(args, 0, 0);
    return Words(0, KvPlaintextDigest(input));
  }
  if (verb == "base64-encode" || verb == "base64-decode") {
    ExpectArguments(args, 0, 0);
    if (verb == "base64-encode") {
      EncodingConverter::Base64Encode(input, out);
    } else {
      EncodingConverter::Base64Decode(input, out);
    }
    return out;
  }
  if (verb == "compress" || verb == "decompress") {
    ExpectArguments(args, 0, 0);
    return verb == "compress" ? THuffman8Bit::Compress(input) : THuffman8Bit::Decompress(input);
  }
  if (verb == "encrypt-string" || verb == "decrypt-string") {
    ExpectArguments(args, 1, 1);
    TBlowfishVariant cipher;
    cipher.SetKey(ParseKey(args[1]));
    return verb == "encrypt-string" ? cipher.EncryptString(input) : cipher.DecryptString(input);
  }
  if (verb == "draws") {
    ExpectArguments(args, 2, 2);
    // The generator is seeded before the count is parsed, and each draw is printed as an unsigned
    // decimal on its own line; a count of 0 gives empty output.
    SeedRandom64(ParseDecimal<std::uint32_t>(args[1], "a 32-bit seed"));
    const auto count = ParseDecimal<std::uint64_t>(args[2], "a count");
    for (std::uint64_t i = 0; i < count; ++i) out += std::to_string(DrawRandom32()) + "\n";
    return out;
  }
  if (verb == "seal") {
    // The argument count is checked by hand because the optional time comes as the pair --time
    // TEXT: either three arguments, or five with --time fourth.
    if (args.size() != 4 && !(args.size() == 6 && args[4] == "--time")) throw UsageError("wrong arguments for seal");
    TKvCrypt8Bit crypt;
    crypt.Exponent = ParseHexNumber(args[1]);
    crypt.Modulus = ParseHexNumber(args[2]);
    // Only the lowest 32 bits are needed to test whether the modulus is odd.
    if (!(crypt.Modulus.ToUInt32() & 1)) throw UsageError("the modulus must be odd");
    crypt.SetSessionKey(ParseKey(args[3]));
    if (args.size() == 6) {
      crypt.Encrypt(input, out, args[5]);
    } else {
      crypt.Encrypt(input, out);
    }
    return out;
  }
  if (verb == "open") {
    ExpectArguments(args, 2, 2);
    const LINT modulus = ParseHexNumber(args[2]);
    if (!(modulus.ToUInt32() & 1)) throw UsageError("the modulus must be odd");
    const TKvOpenedEnvelope opened = OpenKvEnvelope(input, ParseHexNumber(args[1]), modulus);
    // Output layout: the K line with the session key, the H line with the carried digest, one
    // empty line, then the plaintext bytes unchanged.
    return Words('K', opened.Key) + Words('H', opened.Digest) + "\n" + opened.Plaintext;
  }
  if (verb == "encode-message") {
    ExpectArguments(args, 0, 0);
    return EncodeMessage(input);
  }
  if (verb == "decode-message") {
    ExpectArguments(args, 0, 0);
    return DecodeMessage(input);
  }
  throw UsageError("unknown verb " + verb);
}

}  // namespace

int RunCodec(const std::vector<std::string>& args, const std::string& input, std::string& out,
             std::string& err) {
  out.clear();
  err.clear();
  try {
    if (args.empty()) throw UsageError("no verb");
    // out is written only when Run returns normally; any error path below leaves it empty.
    out = Run(args, input);
    return 0;
  } catch (const UsageError& e) {
    err = std::string("quorvel-codec: ") + e.what() + "\n" + CodecUsage;
    // Exit code 2 marks a wrong command line or malformed tool input; the catches below fall
    // through to exit code 1.
    return 2;
  } catch (const ECSError& e) {
    // The detail text is appended only when the error carries one.
    err = "quorvel-codec: ECSError " + std::to_string(e.Code) +
          (e.DetailString.empty() ? "" : " " + e.DetailString) + "\n";
  } catch (const EHuffmanError& e) {
    err = "quorvel-codec: EHuffmanError " + std::to_string(e.Code) + "\n";
  } catch (const ERangeError& e) {
    err = std::string("quorvel-codec: ERangeError ") + e.what() + "\n";
  } catch (const EConvertError& e) {
    err = std::string("quorvel-codec: EConvertError ") + e.what() + "\n";
  }
  // Exception types not caught above propagate to the caller unchanged.
  out.clear();
  return 1;
}
