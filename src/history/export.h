#pragma once
// The long export a district gathers: its rows, named or under a pseudonym that is stable within
// one database (report::WriteExportCsv writes one line per measurement).
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "history/database.h"
#include "history/session_read.h"
#include "model/rows.h"

namespace history {

struct ExportOptions {
  bool anonymise = false;
  std::string school;  // empty when not given
};

// The export's rows: every student's sessions, each named or under its pseudonym. Anonymised, a
// class and sex's students go by pseudonym, since rows by name would give the names' order away.
// A damaged session raises SessionDamaged; when `damaged` is given it gets the failure instead and
// the walk goes on without that session. Run inside one read transaction.
void ForEachExportRow(Database& db, bool anonymise, const std::function<void(const model::ExportRow&)>& row,
                      const std::function<void(const SessionDamaged&)>& damaged = {});

// The student's pseudonym: a keyed hash (HMAC-SHA-256 with the database's own random key) of
// class, sex and name key. One per student of a class and sex: the same across that class's
// sessions and every export of one database; the same child in another class, or under the other
// sex, has another. Nobody without the database can tell who it is.
std::string Pseudonym(const std::string& key, const std::string& className, int sex, const std::string& matchKey);

// The database's pseudonym key.
std::string PseudonymKey(Database& db);

}  // namespace history
