#pragma once
// Each student's sessions in date order with the change in composition since the one before
// and since the first: the rows the progress report, the family pages and the export are made of.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/database.h"
#include "history/session_read.h"
#include "model/roster.h"
#include "model/rows.h"

namespace history {

using model::ProgressRow;

struct ProgressQuery {
  std::vector<std::string> classes;    // all when empty
  std::optional<std::string> student;  // a name as the roster holds it, matched as adding does
  // When given, the students of a class and sex go in the order of this text made from the
  // class, sex and match key, instead of by name.
  std::function<std::string(const std::string& className, model::Sex sex, const std::string& key)> order = nullptr;
};

// Every row chosen, by class, sex (male first), student name and date. A damaged session raises
// SessionDamaged; when `damaged` is given it gets the failure instead, the session is left out
// and the walk goes on.
void ForEachProgressRow(Database& db, const ProgressQuery& query, const std::function<void(const ProgressRow&)>& row,
                        const std::function<void(const SessionDamaged&)>& damaged = {});

// The same walk handed to a renderer, the query kept; each call walks the rows again.
model::ProgressRows ProgressRowsOf(Database& db, ProgressQuery query,
                                   std::function<void(const SessionDamaged&)> damaged = {});

// Every damaged session among those of the query's classes, in the walk's order: read before
// a walk that must know them all before its first row (a session of no sex comes after its
// class's rows).
std::vector<SessionDamaged> DamagedSessions(Database& db, const ProgressQuery& query);

// The sexes that have rows chosen, male first.
std::vector<model::Sex> SexesPresent(Database& db, const ProgressQuery& query);

// Whether a row is of a student the query chooses (its classes and its student), for the walk of
// every student that names the family pages.
std::function<bool(const ProgressRow&)> ChosenBy(const ProgressQuery& query);

}  // namespace history
