#pragma once
// `talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--force]`: a class from a
// spreadsheet's CSV export, through the rules of typed entry, into a roster file.
#include <iosfwd>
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

// The lines `talvena report --format text` prints for the students, names in UTF-8.
std::string ListingText(model::Sex sex, const std::vector<model::StudentEntry>& students);

// argv as main received it, argv[1] being "import". Exit status 0 when the file was written,
// 1 when the CSV has problems or the file could not be written (the old file then stays), 2 for
// a usage error.
int RunImportCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace cli
