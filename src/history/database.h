#pragma once
// The history file: an SQLite database with this program's schema, opened through the SQL
// wrapper. Every failure becomes a HistoryError whose text can stand after the database's name in
// a message.
#include <cstdint>
#include <string>

#include "history/sql.h"

namespace history {

// Marks the file as ours in its header, so another program's database is never taken for one.
inline constexpr int32_t kApplicationId = 0x54414c56;  // "TALV"
inline constexpr int kSchemaVersion = 4;

// Raised when a database that must exist is not there (or is an empty file); its text is the
// path's whole message after "no history database at".
class MissingDatabase : public HistoryError {
 public:
  using HistoryError::HistoryError;
};

// Whether an opening may make the database: only the commands that record do.
enum class Opening {
  mayCreate,  // a missing file is made (0600) and given the schema
  mustExist,  // a missing or empty file raises MissingDatabase; nothing is made
};

class Database : public Connection {
 public:
  // Opens the database at `path`. `path` must be a regular file, a symbolic link to a regular
  // file of the user's own, or (with Opening::mayCreate) nothing yet; anything else (a
  // directory, FIFO, device, socket, a link elsewhere) is refused without being opened. Refuses
  // a file that is no history database or comes from a newer version of the program; a file of
  // an older schema (1, 2 or 3) is upgraded (in one transaction) first.
  // `busyMilliseconds`: how long a statement waits for another run's lock (DatabaseBusy after).
  Database(const std::string& path, Opening opening, int busyMilliseconds = kBusyMilliseconds);
  // Long enough for another run's whole `add` to finish; a lock held longer is a stuck run.
  static constexpr int kBusyMilliseconds = 60'000;

 private:
  void Prepare(Opening opening);
  bool HeaderIsOurs();
  int64_t SchemaVersion();
  void UpgradeFrom1();
  void UpgradeFrom2();
  void UpgradeFrom3();
};

}  // namespace history
