// The CSV report of fuzzed rosters and file names: it must read back as a table of one record
// per student, every record as wide as the header, no text field that a spreadsheet would run
// as a formula, and every measurement cell a number or empty.
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/csv.h"
#include "report/csv_report.h"
#include "fuzz/clean_text.h"
#include "fuzz/roster_pages.h"

namespace {

// The record form of a number: an optional minus, digits with a point, an optional exponent.
bool IsNumber(std::string_view s) {
  size_t i = s.starts_with('-') ? 1 : 0;
  size_t digits = 0;
  for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'); ++i) digits += s[i] != '.';
  if (digits == 0) return false;
  if (i < s.size() && s[i] == 'E') {
    if (++i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    const size_t from = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == from) return false;
  }
  return i == s.size();
}

bool StartsAFormula(std::string_view s) {
  return !s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Classes classes;
  if (!fuzz::ReadClasses(data, size, classes)) return 0;
  const std::string csv = report::CsvReport(classes.files, classes.reads);
  if (!fuzz::CleanText(csv)) std::abort();
  import::CsvError error;
  const auto table = import::ParseCsv(csv, error);
  if (!table || table->separator != ',') std::abort();
  size_t students = 0;
  for (const report::RosterRead& r : classes.reads) students += r.records.size();
  // The last line end leaves no empty record behind.
  if (table->records.size() != students + 1) std::abort();
  const std::vector<std::string>& header = table->records[0].fields;
  const size_t texts = classes.reads.size() > 1 ? 2 : 1;  // the file, then the number and the name
  for (size_t r = 1; r < table->records.size(); ++r) {
    const std::vector<std::string>& fields = table->records[r].fields;
    if (fields.size() != header.size()) std::abort();
    for (size_t f = 0; f < fields.size(); ++f) {
      const bool text = (texts == 2 && f == 0) || f == texts;
      if (text ? StartsAFormula(fields[f]) : !(fields[f].empty() || IsNumber(fields[f]))) std::abort();
    }
  }
  return 0;
}
