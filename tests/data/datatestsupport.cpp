/*
 * Per-test fixtures: a scratch directory named after the running test and the process id, created
 * empty on construction and removed on destruction. A progress recorder installs a factory whose
 * windows append each call as text to the recorder's Calls, and puts the previous factory back
 * when it goes. Each such window holds a reference to Calls, so the recorder must outlive every
 * window its factory made.
 */
#include "datatestsupport.h"

#include "data/datamodulecust.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TTempDataDir::TTempDataDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterized test names contain '/', and the whole name must stay one path component.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps concurrent runs of the same test apart.
  path_ = fs::temp_directory_path() / ("qv_data_" + std::to_string(::getpid()) + "_" + name);
  // Clears leftovers of an earlier run with the same pid and name; unlike the destructor, this
  // throws on failure.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TTempDataDir::~TTempDataDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TTempDataDir::Write(const std::string& name, const std::string& bytes) const {
  // Truncates any existing file; binary mode writes the bytes untranslated, and write errors go
  // unreported.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

namespace {

class TRecordingWindow : public TProgressWindow {
public:
  explicit TRecordingWindow(std::vector<std::string>& calls) : calls_(calls) {}
  void Start(const std::string& caption, int maximum) override {
    calls_.push_back("Start " + caption + " " + std::to_string(maximum));
  }
  void SetPosition(int position) override { calls_.push_back("Position " + std::to_string(position)); }
  void Finish() override { calls_.push_back("Finish"); }

private:
  std::vector<std::string>& calls_;
};

}  // namespace

TProgressRecorder::TProgressRecorder() {
  // The previous factory is kept so the destructor can reinstall it.
  previous_ = SetProgressWindowFactory([this] { return std::make_unique<TRecordingWindow>(Calls); });
}

TProgressRecorder::~TProgressRecorder() { SetProgressWindowFactory(std::move(previous_)); }

void AddTestCustomers(TDataModuleCust& customers, std::initializer_list<int> ids) {
  customers.CDSCustomer.CreateDataSet();
  for (int id : ids) {
    customers.CDSCustomer.Append();
    customers.CDSCustomer.FieldByName("CUSTOMER_ID")->SetAsInteger(id);
    customers.CDSCustomer.FieldByName("EMAIL_ADDRESS")->SetAsString(std::to_string(id) + "@b.de");
    customers.CDSCustomer.Post();
  }
}
