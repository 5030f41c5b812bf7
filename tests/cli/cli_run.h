#pragma once
// Running a batch command as main would, with its output caught.
#include <algorithm>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "cli/report.h"
#include "report/printout.h"

namespace cli_testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// args after "talvena": the command word first.
template <class Command>
Outcome Run(Command command, std::vector<std::string> args) {
  args.insert(args.begin(), "talvena");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const int status = command(static_cast<int>(args.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The report command with the clock of the day.
inline int ReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return cli::RunReportCommand(argc, argv, out, err);
}

// The page headers' clock held still, so two runs print the same bytes.
inline const report::PrintClock& StillClock() {
  static const report::PrintClock clock{[] { return std::string("04-15-1990"); }, [] { return std::string("14:05:09"); }};
  return clock;
}

// `talvena report ARGS...` with the page headers' clock held still.
inline Outcome RunReport(std::vector<std::string> args) {
  args.insert(args.begin(), "report");
  return Run([](int argc, char** argv, std::ostream& out,
                std::ostream& err) { return cli::RunReportCommand(argc, argv, out, err, StillClock()); },
             std::move(args));
}

inline int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace cli_testing
