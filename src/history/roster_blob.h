#pragma once
// A session's students as the database holds them: one blob in roster order. Written and read
// here only, so that the format lives in one place.
//
//   byte 0        the format, kRosterBlobFormat
//   2 bytes       the number of students (little-endian)
//   per student   2 bytes the name's length, the name's bytes (code page 437, blanks at the end
//                 as read), the seven measurements abdomen, neck, height, weight, hips, forearm,
//                 wrist as IEEE singles (little-endian), 1 byte 0 (no composition) or 1 and the
//                 composition as a single
//
// The match key is not held: it is MatchKey(name).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/rows.h"

namespace history {

inline constexpr uint8_t kRosterBlobFormat = 1;

// The records as a blob. A roster of more than 65,535 students or a name that long is refused
// with a HistoryError (the reader allows 100 records of a line each).
std::string EncodeRoster(const std::vector<model::RosterRecord>& records);

// The records of a blob, each entry's composition set as well (0 when there is none). A blob cut
// short, with bytes left over, of another format or with a measurement that is no number raises
// HistoryError("is damaged"): a damaged file never gives numbers.
void DecodeRoster(std::string_view blob, std::vector<model::RosterRecord>& records);
std::vector<model::RosterRecord> DecodeRoster(std::string_view blob);

}  // namespace history
