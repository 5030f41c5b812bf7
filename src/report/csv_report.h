#pragma once
// The CSV layout of `talvena report`: a header line, then one line per student; with several
// files, the file first and the measurements of every sex present.
#include <string>
#include <vector>

#include "report/roster_read.h"

namespace report {

// files[i] is the name the user gave for reads[i].
std::string CsvReport(const std::vector<std::string>& files, const std::vector<RosterRead>& reads);

}  // namespace report
