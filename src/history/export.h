#pragma once
// The long export a district gathers: one row per measurement (one site of one student on one
// date), named or under a pseudonym that is stable within one database.
#include <iosfwd>
#include <optional>
#include <string>

#include "history/database.h"

namespace history {

struct ExportOptions {
  bool anonymise = false;
  std::string school;  // empty when not given
};

// Columns school,student,class,sex,date,site,value,unit,composition,method,in_range.
void WriteExport(Database& db, const ExportOptions& options, std::ostream& out);

// The student's pseudonym: a keyed hash (HMAC-SHA-256 with the database's own random key) of
// class, sex and name key, so one student keeps it across sessions and exports and nobody
// without the database can tell who it is.
std::string Pseudonym(const std::string& key, const std::string& className, int sex, const std::string& matchKey);

// The database's pseudonym key.
std::string PseudonymKey(Database& db);

}  // namespace history
