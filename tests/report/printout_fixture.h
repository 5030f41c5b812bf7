#pragma once
// Rosters and printed lines for the printout's tests, on paper and on the console's printer.
#include <string>
#include <vector>

#include "model/roster.h"
#include "report/printout.h"
#include "support/students.h"

namespace report_test {

using model::Roster;
using model::Sex;
using model::StudentEntry;

inline const report::PrintClock kClock{[] { return std::string("04-15-1990"); },
                                       [] { return std::string("14:05:09"); }};

// The printed bytes as lines, each line end taken off; a missing final CR LF leaves "<open>".
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("<open>" + bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

using testing_support::Boy;
using testing_support::MaleClass;

// A girl whose measurements do not matter to the printout, only her name and composition.
inline StudentEntry Female(std::string name, float composition) {
  return testing_support::Girl(std::move(name), 120, 36, 64, 9, 12.5f, 5.75f, composition);
}

inline std::string Printed(Sex sex, Roster& roster) { return report::PrintAllBytes(sex, roster, kClock); }

}  // namespace report_test
