/*
 * Turns roster bytes into a parsed roster for the history tests, throwing the reader's own message
 * as a runtime_error when the reader returns anything but zero.
 */
#pragma once
// Rosters from roster-file bytes.
#include <sstream>
#include <string>

#include "history/database.h"
#include "report/roster_read.h"
#include "support/history_db.h"
#include "support/temp_dir.h"

namespace history_testing {

inline report::RosterRead Read(const std::string& bytes, model::Sex sex = model::Sex::male) {
  report::RosterRead read;
  std::ostringstream err;
  if (report::ReadRosterBytes(bytes, sex, "test: ", read, err) != 0) throw std::runtime_error(err.str());
  return read;
}

}  // namespace history_testing
