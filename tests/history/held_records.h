#pragma once
// Every student of every session held, read straight from the file and decoded: what a test
// counts or looks up where the rows of a table were counted.
#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "history/names.h"
#include "history/roster_blob.h"
#include "history/sql.h"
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
  std::vector<HeldRecord> held;
  try {
    history::Connection db(path, {.readOnly = true});
    history::Statement s(db, "SELECT id, class, sex, date, roster FROM sessions ORDER BY id");
    while (s.Step()) {
      for (model::RosterRecord& record : history::DecodeRoster(s.View(4)))
        held.push_back({s.Int(0), s.Text(1), static_cast<int>(s.Int(2)), s.Text(3), std::move(record)});
    }
  } catch (const history::HistoryError& e) {
    throw std::runtime_error(path + ": no sessions to read: " + e.what());
  }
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
