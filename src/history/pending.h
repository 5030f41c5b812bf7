#pragma once
// Students that could not be recorded when their roster was saved (the database busy, two
// students of one name key, a roster kept only in a recovery file): kept in one private file in
// the program's state directory until a later recording or `history` command records them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/roster.h"

namespace history {

// A student measured in the screens; `formerName` is the name it had when it was last recorded
// on the same day (empty when it was not).
struct MarkedStudent {
  model::StudentEntry entry;
  std::string formerName;
};

// One save of a roster to record: its class (the file name without extension, upper case), sex
// and day, the students marked since the roster was loaded; for the first recording of a class,
// the students loaded with the date the file had then.
struct SaveRecord {
  std::string className;
  model::Sex sex = model::Sex::male;
  std::string date;  // YYYY-MM-DD, local
  std::vector<MarkedStudent> marked;
  std::vector<model::StudentEntry> loaded;
  std::string loadedDate;  // YYYY-MM-DD; empty when nothing was loaded
};

// How a kept record is applied: a save makes the day's record its students; a recovery file's
// students, or two of one name key, are added to what the day holds.
enum class PendingKind { wholeDay, added };

struct PendingRecord {
  PendingKind kind = PendingKind::wholeDay;
  SaveRecord save;
};

inline constexpr const char* kPendingFileName = "history-pending";

// The records as the file holds them, and back; nullopt for bytes that are no such file.
std::string EncodePending(const std::vector<PendingRecord>& records);
std::optional<std::vector<PendingRecord>> DecodePending(std::string_view bytes);

struct PendingRead {
  std::string problem;  // why the file cannot be read (a link, a FIFO, damaged); empty when fine
  std::vector<PendingRecord> records;
};
// The records kept in `dir` (none when there is no file). Anything but a regular file of that
// name is refused without being opened for reading.
PendingRead ReadPendingFile(const std::filesystem::path& dir);
// Keeps `records` in `dir` (made 0700 when missing): a new file of mode 0600 made exclusively,
// renamed over the old one; none left when `records` is empty. "" or why it could not be.
std::string WritePendingFile(const std::filesystem::path& dir, const std::vector<PendingRecord>& records);

}  // namespace history
