#pragma once
// Measurement sessions kept in the history: one class, sex and date each, with every student's
// measurements and composition as the report computes them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "history/database.h"
#include "model/roster.h"
#include "report/roster_read.h"

namespace history {

struct Session {
  std::string className;
  model::Sex sex = model::Sex::male;
  std::string date;  // YYYY-MM-DD
};

enum class Added { added, unchanged, replaced };

struct AddResult {
  Added outcome = Added::added;
  // When the session is held with another roster and no replacing was asked for: what differs,
  // one line each. Nothing was changed then.
  std::vector<std::string> differences;
};

// Adds within the caller's transaction; the statements are prepared once for many sessions.
class Store {
 public:
  explicit Store(Database& db);
  AddResult Add(const Session& session, const report::RosterRead& read, bool replace);
  // The same for a roster already made a blob (EncodeRoster), as a large call keeps its files.
  AddResult Add(const Session& session, const std::string& roster, bool replace);

 private:
  Statement findSession_;
  Statement insertSession_;
  Statement deleteSession_;
};

// The record numbers (from 1) of two records of one roster that name one student.
std::vector<std::pair<size_t, size_t>> SameStudentRecords(const report::RosterRead& read);

struct HeldSession {
  Session session;
  int64_t students = 0;
  std::string damaged;  // why the session cannot be used ("session ... is damaged: ..."); empty when it can
};
// By class, sex (male first) and date; a damaged session is among them, saying so.
std::vector<HeldSession> HeldSessions(Database& db);

// The sex as the history's rows and texts write it.
int SexNumber(model::Sex sex);
model::Sex SexOfNumber(int64_t number);
const char* SexWord(model::Sex sex);  // "male", "female"

}  // namespace history
