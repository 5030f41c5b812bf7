#pragma once
// Measurement sessions kept in the history: one class, sex and date each, with every student's
// measurements and composition as the report computes them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "history/database.h"
#include "model/roster.h"
#include "model/rows.h"
#include "report/roster_read.h"

namespace history {

struct Session {
  std::string className;
  model::Sex sex = model::Sex::male;
  std::string date;  // YYYY-MM-DD
};

// sameAsLatest: the roster is that of the class's latest session under another date, left as it is.
// completed: the held session's students were all in the roster as held; the others were added.
enum class Added { added, unchanged, replaced, sameAsLatest, completed };

struct AddResult {
  Added outcome = Added::added;
  // When the session is held with another roster and no replacing was asked for: what differs,
  // one line each. Nothing was changed then.
  std::vector<std::string> differences;
  std::string latestDate;  // for sameAsLatest: that session's date
  size_t added = 0;        // for completed: the students added, and those held already
  size_t alreadyHeld = 0;
};

// Adds within the caller's transaction; the statements are prepared once for many sessions.
class Store {
 public:
  explicit Store(Database& db);
  // `dateFromFile`: the date is the file's own time, not one the user gave, so a roster whose
  // students all have the measurements they were last held with, holding every student of the
  // class's latest session, is that roster come in again (its file touched), not a new session.
  // A held session whose students are all in the roster as held (one recorded from the screens,
  // which holds only the students measured that day) is completed with the others, passing over,
  // when the date is the file's, those held with the same measurements under another date.
  // A held session is read as every reader reads one (ReadSession): one that is damaged raises
  // SessionDamaged, or is replaced all the same when `replace` is set.
  AddResult Add(const Session& session, const report::RosterRead& read, bool replace, bool dateFromFile = false);
  // The same for a roster already made a blob (EncodeRoster), as a large call keeps its files.
  AddResult Add(const Session& session, const std::string& roster, bool replace, bool dateFromFile = false);

 private:
  // `latestKeys`: the match keys of `latest`'s students, or empty when not made yet.
  void Number(const Session& session, const std::vector<model::RosterRecord>& records,
              const std::vector<model::RosterRecord>* latest, std::vector<std::string>& latestKeys);
  void InsertNumbers(const std::string& className, int64_t sex,
                     const std::vector<std::pair<std::string_view, int64_t>>& numbers);
  bool EachAsLastHeld(const Session& session, const std::vector<model::RosterRecord>& latest,
                      const std::vector<model::RosterRecord>& records);
  AddResult Complete(const Session& session, int64_t held, const std::vector<model::RosterRecord>& heldRecords,
                     const std::vector<model::RosterRecord>& records, bool dateFromFile);
  // Each student of the class and sex as last held under a date other than `date`, by key.
  std::unordered_map<std::string, model::RosterRecord> LastHeld(const Session& session);
  Database& db_;
  Statement findSession_;
  Statement latestSession_;
  Statement insertSession_;
  Statement deleteSession_;
  Statement numbered_;
  Statement nextNumber_;
  Statement insertNumber_;
  Statement setNextNumber_;
  static constexpr std::array<size_t, 3> kNumberBatches{64, 16, 4};
  std::array<std::unique_ptr<Statement>, 3> insertNumbers_;  // prepared when first needed
  std::unordered_set<int64_t> written_;  // the sessions this store added, by id
};

// Drops the numbers of the class and sex's students that no session holds any more (a student
// removed, a session replaced without one). Their numbers are not given again. Nothing is
// dropped while a session of the class and sex cannot be read: it may hold any of them.
void DropUnheldNumbers(Database& db, const std::string& className, model::Sex sex);

// The students' numbers of one class and sex, by name key.
std::unordered_map<std::string, int64_t> StudentNumbers(Database& db, const std::string& className, model::Sex sex);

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
using model::SexWord;  // "male", "female"

}  // namespace history
