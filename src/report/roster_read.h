#pragma once
// A roster file's bytes read whole, every composition computed again, as loading the file in the
// program does: what the batch report and the import's listing print.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/roster.h"
#include "model/rows.h"

namespace report {

using model::RosterRecord;

struct RosterRead {
  model::Sex sex = model::Sex::male;
  std::vector<RosterRecord> records;
  std::string warnings;  // entries out of range and overflowing compositions, one line each
};

// The record is in range by bodyfat::EntryInRange, its composition as the record holds it;
// false when the composition could not be computed.
bool RecordInRange(model::Sex sex, const RosterRecord& record);

// The bytes read as a roster of `sex`. Status 0 with `read` filled; 1 when they are not a
// roster (more than 100 records, a record cut short), with the message on `err`. Every message
// and warning line starts with `named`, the command and the file as the user gave it.
int ReadRosterBytes(std::string bytes, model::Sex sex, std::string_view named, RosterRead& read,
                    std::ostream& err);

// What a composition not strictly between 0 and 100 is called in messages.
std::string OutOfRangeText(float composition);
// What an entry out of range (bodyfat::OutOfRangeReason gave `why`) is called in messages: as
// above when its composition is outside 0 to 100, else its composition and `why`.
std::string OutOfRangeText(float composition, const char* why);

}  // namespace report
