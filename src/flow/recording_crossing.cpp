#include "flow/recording_crossing.h"

#include <cstdio>
#include <utility>

namespace flow {

std::string IsoDate(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

console::HistoryStudentC FlatRecording::Crossing(const Held& held) {
  const model::StudentEntry& e = held.entry;
  return {e.name.data(), e.name.size(), e.abdomen, e.neck, e.height, e.weight, e.hips, e.forearm, e.wrist,
          e.composition, held.former.data(), held.former.size()};
}

FlatRecording::FlatRecording(const Recording& recording, std::string dbPath, std::string stateDir)
    : className_(recording.className),
      date_(IsoDate(recording.today)),
      loadedDate_(recording.loadedOn ? IsoDate(*recording.loadedOn) : std::string()),
      dbPath_(std::move(dbPath)),
      stateDir_(std::move(stateDir)) {
  for (const RecordedStudent& s : recording.marked) marked_.push_back({s.entry, s.recordedToday});
  for (const RecordedStudent& s : recording.unmarked) {
    if (!s.recordedToday.empty()) marked_.push_back({s.entry, s.recordedToday});
  }
  for (const model::StudentEntry& e : recording.loaded) loaded_.push_back({e, {}});
  // The vectors are full now: the pointers taken below stay valid.
  for (const Held& h : marked_) markedC_.push_back(Crossing(h));
  for (const Held& h : loaded_) loadedC_.push_back(Crossing(h));
  c_ = {className_.c_str(),
        recording.sex == model::Sex::female ? 1 : 0,
        date_.c_str(),
        markedC_.data(),
        markedC_.size(),
        loadedC_.data(),
        loadedC_.size(),
        loadedDate_.c_str(),
        dbPath_.c_str(),
        stateDir_.c_str()};
}

}  // namespace flow
