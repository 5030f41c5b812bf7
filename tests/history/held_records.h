#pragma once
// Every student of every session held, read straight from the file and decoded: what a test
// counts or looks up where the rows of a table were counted.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "history/names.h"
#include "history/roster_blob.h"
#include "report/roster_read.h"

namespace history_testing {

struct HeldRecord {
  int64_t session = 0;
  std::string className;
  int sex = 0;
  std::string date;
  model::RosterRecord record;
};

// By session id, each session's students in roster order.
inline std::vector<HeldRecord> HeldRecords(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::vector<HeldRecord> held;
  const int prepared = sqlite3_prepare_v2(db, "SELECT id, class, sex, date, roster FROM sessions ORDER BY id", -1, &stmt, nullptr);
  while (prepared == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
    for (model::RosterRecord& record :
         history::DecodeRoster(std::string_view(blob, static_cast<size_t>(sqlite3_column_bytes(stmt, 4))))) {
      held.push_back({sqlite3_column_int64(stmt, 0), reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                      sqlite3_column_int(stmt, 2), reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)),
                      std::move(record)});
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (prepared != SQLITE_OK) throw std::runtime_error(path + ": no sessions to read");
  return held;
}

// The measurements held: one per student and session.
inline long long Measurements(const std::string& path) { return static_cast<long long>(HeldRecords(path).size()); }

template <typename Predicate>
long long MeasurementsWhere(const std::string& path, Predicate predicate) {
  const std::vector<HeldRecord> held = HeldRecords(path);
  return std::count_if(held.begin(), held.end(), predicate);
}

// The students held: one per class, sex and name key with a session.
inline long long Students(const std::string& path) {
  std::set<std::tuple<std::string, int, std::string>> students;
  for (const HeldRecord& h : HeldRecords(path)) students.emplace(h.className, h.sex, history::MatchKey(h.record.entry.name));
  return static_cast<long long>(students.size());
}

}  // namespace history_testing
