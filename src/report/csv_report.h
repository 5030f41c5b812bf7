#pragma once
// The CSV layout of `talvena report`: a header line, then one line per student; with several
// files, the file first and the measurements of every sex present.
#include <string>
#include <string_view>
#include <vector>

#include "report/roster_read.h"

namespace report {

// Where a text field's bytes come from: a roster (code page 437) or the host (a path, kept in
// the file system's own UTF-8).
enum class TextOrigin { roster, host };

// A text field as a spreadsheet should read it: UTF-8 between double quotes, a quote doubled,
// control bytes as the pictures the PC shows for them. A field that a spreadsheet would take
// for a formula (its first character = + - @, a tab or a CR) gets a leading apostrophe.
void AppendCsvText(std::string& out, std::string_view raw, TextOrigin origin);

// The measurement columns of every sex given, each once (height and neck are shared), in the
// order of the sexes.
std::vector<model::Field> MeasurementColumns(const std::vector<model::Sex>& sexes);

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
