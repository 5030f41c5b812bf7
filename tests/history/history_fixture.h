#pragma once
// Rosters from roster-file bytes, and added to a history.
#include <sstream>
#include <string>

#include "history/database.h"
#include "history/store.h"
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

// The roster's bytes added as `session` in a transaction of their own.
inline history::AddResult AddTo(const std::string& path, const history::Session& session, const std::string& bytes,
                                bool replace = false) {
  history::Database db(path, history::Opening::mayCreate);
  history::Transaction t(db);
  history::Store store(db);
  history::AddResult result = store.Add(session, Read(bytes, session.sex), replace);
  t.Commit();
  return result;
}

}  // namespace history_testing
