#pragma once
// The rows a spreadsheet adds under a class, "Average" or "Total" and their figures, which a
// CSV export writes out as if they were students.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "import/csv.h"

namespace import {

// Average, Total, Mean, Median, Sum, Min or Max in any case, blanks and one trailing colon aside.
bool IsTotalsWord(std::string_view nameCell);

// One past the last student's record: counting back from the end over blank records and
// records whose name is a totals word, down to the record after the header at `header`. Such a
// word earlier on is a student's name. `names[r]` is the name of record r, each read once.
size_t StudentRecordsEnd(const CsvTable& table, std::span<const std::string> names, size_t header = 0);

}  // namespace import
