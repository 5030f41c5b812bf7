#pragma once
// Rosters and printed lines for the printout's tests, on paper and on the console's printer.
#include <sstream>
#include <string>
#include <vector>

#include "model/roster.h"
#include "report/printout.h"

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

inline StudentEntry Male(std::string name, float abdomen, float neck, float height, float composition) {
  StudentEntry e;
  e.name = std::move(name);
  e.abdomen = abdomen;
  e.neck = neck;
  e.height = height;
  e.composition = composition;
  return e;
}

inline StudentEntry Female(std::string name, float composition) {
  StudentEntry e;
  e.name = std::move(name);
  e.weight = 120;
  e.hips = 36;
  e.height = 64;
  e.forearm = 9;
  e.neck = 12.5f;
  e.wrist = 5.75f;
  e.composition = composition;
  return e;
}

// n students named "STUDENT nnn" padded to 15, with measurements that tell them apart.
inline Roster MaleRoster(int n, std::string fileName = "PE4") {
  Roster r;
  r.fileName = std::move(fileName);
  r.count = static_cast<int16_t>(n);
  for (int k = 1; k <= n; ++k) {
    std::ostringstream name;
    name << "STUDENT " << k;
    std::string padded = name.str();
    padded.resize(15, ' ');
    r.entries[static_cast<size_t>(k)] = Male(padded, 30.0f + static_cast<float>(k) / 4, 15, 70, 17.95f);
  }
  return r;
}

inline std::string Printed(Sex sex, Roster& roster) { return report::PrintAllBytes(sex, roster, kClock); }

}  // namespace report_test
