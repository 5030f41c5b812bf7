#pragma once
// Each student's sessions in date order with the change in composition since the one before
// and since the first: what the progress report, the family pages and the export are made of.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/database.h"
#include "history/session_read.h"
#include "model/roster.h"

namespace history {

struct ProgressRow {
  std::string className;
  model::Sex sex = model::Sex::male;
  // The student's number within the class and sex, given when first added and kept for good (0
  // for a student the database holds no number for).
  int64_t student = 0;
  bool first = false;  // the student's first row of this walk: the rows before were another's
  std::string name;    // code page 437, without the blanks at the end
  std::string date;
  model::StudentEntry entry;
  std::optional<float> composition;  // computed again from the measurements; empty when it overflows
  bool inRange = false;              // bodyfat::EntryInRange
  // In hundredths of a per cent; empty for a first session and to or from a value out of range.
  std::optional<int> change;
  std::optional<int> sinceFirst;
};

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

// The sexes that have rows chosen, male first.
std::vector<model::Sex> SexesPresent(Database& db, const ProgressQuery& query);

// A number as a roster record writes it (console::RecordNumberText), appended; hundredths such as
// every measurement and composition are written without the general conversion, which would
// take most of a large report's time.
void AppendRecordNumber(std::string& out, float value);

// The room a quick number or a change takes at most where it is written.
inline constexpr size_t kQuickNumberRoom = 16;
// The same text written at `at` for a value of whole hundredths below a million of them (every
// measurement and composition): the end of the text, or null when the value needs the general
// conversion.
char* WriteQuickRecordNumber(char* at, float value);

// A change as the reports print it: "+1.25", "-0.5" gives "-0.50", no change "0.00".
std::string ChangeText(int hundredths);
void AppendChangeText(std::string& out, int hundredths);  // the same, appended
char* WriteChangeText(char* at, int hundredths);          // written at `at`; its end

}  // namespace history
