// The batch report in-process: a roster file of 100 students read, computed and printed, per
// pass; the figure is records a second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/report.h"

namespace {

namespace fs = std::filesystem;

// Quarter-inch measurements spread over the tables, as a teacher's file holds them.
fs::path RosterFile(bool male) {
  const fs::path file = fs::temp_directory_path() /
                        ("talvena_report_bench_" + std::to_string(getpid()) + (male ? ".MAL" : ".FML"));
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < 100; ++i) {
    out << "\"STUDENT " << i << "\"";
    if (male) {
      out << "," << 28 + (i % 40) * 0.25 << "," << 13 + (i % 12) * 0.25 << "," << 60 + (i % 30) * 0.25;
    } else {
      out << "," << 100 + i << "," << 34 + (i % 20) * 0.25 << "," << 58 + (i % 16) * 0.25 << ","
          << 9 + (i % 8) * 0.25 << "," << 12 + (i % 8) * 0.25 << "," << 5.5 + (i % 6) * 0.25;
    }
    out << "\r\n";
  }
  return file;
}

void Report(benchmark::State& state, bool male, const char* layout) {
  const fs::path file = RosterFile(male);
  std::string prog = "talvena", cmd = "report", path = file.string(), option = "--format", format = layout;
  char* argv[] = {prog.data(), cmd.data(), path.data(), option.data(), format.data(), nullptr};
  for (auto _ : state) {
    std::ostringstream out, err;
    if (cli::RunReportCommand(5, argv, out, err) != 0) state.SkipWithError("the report failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  fs::remove(file);
}

void BM_ReportMaleCsv(benchmark::State& state) { Report(state, true, "csv"); }
void BM_ReportFemaleCsv(benchmark::State& state) { Report(state, false, "csv"); }
void BM_ReportMaleText(benchmark::State& state) { Report(state, true, "text"); }
void BM_ReportFemaleText(benchmark::State& state) { Report(state, false, "text"); }

BENCHMARK(BM_ReportMaleCsv);
BENCHMARK(BM_ReportFemaleCsv);
BENCHMARK(BM_ReportMaleText);
BENCHMARK(BM_ReportFemaleText);

}  // namespace
