#pragma once
// A sheet's text through the import's rules, for the tests of the library and of the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/csv.h"
#include "import/import_sheet.h"

namespace import_testing {

// The table of CSV text; a text the parser refuses fails the test.
inline import::CsvTable Table(const std::string& text) {
  import::CsvError error;
  auto table = import::ParseCsv(text, error);
  if (!table) ADD_FAILURE() << "row " << error.row << ": " << error.message;
  return table.value_or(import::CsvTable{});
}

// The problems of CSV text read for the sex, as "row N: ...".
inline std::vector<std::string> Messages(const std::string& csv, model::Sex sex) {
  std::vector<import::ImportProblem> problems;
  import::StudentsFromTable(Table(csv), sex, problems);
  std::vector<std::string> lines;
  for (const import::ImportProblem& p : problems) lines.push_back("row " + std::to_string(p.row) + ": " + p.message);
  return lines;
}

}  // namespace import_testing
