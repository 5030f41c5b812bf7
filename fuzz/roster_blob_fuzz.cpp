// A session's blob as a damaged or tampered database file may hold it: the decoder either refuses
// it as damaged or gives records that encode back to exactly those bytes; it never reads past the
// blob nor gives a measurement that is no number. Read as a session, it is refused as damaged
// (nothing else is raised) or gives finite measurements, one student per key.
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
    const model::StudentEntry& e = r.entry;
    for (const float v : {e.abdomen, e.neck, e.height, e.weight, e.hips, e.forearm, e.wrist})
      if (std::isnan(v)) std::abort();
    if (r.composition && std::isnan(*r.composition)) std::abort();
  }
  if (history::EncodeRoster(records) != blob) std::abort();
  std::vector<std::string> keys;
  try {
    history::ReadSession({"PE4", static_cast<int64_t>(size % 2), "2026-03-01", blob}, records, keys);
  } catch (const history::SessionDamaged&) {
    return 0;
  }
  if (keys.size() != records.size() || std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) std::abort();
  for (const model::RosterRecord& r : records) {
    const model::StudentEntry& e = r.entry;
    for (const float v : {e.abdomen, e.neck, e.height, e.weight, e.hips, e.forearm, e.wrist})
      if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
