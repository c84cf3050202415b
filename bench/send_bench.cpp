// The data work of one sent SMS as the program does it after the server confirmed it: the
// message goes into the history, then the history, queue, folders, templates and the address
// book are saved. Measured with a history of 1,000 rows against one of 100,000 rows (each with
// 1,000 contacts), the two sends in turn, one ratio per pair: the work should not grow with the
// history. Every save goes to disk as the program's does (flushed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/datamoduleaddresses.h"
#include "data/datamodulesms.h"
#include "median.h"
#include "platform/datetime.h"

namespace {

namespace fs = std::filesystem;

constexpr int SmallHistory = 1000;
constexpr int LargeHistory = 100000;
constexpr int Contacts = 1000;

struct Profile {
  fs::path Dir;
  std::unique_ptr<TDataModuleAddresses> Addresses;
  std::unique_ptr<TDataModuleSMS> Sms;

  explicit Profile(int historyRows) {
    Dir = fs::temp_directory_path() / ("quorvel_send_bench_" + std::to_string(historyRows) + "_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    {
      // Written by one pair of modules, then loaded from the files by another, as at a start.
      TDataModuleAddresses addresses(Dir.string(), nullptr);
      addresses.LoadAddressBook();
      for (int i = 0; i < Contacts; ++i) {
        addresses.CDSAddressBook.Append();
        addresses.CDSAddressBook.FieldByName("ADDRESS_BOOK_ID")->SetAsInteger(i + 1);
        addresses.CDSAddressBook.FieldByName("TYPE")->SetAsString("C");
        addresses.CDSAddressBook.FieldByName("NAME")->SetAsString("Kontakt " + std::to_string(i));
        addresses.CDSAddressBook.FieldByName("CELL_PHONE")->SetAsString("0171 " + std::to_string(1000000 + i));
        addresses.CDSAddressBook.Post();
      }
      addresses.SaveAddressBook();
      TDataModuleSMS sms(Dir.string(), nullptr);
      sms.LoadAll();
      TClientDataSet& h = sms.CDSSMSHistory;
      for (int i = 0; i < historyRows; ++i) {
        h.Append();
        h.FieldByName("CUSTOMER_ID")->SetAsInteger(1);
        h.FieldByName("RECEIVER")->SetAsString("49171" + std::to_string(1000000 + i % Contacts));
        h.FieldByName("SMS_TEXT")->SetAsString("Treffen wir uns morgen um acht am Bahnhof? Gru\xDF, Max");
        h.FieldByName("SENT_DATE")->SetAsDateTime(EncodeDate(2003, 1, 1) + i / 50.0);
        h.FieldByName("TREE")->SetAsString("Gesendete SMS;");
        h.FieldByName("SMS_TYPE")->SetAsString("sms");
        h.Post();
      }
      sms.SaveSMSData();
    }
    Addresses = std::make_unique<TDataModuleAddresses>(Dir.string(), nullptr);
    Addresses->LoadAddressBook();
    Sms = std::make_unique<TDataModuleSMS>(Dir.string(), nullptr);
    Sms->LoadAll();
    Sms->Text = "Bis gleich!";
    Sms->Sender = "0171 9999999";
    Sms->SendDate = EncodeDate(2004, 1, 1);
    TClientDataSet& r = Sms->CDSSMSReceiver;
    r.Append();
    r.FieldByName("RECEIVER_ID")->SetAsInteger(1);
    r.FieldByName("RECEIVER_NAME")->SetAsString("Kontakt 1");
    r.FieldByName("RECEIVER_NUMBER")->SetAsString("+491711000001");
    r.FieldByName("ERROR_CODE")->SetAsInteger(0);
    r.Post();
  }
  ~Profile() { fs::remove_all(Dir); }

  // Seconds of one send's data work.
  double Send() {
    const auto begin = std::chrono::steady_clock::now();
    Sms->AddSentToHistory();
    Sms->SaveSMSData();
    Addresses->SaveAddressBook();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
};

std::vector<double> gSmall, gLarge, gRatios;

void BM_Send_pairs_100k_vs_1k(benchmark::State& state) {
  Profile small(SmallHistory), large(LargeHistory);
  for (auto _ : state) {
    const double a = small.Send(), b = large.Send();
    state.SetIterationTime(a + b);
    gSmall.push_back(a);
    gLarge.push_back(b);
    gRatios.push_back(b / a);
  }
}

BENCHMARK(BM_Send_pairs_100k_vs_1k)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gRatios.empty()) return 0;
  std::printf("\none send's data work: %d history rows %.2f ms, %d rows %.2f ms (medians)\n", SmallHistory,
              Median(gSmall) * 1000, LargeHistory, Median(gLarge) * 1000);
  std::printf("  send at 100,000 rows : at 1,000 rows   %.2f (median of %zu pairs; goal at most 1.50)\n", Median(gRatios),
              gRatios.size());
  std::printf("  the same as means (whole rewrites now and then included): %.2f\n", Mean(gLarge) / Mean(gSmall));
  return 0;
}
