#pragma once
// SQL run straight on a history file, behind the program's back: what a test checks or spoils.
// Through the SQL wrapper only, none of the history's own checks; a failure gives the value named.
#include <string>
#include <string_view>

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

// `bytes` in upper-case hex digits, as SQL's hex() gives a blob and X'...' takes one.
inline std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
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
