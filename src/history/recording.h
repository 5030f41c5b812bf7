#pragma once
// Each save of a roster in the screens recorded in the history, without ever holding the screen:
// a database busy for more than a second, or anything else that stops the recording, sends the
// students to the pending file (history/pending.h), recorded at the next recording or `history`
// command.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/pending.h"

namespace history {

// How long a recording waits for another run's lock before its students go pending.
inline constexpr int kRecordingBusyMilliseconds = 1000;

// What became of the students of the save handed in (none for a drain).
struct SaveOutcome {
  size_t recorded = 0;
  size_t pending = 0;  // kept in the pending file
  size_t notKept = 0;  // neither recorded nor kept
  std::string why;     // why some were not recorded, as the log says it ("the history database is busy")
};

struct RecordingResult {
  size_t recorded = 0;  // students recorded by this call (pending ones drained included)
  size_t pending = 0;   // students kept in the pending file after it
  SaveOutcome save;
  // For talvena.log: the class, a count and the reason, never a name or a measurement.
  std::vector<std::string> logLines;
};

struct Recorder {
  std::string dbPath;                 // as `talvena history` finds it
  // The directory talvena.log is kept in: console::StateDirectories(...).front().
  std::filesystem::path pendingDir;
  // False for a database the screens do not record into (an import's --db): the pending file
  // belongs to theirs, so it is neither read nor written, and what cannot be recorded now is not kept.
  bool keepsPending = true;
};

// The save's marked students recorded as measured on `save.date`: the day's record of the class
// and sex becomes them (the full set of that day's marked students). The first recording of a
// class and sex the history does not hold also records `save.loaded` under `save.loadedDate`.
// Kept students are recorded first. One transaction; two students of one name key go pending.
RecordingResult RecordSave(const Recorder& recorder, const SaveRecord& save);

// A roster written to a recovery file: its marked students are kept to be added to the day's
// record at the next recording.
RecordingResult RecordPending(const Recorder& recorder, const SaveRecord& save);

// The kept students recorded, for a `history` command to call first.
RecordingResult DrainPending(const Recorder& recorder);

// "pending: PE4 male 2027-01-03 SMITH JOHN" for each kept student (names shown as the terminal
// shows them), for `history list` to print on standard error; a line saying why when the file
// cannot be read.
std::vector<std::string> PendingLines(const std::filesystem::path& pendingDir);

}  // namespace history
