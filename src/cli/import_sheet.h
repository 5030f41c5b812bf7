#pragma once
// The students of a spreadsheet's table, each row through the rules of typed entry.
#include <string>
#include <vector>

#include "cli/csv.h"
#include "model/roster.h"

namespace cli {

struct ImportProblem {
  int row = 0;  // 0: the file as a whole
  std::string message;
};

struct ImportedStudent {
  int row = 0;  // the CSV row it came from
  model::StudentEntry entry;
};

// The students of a parsed CSV table as typed entry would store them: names upper case, padded
// to 15 characters, in code page 437; measurements on the quarter inch (the weight as typed,
// then whole pounds from the computation); compositions computed and in range. Every problem is
// reported, none stops the others; the result holds students only when there is no problem.
std::vector<ImportedStudent> StudentsFromTable(const CsvTable& table, model::Sex sex,
                                               std::vector<ImportProblem>& problems);

}  // namespace cli
