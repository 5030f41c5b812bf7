#pragma once
// The long export a district gathers: one row per measurement (one site of one student on one
// date), named or under a pseudonym that is stable within one database.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "history/database.h"
#include "history/session_read.h"

namespace history {

struct ExportOptions {
  bool anonymise = false;
  std::string school;  // empty when not given
};

// Columns school,student,class,sex,date,site,value,unit,composition,method,in_range. A damaged
// session raises SessionDamaged; when `damaged` is given it gets the failure instead and the
// export goes on without that session.
void WriteExport(Database& db, const ExportOptions& options, std::ostream& out,
                 const std::function<void(const SessionDamaged&)>& damaged = {});

// The student's pseudonym: a keyed hash (HMAC-SHA-256 with the database's own random key) of
// class, sex and name key. One per student of a class and sex: the same across that class's
// sessions and every export of one database; the same child in another class, or under the other
// sex, has another. Nobody without the database can tell who it is.
std::string Pseudonym(const std::string& key, const std::string& className, int sex, const std::string& matchKey);

// The database's pseudonym key.
std::string PseudonymKey(Database& db);

}  // namespace history
