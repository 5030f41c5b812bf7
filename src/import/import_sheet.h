#pragma once
// The students of a spreadsheet's table, each row through the rules of typed entry.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv.h"
#include "import/units.h"
#include "model/roster.h"

namespace import {

struct ImportProblem {
  int row = 0;  // 0: the file as a whole
  std::string message;
};

struct ImportedStudent {
  int row = 0;  // the CSV row it came from
  model::StudentEntry entry;
};

struct SheetRead {
  std::vector<ImportedStudent> students;  // only when there is no problem
  std::vector<ImportProblem> problems;
  std::vector<ImportProblem> leftOut;  // totals rows under the class, not students
  std::vector<ImportProblem> notes;    // how the sheet was read: the header row taken
  std::vector<ImportProblem> cuts;     // each name cut to 15 characters (LongNames::shorten)
};

// A name over 15 characters: refused, or cut to its first 15 as the name field cuts what is typed.
enum class LongNames { refuse, shorten };

// How many rows at the top may hold titles above the header.
inline constexpr size_t kHeaderSearchRows = 10;

// How many of a row's cells name a column the import knows, of either sex.
size_t NamedColumns(const CsvRecord& record);

// The header: the first of the top rows that names two columns or more; none when no row does.
std::optional<size_t> HeaderRow(const CsvTable& table);

// The students of a parsed CSV table as typed entry would store them: the header the first of
// the top rows that names at least two columns (else the first row); names upper case, padded
// to 15 characters, in code page 437; measurements converted to inches and pounds, then on the
// quarter inch (the weight as typed, then whole pounds from the computation), each within what
// a student can have (PlausibleRange); the entry computed and in range by the one rule of
// bodyfat::OutOfRangeReason; each value one a roster file keeps. Every problem is reported, none
// stops the others. A sheet without a student is a problem too. A name cut to the name of an
// earlier row is a problem of the later row, naming the earlier.
SheetRead ReadSheet(const CsvTable& table, model::Sex sex,
                    UnmarkedUnits unmarked = UnmarkedUnits::inches, LongNames longNames = LongNames::refuse);

// ReadSheet of a sheet's bytes as ParseSheet reads them: how the text was read is the first note,
// a text that cannot be read the one problem.
SheetRead ReadSheetBytes(std::string_view bytes, model::Sex sex, UnmarkedUnits unmarked = UnmarkedUnits::inches,
                         LongNames longNames = LongNames::refuse);

// A header row the import reads for the sex: last and first name, then each measurement with
// its unit, comma-separated and ended by a line end.
std::string TemplateHeader(model::Sex sex, UnmarkedUnits units);

// ReadSheet's students, its problems added to `problems`.
std::vector<ImportedStudent> StudentsFromTable(const CsvTable& table, model::Sex sex,
                                               std::vector<ImportProblem>& problems,
                                               UnmarkedUnits unmarked = UnmarkedUnits::inches);

}  // namespace import
