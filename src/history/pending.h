#pragma once
// Students that could not be recorded when their roster was saved (the database busy, two
// students of one name key, a roster kept only in a recovery file): kept in one private file in
// the program's state directory until a later recording or `history` command records them.
#include <chrono>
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

inline constexpr const char* kPendingLockName = "history-pending.lock";
// A file of records kept apart is named this and a sortable stamp, so the drain reads them in
// the order they were kept.
inline constexpr std::string_view kApartPrefix = "history-pending.apart-";

// Every read-modify-write of the pending files holds this: an flock on a lock file beside them
// (0600, the user's own regular file; a link, FIFO or anything else there is refused, never
// opened or waited on). The lock file stays: removing it would let two runs lock two files.
class PendingLock {
 public:
  // Tries until `deadline`; the directory is made (0700) as for the pending file.
  PendingLock(const std::filesystem::path& dir, std::chrono::steady_clock::time_point deadline);
  ~PendingLock();
  PendingLock(const PendingLock&) = delete;
  PendingLock& operator=(const PendingLock&) = delete;
  bool held() const { return held_; }
  // Why the lock was not had: another run holds it, or the lock file cannot be used.
  const std::string& problem() const { return problem_; }
  bool busy() const { return busy_; }  // not had only because another run holds it

 private:
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
  std::string problem_;
};

struct PendingRead {
  std::string problem;  // why the file cannot be read (a link, a FIFO, damaged); empty when fine
  std::vector<PendingRecord> records;  // the pending file's, then those kept apart, oldest first
  std::vector<std::string> apart;      // the files kept apart that were read, by name
  std::vector<std::string> apartProblems;  // those kept apart that cannot be read: left as they are
};
// The records kept in `dir` (none when there is no file), with those kept apart. Anything but a
// regular file of that name is refused without being opened for reading. Read under the lock
// when the records are to be written back.
PendingRead ReadPendingFile(const std::filesystem::path& dir);
// Keeps `records` in `dir` (made 0700 when missing): a new file of mode 0600 made exclusively,
// renamed over the old one; none left when `records` is empty. Then the files kept apart named
// in `apartRead` are removed, their records being in `records` or recorded. "" or why it could
// not be. Only under the lock.
std::string WritePendingFile(const std::filesystem::path& dir, const std::vector<PendingRecord>& records,
                             const std::vector<std::string>& apartRead = {});
// Whether anything stands at the pending file's name or a kept-apart one: a drain with nothing
// to take makes no directory and no lock file.
bool AnyPending(const std::filesystem::path& dir);
// Keeps `records` in a file of their own, made exclusively (0600), for when the lock is not had
// in time: no other run reads or writes it until a drain holding the lock takes it in.
std::string KeepApart(const std::filesystem::path& dir, const std::vector<PendingRecord>& records);

}  // namespace history
