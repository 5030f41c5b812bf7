#pragma once
// The CSV layout of `talvena report`: a header line, then one line per student; with several
// files, the file first and the measurements of every sex present.
#include <string>
#include <string_view>
#include <vector>

#include "report/roster_read.h"

namespace report {

// files[i] is the name the user gave for reads[i].
std::string CsvReport(const std::vector<std::string>& files, const std::vector<RosterRead>& reads);

// The same in pieces, one file after another. The columns come from the sexes of the files in
// their order: the measurements of every sex present, each once.
struct CsvColumns {
  bool many = false;  // a file column first
  std::vector<model::Field> fields;
};
CsvColumns CsvColumnsFor(const std::vector<model::Sex>& sexes);
void AppendCsvHeader(std::string& out, const CsvColumns& columns);
// `file` is the name the user gave for `read`.
void AppendCsvRows(std::string& out, const CsvColumns& columns, std::string_view file, const RosterRead& read);

}  // namespace report
