#pragma once
// The console reporter of Google Benchmark that also keeps each benchmark's real time per
// iteration (the median when repeated), so that a bench's main can print its ratios.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TTimesReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      Times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // In each benchmark's own time unit.
  std::map<std::string, double> Times;
};
