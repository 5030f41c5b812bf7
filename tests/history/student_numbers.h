#pragma once
// Each student's number as every report, page and export takes it: from the progress rows.
#include <cstdint>
#include <map>
#include <string>

#include "history/database.h"
#include "history/names.h"
#include "history/progress.h"
#include "history/store.h"

namespace history_testing {

// "PE4 male SMITH JOHN" (class, sex and name key) to the student's number.
inline std::map<std::string, int64_t> StudentNumbers(const std::string& path) {
  history::Database db(path, history::Opening::mustExist);
  std::map<std::string, int64_t> numbers;
  history::ForEachProgressRow(db, {}, [&](const history::ProgressRow& row) {
    numbers[row.className + " " + history::SexWord(row.sex) + " " + history::MatchKey(row.name)] = row.student;
  });
  return numbers;
}

}  // namespace history_testing
