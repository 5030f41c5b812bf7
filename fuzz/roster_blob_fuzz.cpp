// A session's blob as a damaged or tampered database file may hold it: the decoder either refuses
// it as damaged or gives records that read back the same when written again (and, for a blob in
// the layout written now, encode back to exactly those bytes); it never reads past the blob nor
// gives a measurement that is no number. Read as a session, it is refused as damaged
// (nothing else is raised) or gives finite measurements, one student per key.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "history/database.h"
#include "history/roster_blob.h"
#include "history/session_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view blob(reinterpret_cast<const char*>(data), size);
  std::vector<model::RosterRecord> records;
  try {
    history::DecodeRoster(blob, records);
  } catch (const history::HistoryError&) {
    return 0;
  }
  for (const model::RosterRecord& r : records) {
    for (const model::Field& f : model::AllFields())
      if (std::isnan(r.entry.*f.member)) std::abort();
    if (r.composition && std::isnan(*r.composition)) std::abort();
  }
  const std::string again = history::EncodeRoster(records);
  // The preamble the writer puts before the count of students: the layout and its measurements.
  const std::string preamble = history::EncodeRoster({}).substr(0, history::EncodeRoster({}).size() - 2);
  if (blob.starts_with(preamble) && again != blob) std::abort();
  const std::vector<model::RosterRecord> back = history::DecodeRoster(again);
  if (back.size() != records.size()) std::abort();
  for (size_t i = 0; i < back.size(); ++i) {
    if (back[i].entry.name != records[i].entry.name || back[i].composition.has_value() != records[i].composition.has_value())
      std::abort();
    for (const model::Field& f : model::AllFields())
      if (std::bit_cast<uint32_t>(back[i].entry.*f.member) != std::bit_cast<uint32_t>(records[i].entry.*f.member)) std::abort();
    if (back[i].composition && std::bit_cast<uint32_t>(*back[i].composition) != std::bit_cast<uint32_t>(*records[i].composition))
      std::abort();
  }
  std::vector<std::string> keys;
  try {
    history::ReadSession({"PE4", static_cast<int64_t>(size % 2), "2026-03-01", blob}, records, keys);
  } catch (const history::SessionDamaged&) {
    return 0;
  }
  if (keys.size() != records.size() || std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) std::abort();
  for (const model::RosterRecord& r : records) {
    for (const model::Field& f : model::AllFields())
      if (!std::isfinite(r.entry.*f.member)) std::abort();
  }
  return 0;
}
