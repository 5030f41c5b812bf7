#pragma once
// A save's recording as plain C structs for the history module, which may carry its own C++
// runtime: every string and array here belongs to the FlatRecording and lives as long as it.
#include <string>
#include <vector>

#include "console/devices/history_module.h"
#include "flow/recorder.h"

namespace flow {

// YYYY-MM-DD of a day.
std::string IsoDate(std::chrono::year_month_day day);

class FlatRecording {
 public:
  // The history takes the whole day's set: the students marked now and every unmarked one
  // recorded earlier today (under the name it was recorded by), so a deleted one drops out.
  FlatRecording(const Recording& recording, std::string dbPath, std::string stateDir);
  FlatRecording(const FlatRecording&) = delete;
  FlatRecording& operator=(const FlatRecording&) = delete;
  const console::HistoryRecordingC& c() const { return c_; }

 private:
  struct Held {
    model::StudentEntry entry;
    std::string former;
  };
  static console::HistoryStudentC Crossing(const Held& held);
  std::string className_, date_, loadedDate_, dbPath_, stateDir_;
  std::vector<Held> marked_, loaded_;
  std::vector<console::HistoryStudentC> markedC_, loadedC_;
  console::HistoryRecordingC c_{};
};

}  // namespace flow
