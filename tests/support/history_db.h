#pragma once
// SQL run straight on a history file, behind the program's back: what a test checks or spoils.
// Through the SQL wrapper only, none of the history's own checks; a failure gives the value named.
#include <string>

#include "history/sql.h"

namespace history_testing {

// One number from SQL run straight on the file, behind the library's back (-1 when none came).
inline long long Count(const std::string& path, const std::string& sql) {
  try {
    history::Connection db(path, {.readOnly = true});
    history::Statement s(db, sql.c_str());
    return s.Step() ? s.Int(0) : -1;
  } catch (const history::HistoryError&) {
    return -1;
  }
}

inline std::string Text(const std::string& path, const std::string& sql) {
  try {
    history::Connection db(path, {.readOnly = true});
    history::Statement s(db, sql.c_str());
    return s.Step() ? s.Text(0) : "(none)";
  } catch (const history::HistoryError&) {
    return "(none)";
  }
}

// Made when missing; a failure is left for the test's next check to see.
inline void Exec(const std::string& path, const std::string& sql) {
  try {
    history::Connection db(path, {.create = true});
    db.Exec(sql.c_str());
  } catch (const history::HistoryError&) {
  }
}

}  // namespace history_testing
