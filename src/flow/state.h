#pragma once
// What the program keeps for the whole run: both rosters, which main-menu activity is in
// progress (the error trap reads it), and the data-drive dialog's last answers.
#include <optional>
#include <string>

#include "flow/recorder.h"
#include "model/roster.h"

namespace flow {

enum class Activity : int { kMaleRoster = 0, kFemaleRoster = 1, kDirectionsOrUtilities = 3 };

inline Activity RosterActivity(model::Sex sex) {
  return sex == model::Sex::male ? Activity::kMaleRoster : Activity::kFemaleRoster;
}

struct State {
  model::Roster male;
  model::Roster female;
  // Set by the main menu's first three items and by the utility menu; hot keys leave it alone.
  Activity currentActivity = Activity::kMaleRoster;
  // The roster whose file is being written, and the one whose file is being opened for reading,
  // while that goes on: the error trap charges a bad file name to them, not to currentActivity.
  std::optional<model::Sex> savingRoster;
  std::optional<model::Sex> openingRoster;
  // The last answers of the data-drive dialog, shown as its defaults the next time.
  std::string dataDrive;
  std::string dataPath;
  // Told of every save (--history); null: no history, nothing is told.
  Recorder* recorder = nullptr;

  model::Roster& rosterOf(model::Sex sex) { return sex == model::Sex::male ? male : female; }
  const model::Roster& rosterOf(model::Sex sex) const { return sex == model::Sex::male ? male : female; }
};

inline model::Sex OtherSex(model::Sex sex) { return sex == model::Sex::male ? model::Sex::female : model::Sex::male; }

}  // namespace flow
