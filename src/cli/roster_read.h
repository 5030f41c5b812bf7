#pragma once
// A roster file read whole, every composition computed again, for the batch commands.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/roster.h"

namespace cli {

struct RosterRecord {
  model::StudentEntry entry;
  std::optional<float> composition;  // empty when computing it overflowed
};

struct RosterRead {
  model::Sex sex = model::Sex::male;
  std::vector<RosterRecord> records;
  std::string warnings;  // out-of-range and overflowing compositions, one line each
};

// The reader behind `talvena report` (it lives in report.cpp). Status 0 with `read` filled; 1
// when the file cannot be read or is not a roster (more than 100 records, a record cut short);
// 2 when the name is not a roster file's (.MAL or .FML). Messages go to `err`.
int ReadRosterForReport(const std::string& file, RosterRead& read, std::ostream& err);

// The same from the file's bytes, read as a roster of `sex`; `file` names it in the messages.
int ReadRosterBytes(std::string bytes, model::Sex sex, const std::string& file, RosterRead& read,
                    std::ostream& err);

}  // namespace cli
