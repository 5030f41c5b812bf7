#pragma once
// What the screens tell the history after a save. The screens know only this interface; the
// history's own recorder is given to the program state at start-up (--history), and without it
// nothing is called at all.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/roster.h"

namespace flow {

struct RecordedStudent {
  model::StudentEntry entry;  // as the roster holds it now
  bool marked = false;
  // The name it had when it was recorded earlier today (or loaded from a file of today), when
  // that differs from entry.name or not; empty when it was not.
  std::string recordedToday;
};

// One roster at one save.
struct Recording {
  std::string className;  // the file name without directory and extension, upper case
  model::Sex sex = model::Sex::male;
  std::chrono::year_month_day today{};  // local date
  std::vector<RecordedStudent> marked;
  // Every other student still in the roster, in roster order: a student recorded today that is
  // in neither list was deleted; a recordedToday name unlike the entry's was corrected.
  std::vector<RecordedStudent> unmarked;
  // The students as the last load read them, and the file's date then (none: not loaded).
  std::vector<model::StudentEntry> loaded;
  std::optional<std::chrono::year_month_day> loadedOn;
};

class Recorder {
 public:
  virtual ~Recorder() = default;
  // After every save that wrote the roster file whole. It must never hold the screen: whatever
  // it cannot do at once (a busy database) it keeps for later and returns. It must not throw;
  // what it throws is dropped, since the file is saved whatever the history does.
  virtual void Saved(const Recording& recording) = 0;
  // A roster written to a recovery file as the program ends: its marked students are to be
  // recorded later. Called while the program is ending, so it must return at once too.
  virtual void Pending(const Recording& recording) = 0;
};

// The class a roster file name stands for: without directory and extension, upper case.
std::string ClassOfFileName(std::string_view fileName, model::Sex sex);

// What a save of this roster tells the recorder.
Recording RecordingOf(const model::Roster& roster, model::Sex sex, std::chrono::year_month_day today);

// The marked students recorded today: unmarked, and every name recorded today is the current one.
void MarkRecorded(model::Roster& roster, std::chrono::year_month_day today);

// After a save that finished: tells the recorder (if any) and marks the students recorded.
void RecordSave(Recorder* recorder, model::Roster& roster, model::Sex sex, std::chrono::year_month_day today);

// The local date of a moment.
std::chrono::year_month_day LocalDate(std::time_t when);

}  // namespace flow
