#pragma once
// A session's students as the database holds them: one blob in roster order. Written and read
// here only, so that the format lives in one place.
//
//   byte 0        the layout, kRosterBlobFormat (every layout ever written is read)
//   layout 2      1 byte the number of measurements, each measurement's name as 1 byte its
//                 length and its bytes (the field table's names, every field of either sex)
//   2 bytes       the number of students (little-endian)
//   per student   2 bytes the name's length, the name's bytes (code page 437, blanks at the end
//                 as read), the measurements as IEEE singles (little-endian) in the order named
//                 (layout 1: the seven abdomen, neck, height, weight, hips, forearm, wrist), 1 byte
//                 0 (no composition) or 1 and the composition as a single
//
// The match key is not held: it is MatchKey(name).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/rows.h"

namespace history {

inline constexpr uint8_t kRosterBlobFormat = 2;

// The records as a blob. A roster of more than 65,535 students or a name that long is refused
// with a HistoryError (the reader allows 100 records of a line each).
std::string EncodeRoster(const std::vector<model::RosterRecord>& records);

// The records of a blob, each entry's composition set as well (0 when there is none). A blob cut
// short, with bytes left over, of a layout not known, naming a measurement no field has, or with a measurement that is no number raises
// HistoryError("is damaged"): a damaged file never gives numbers.
void DecodeRoster(std::string_view blob, std::vector<model::RosterRecord>& records);
std::vector<model::RosterRecord> DecodeRoster(std::string_view blob);

}  // namespace history
