#pragma once
// The rows the stores hand to the renderers: a roster record read back, and one student's
// session in a walk of the history with its changes. Below both, so that the report library
// takes rows and knows nothing of where they are kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/roster.h"

namespace model {

struct RosterRecord {
  StudentEntry entry;
  std::optional<float> composition;  // empty when computing it overflowed
};

struct ProgressRow {
  std::string className;
  Sex sex = Sex::male;
  // The student's number within the class and sex, given when first added and kept for good (0
  // for a student the database holds no number for).
  int64_t student = 0;
  bool first = false;  // the student's first row of this walk: the rows before were another's
  std::string name;    // code page 437, without the blanks at the end
  std::string date;
  StudentEntry entry;
  std::optional<float> composition;  // computed again from the measurements; empty when it overflows
  bool inRange = false;              // bodyfat::EntryInRange
  // In hundredths of a per cent; empty for a first session and to or from a value out of range.
  std::optional<int> change;
  std::optional<int> sinceFirst;
};

// The sex as the reports, the exports and the file names write it (the table's word).
inline const char* SexWord(Sex sex) { return ConstantsFor(sex).word.data(); }

// A walk of rows in the report's order: each given to `row` in turn, none kept.
using ProgressRows = std::function<void(const std::function<void(const ProgressRow&)>& row)>;

// A progress row as the long export writes it: who the student is, by name or by pseudonym.
struct ExportRow {
  const ProgressRow* row = nullptr;
  std::string pseudonym;  // empty when the export names the students
};

using ExportRows = std::function<void(const std::function<void(const ExportRow&)>& row)>;

}  // namespace model
