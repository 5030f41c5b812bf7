#pragma once
// A session as it comes back from the database file, where anything may have been changed behind
// the program's back: every field is checked before it is used, and every composition is
// computed again from the measurements held.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/database.h"
#include "model/calendar_date.h"
#include "model/rows.h"

namespace history {

// A session that cannot be used: "session CLASS SEX DATE is damaged: WHAT". `className` is the
// class as held, so that a command asked about other classes can pass over it. Whose it is, as
// far as it can be told: its sex (none when the sex held is neither) and its students' match keys
// (none when its students or their names cannot be read), so that a command can leave out the
// students it may hold and go on with the others.
class SessionDamaged : public HistoryError {
 public:
  SessionDamaged(std::string className, const std::string& what, std::optional<model::Sex> sex = std::nullopt,
                 std::optional<std::vector<std::string>> keys = std::nullopt)
      : HistoryError(what), className_(std::move(className)), sex_(sex), keys_(std::move(keys)) {}
  const std::string& className() const { return className_; }
  // Whether the student of this class, sex and match key may have a session here.
  bool MayHold(std::string_view className, model::Sex sex, std::string_view key) const;

 private:
  std::string className_;
  std::optional<model::Sex> sex_;
  std::optional<std::vector<std::string>> keys_;
};

// The day YYYY-MM-DD names (year 0000 to 9999, leap years and month ends as the calendar has
// them); nullopt for any other text.
using model::CalendarDate;
bool IsCalendarDate(std::string_view text);

// One session's row read back: its class, sex number and date as held, its students' blob.
struct SessionRow {
  std::string_view className;
  int64_t sex = 0;
  std::string_view date;
  std::string_view roster;
};

// The session's students in roster order, each composition computed again (empty when it
// overflows), and each one's match key in `keys`. Raises SessionDamaged for a date that is no
// day, students that cannot be read, a name no roster file can give, a measurement that is not
// a finite number, or two students of one match key.
// `TwoOfOneKey::read` lets two students of one key through (a session from before σ and Σ were
// one key, holding both spellings), for the rename that tells them apart.
enum class TwoOfOneKey { damaged, read };
void ReadSession(const SessionRow& row, std::vector<model::RosterRecord>& records, std::vector<std::string>& keys,
                 TwoOfOneKey twoOfOneKey = TwoOfOneKey::damaged);

// "CLASS SEX DATE" as a message shows it.
std::string SessionName(const SessionRow& row);

}  // namespace history
