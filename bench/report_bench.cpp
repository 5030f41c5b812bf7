// The batch report in-process: a roster file of 100 students read, computed and printed, per
// pass; the figure is records a second. The HTML writer alone on a class already read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/report.h"
#include "report/html_report.h"
#include "report/roster_read.h"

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

// One class's section of the page (table, summary, chart) from a roster already read, so that
// the figure is the writing alone.
void HtmlClass(benchmark::State& state, bool male) {
  const fs::path file = RosterFile(male);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  report::RosterRead read;
  std::ostringstream err;
  if (report::ReadRosterBytes(bytes, male ? model::Sex::male : model::Sex::female, "", read, err) != 0) {
    state.SkipWithError("the roster did not read");
    return;
  }
  const report::HtmlClass c{male ? "CLASS.MAL" : "CLASS.FML", &read, "1990-04-15"};
  std::string html;
  for (auto _ : state) {
    html.clear();
    report::AppendHtmlClass(html, c, "1990-04-16", "");
    benchmark::DoNotOptimize(html.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(read.records.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}

void BM_HtmlClassMale(benchmark::State& state) { HtmlClass(state, true); }
void BM_HtmlClassFemale(benchmark::State& state) { HtmlClass(state, false); }

BENCHMARK(BM_ReportMaleCsv);
BENCHMARK(BM_ReportFemaleCsv);
BENCHMARK(BM_ReportMaleText);
BENCHMARK(BM_ReportFemaleText);
BENCHMARK(BM_HtmlClassMale);
BENCHMARK(BM_HtmlClassFemale);

}  // namespace
