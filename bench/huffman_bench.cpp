// Our Huffman coder against zlib's Huffman-only deflate on request texts as the program sends
// them: an address book of 1000 contacts and a history of 5000 SMS, coded as table parameters.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "protocol/csdatastring.h"
#include "protocol/cstable.h"
#include "protocol/huffman8bit.h"

namespace {

const std::vector<std::string> kFirstNames = {"Anna", "J\xFCrgen", "Monika", "Stefan", "Sabine", "Thomas", "Birgit",
                                              "Andreas", "Ute", "Michael", "Claudia", "Frank", "Petra", "G\xFCnter"};
const std::vector<std::string> kLastNames = {"M\xFCller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",
                                             "Wagner", "Becker", "Sch\xE4" "fer", "Koch", "Bauer", "Richter",
                                             "Klein", "Wolf", "Schr\xF6" "der", "Neumann"};
const std::vector<std::string> kWords = {
    "Hallo", "ich", "bin", "heute", "Abend", "um", "acht", "zu", "Hause", "kannst", "du", "mich", "anrufen",
    "Treffen", "morgen", "im", "B\xFCro", "nicht", "vergessen", "Gr\xFC\xDF" "e", "bis", "sp\xE4ter", "Kino",
    "wir", "sehen", "uns", "am", "Bahnhof", "Geburtstag", "alles", "Gute", "und", "liebe", "danke", "f\xFCr",
    "die", "Blumen", "bitte", "Milch", "mitbringen", "Zug", "hat", "Versp\xE4tung", "ok", "super", ":-)"};

// Every request gets the same header fields and the two login parameters; each text builder then
// adds its table and version.
TCSDataString Request(const std::string& command) {
  TCSDataString message;
  message.Type = "RQST";
  message.Name = command;
  message.Ver = "1.00";
  message.ProgVer = "1.06.03";
  message.AddParam(TCSParam("email_address", "anna.mueller@example.de"));
  message.AddParam(TCSParam("password", "geheim123"));
  return message;
}

// One of six prefixes plus seven random digits, for example "+49151" followed by "1234567".
std::string Phone(std::mt19937& random) {
  static const char* const prefixes[] = {"+49151", "+49160", "+49170", "+49172", "+4930", "+4989"};
  std::string number = prefixes[random() % 6];
  for (int i = 0; i < 7; ++i) number += static_cast<char>('0' + random() % 10);
  return number;
}

std::string AddressBookText() {
  // A fixed seed, so the text, and with it the compressed sizes, are the same on every run.
  std::mt19937 random(1);
  TCSTable table;
  table.SetColumnCount(9);
  const char* const columns[] = {"address_book_id", "type",       "name",     "email_address",     "home_phone",
                                 "office_phone",    "cell_phone", "birthday", "dist_list_elements"};
  for (int i = 0; i < 9; ++i) table.GetColumnName(i) = columns[i];
  for (int id = 1; id <= 1000; ++id) {
    table.AddRow();
    const std::string first = kFirstNames[random() % kFirstNames.size()];
    const std::string last = kLastNames[random() % kLastNames.size()];
    // Every 50th id is a list, 20 lists in all. Lists have no cell number, and only lists get
    // members.
    const bool list = id % 50 == 0;
    table.GetCell(0).SetInteger(id);
    table.GetCell(1).SetString(list ? "L" : "C");
    table.GetCell(2).SetString(list ? "Verein " + last : first + " " + last);
    // About half the contacts get an e-mail address, a third a home number and a quarter an office
    // number. Every non-list entry gets a cell number.
    table.GetCell(3).SetString(random() % 2 ? first + "." + last + "@example.de" : "");
    table.GetCell(4).SetString(random() % 3 == 0 ? Phone(random) : "");
    table.GetCell(5).SetString(random() % 4 == 0 ? Phone(random) : "");
    table.GetCell(6).SetString(list ? "" : Phone(random));
    if (random() % 3 == 0) {
      table.GetCell(7).SetDateTime(EncodeDate(1950 + static_cast<int>(random() % 50), 1 + static_cast<int>(random() % 12),
                                              1 + static_cast<int>(random() % 28)));
    } else {
      // A row without a birthday still gets an empty string, so every row fills all nine cells.
      table.GetCell(7).SetString("");
    }
    std::string members;
    if (list)
      for (int m = 0; m < 8; ++m) members += std::to_string(1 + random() % 1000) + ";";
    table.GetCell(8).SetString(members);
  }
  TCSDataString message = Request("SAVE_SMS_ADDRESS_BOOK");
  message.AddParam(TCSParam("address_book", table));
  message.AddParam(TCSParam("my_version", "1.06.03"));
  // Encode produces the coded text the benchmarks compress.
  message.Encode();
  return message.CodedText;
}

std::string HistoryText() {
  std::mt19937 random(2);
  TCSTable table;
  table.SetColumnCount(9);
  const char* const columns[] = {"queue_ids", "customer_sms", "received", "sms_sender", "receiver",
                                 "sms_text",  "sent_date",    "tree",     "delete"};
  for (int i = 0; i < 9; ++i) table.GetColumnName(i) = columns[i];
  const TDateTime start = EncodeDate(2003, 1, 1);
  for (int i = 0; i < 5000; ++i) {
    table.AddRow();
    std::string text;
    // Each text has 3 to 27 words from the word list.
    const int words = 3 + static_cast<int>(random() % 25);
    for (int w = 0; w < words; ++w) text += (w ? " " : "") + kWords[random() % kWords.size()];
    // Queue ids rise by 3 per row: row 2 gives "100006;".
    table.GetCell(0).SetString(std::to_string(100000 + i * 3) + ";");
    table.GetCell(1).SetBool(true);
    table.GetCell(2).SetBool(random() % 4 == 0);
    table.GetCell(3).SetString("+49151" + std::to_string(1234567));
    table.GetCell(4).SetString(kFirstNames[random() % kFirstNames.size()] + " <" + Phone(random) + ">");
    table.GetCell(5).SetString(text);
    // Rows are 0.137 days apart, about 3.3 hours, plus up to 999 seconds. The last of the 5000
    // rows lies about 685 days after the start.
    table.GetCell(6).SetDateTime(start + i * 0.137 + (random() % 1000) / 86400.0);
    table.GetCell(7).SetString(random() % 5 == 0 ? "Arbeit" : "Gesendet");
    table.GetCell(8).SetBool(random() % 20 == 0);
  }
  TCSDataString message = Request("SAVE_SMS_HISTORY");
  message.AddParam(TCSParam("history", table));
  message.AddParam(TCSParam("my_version", "1.06.03"));
  message.Encode();
  return message.CodedText;
}

// Both texts are built once, on the first call. 0 selects the address book and any other value the
// history.
const std::string& Text(int which) {
  static const std::string addressBook = AddressBookText();
  static const std::string history = HistoryText();
  return which == 0 ? addressBook : history;
}

// Indexed by the same number Text takes.
const char* const kTextNames[] = {"addressbook", "history"};

// Raw deflate, Huffman codes only: the nearest standard relative of our coder.
std::string ZlibCompress(const std::string& input) {
  z_stream stream{};
  // A negative window size means raw deflate, with no zlib header or checksum. Z_HUFFMAN_ONLY
  // turns off string matching, leaving Huffman codes only.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_HUFFMAN_ONLY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound sizes the output for the worst case, so a single Z_FINISH call must reach
  // Z_STREAM_END. Anything else throws.
  std::string output(deflateBound(&stream, input.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  // Cut down to the bytes actually written.
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return output;
}

// The caller passes the original size, so the output fits in one Z_FINISH call.
std::string ZlibDecompress(const std::string& input, std::size_t size) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) throw std::runtime_error("inflateInit2");
  std::string output(size, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate");
  output.resize(stream.total_out);
  inflateEnd(&stream);
  return output;
}

void SetBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// Our coder writes into an output string kept across iterations, while the zlib helpers build a
// new one each time.
void BM_HuffmanCompressOurs(benchmark::State& state) {
  const std::string& input = Text(static_cast<int>(state.range(0)));
  std::string output;
  for (auto _ : state) {
    THuffman8Bit::Compress(input, output);
    benchmark::DoNotOptimize(output.data());
  }
  SetBytes(state, input.size());
}

void BM_HuffmanCompressZlib(benchmark::State& state) {
  const std::string& input = Text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string output = ZlibCompress(input);
    benchmark::DoNotOptimize(output.data());
  }
  SetBytes(state, input.size());
}

void BM_HuffmanDecompressOurs(benchmark::State& state) {
  const std::string& input = Text(static_cast<int>(state.range(0)));
  // The stream is compressed once, outside the loop, so only decompression is timed.
  const std::string stream = THuffman8Bit::Compress(input);
  std::string output;
  for (auto _ : state) {
    THuffman8Bit::Decompress(stream, output);
    benchmark::DoNotOptimize(output.data());
  }
  SetBytes(state, input.size());
}

void BM_HuffmanDecompressZlib(benchmark::State& state) {
  const std::string& input = Text(static_cast<int>(state.range(0)));
  const std::string stream = ZlibCompress(input);
  for (auto _ : state) {
    std::string output = ZlibDecompress(stream, input.size());
    benchmark::DoNotOptimize(output.data());
  }
  SetBytes(state, input.size());
}

// Args 0 and 1 select the text and give the run names the suffix "/0" or "/1" that main looks up.
BENCHMARK(BM_HuffmanCompressOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffmanCompressZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffmanDecompressOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffmanDecompressZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so that main can print the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (int which = 0; which < 2; ++which) {
    const std::string& input = Text(which);
    // Both texts must survive a compress and decompress round trip before any time is taken; a
    // failure ends with status 1.
    if (THuffman8Bit::Decompress(THuffman8Bit::Compress(input)) != input) {
      std::fprintf(stderr, "round trip failed on %s\n", kTextNames[which]);
      return 1;
    }
  }
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nratios ours:zlib (Z_HUFFMAN_ONLY, raw deflate)\n");
  std::printf("%-12s %9s %9s %9s %7s %9s %11s\n", "text", "bytes", "ours", "zlib", "size", "compress", "decompress");
  for (int which = 0; which < 2; ++which) {
    const std::string& input = Text(which);
    // The sizes are measured again, apart from the timed runs, for the size column.
    const std::size_t ours = THuffman8Bit::Compress(input).size();
    const std::size_t zlib = ZlibCompress(input).size();
    auto ratio = [&](const char* operation) {
      char oursName[64], zlibName[64];
      std::snprintf(oursName, sizeof oursName, "BM_Huffman%sOurs/%d", operation, which);
      std::snprintf(zlibName, sizeof zlibName, "BM_Huffman%sZlib/%d", operation, which);
      const auto a = reporter.Times.find(oursName);
      const auto b = reporter.Times.find(zlibName);
      if (a == reporter.Times.end() || b == reporter.Times.end() || b->second == 0) return std::string("-");
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
      return std::string(text);
    };
    // A size ratio below 1 means our stream is smaller than zlib's.
    std::printf("%-12s %9zu %9zu %9zu %7.3f %9s %11s\n", kTextNames[which], input.size(), ours, zlib,
                static_cast<double>(ours) / static_cast<double>(zlib), ratio("Compress").c_str(),
                ratio("Decompress").c_str());
  }
  std::printf("size: compressed bytes ours / zlib; compress, decompress: time ours / zlib (above 1: we are slower)\n");
  for (int which = 0; which < 2; ++which) {
    // The goal lines compare only decompression, one per text.
    const auto a = reporter.Times.find("BM_HuffmanDecompressOurs/" + std::to_string(which));
    const auto b = reporter.Times.find("BM_HuffmanDecompressZlib/" + std::to_string(which));
    if (a != reporter.Times.end() && b != reporter.Times.end() && b->second > 0)
      std::printf("  decompress %s : zlib Huffman-only   %.2f (goal at most 1.00)\n", kTextNames[which],
                  a->second / b->second);
  }
  return 0;
}
