#include "history/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "history/names.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "model/rows.h"

namespace history {

namespace {

// One row per session; its students are one blob in roster order (history/roster_blob.h). A
// student is the same across sessions by class, sex and MatchKey(name), matched when read: an add
// writes one row per file, where a row per student and session cost several B-tree writes each.
// A new file and an upgrade make the table from this one text.
constexpr std::string_view kSessionsTable = R"(
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  date TEXT NOT NULL,
  roster BLOB NOT NULL,
  UNIQUE (class, sex, date));
)";

// Each student's number within the class and sex, given once on first appearance: a family page
// named by it holds that student only. `next_numbers` keeps what the next one gets, so a number is
// never given again after its student is removed.
constexpr std::string_view kNumbersTables = R"(
CREATE TABLE student_numbers(
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  key BLOB NOT NULL,
  number INTEGER NOT NULL CHECK (number > 0),
  PRIMARY KEY (class, sex, key),
  UNIQUE (class, sex, number)) WITHOUT ROWID;
CREATE TABLE next_numbers(
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  next INTEGER NOT NULL CHECK (next > 0),
  PRIMARY KEY (class, sex)) WITHOUT ROWID;
)";

const std::string kSchema = std::string(R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID;
INSERT INTO meta VALUES ('pseudonym key', randomblob(32));
)") + std::string(kSessionsTable) + std::string(kNumbersTables);

// Schema 1 kept a row per student and session; what it becomes in schema 2. The pseudonym key
// stays, and so do the sessions' ids (the first session's name is the one a report shows).
const std::string kFromSchema1 = std::string(R"(
DROP TABLE measurements;
DROP TABLE students;
ALTER TABLE sessions RENAME TO sessions_1;
)") + std::string(kSessionsTable);

std::string SystemText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Why a file could not be made: the same words as SQLite's refusals where they mean the same.
std::string NotMade(int error) {
  if (error == EACCES || error == EPERM || error == EROFS) return kReadOnly;
  if (error == ENOSPC || error == EDQUOT) return kDiskFull;
  return "cannot be made: " + SystemText(error);
}

std::string Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

[[noreturn]] void NotAFile(mode_t mode) {
  throw HistoryError("is " + Kind(mode) + ", not a database file; it was not opened");
}

// A regular file at `path` (no link: the caller resolved it), opened without waiting on a FIFO
// put there since. SQLite takes a file too short for its header for an empty database and would
// write over it: anything but nothing or SQLite's own header is someone else's file.
void CheckFile(const std::string& path, Opening opening) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw HistoryError(errno == ELOOP ? "is a symbolic link; it was not opened" : "cannot be opened: " + SystemText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    NotAFile(st.st_mode);
  }
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  char head[16] = {};
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == 0) {
    // An empty file is a database not made yet (an add killed before the schema): the user's own
    // is made one by add, private as a new one, since nothing in it had a mode to keep; another
    // account's could be read by it, so the students never go there.
    const bool ours = st.st_uid == ::geteuid();
    const bool tightened = !ours || opening == Opening::mustExist || (st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0;
    const int error = errno;
    ::close(fd);
    if (!ours) throw HistoryError("is an empty file of another account, not a database; it was not used");
    if (opening == Opening::mustExist) throw MissingDatabase("no history database");
    if (!tightened) throw HistoryError("cannot be made readable by you only: " + SystemText(error));
    return;
  }
  ::close(fd);
  if (std::string_view(head, got) != kMagic) throw HistoryError("is not a talvena history database");
}

// What stands at `path` is checked before anything opens it: a regular file, a link to a
// regular file of the user's own, or nothing (made here, 0600, when the opening may make it;
// SQLite gives the journal the file's mode). The absolute path without links, for SQLite to open
// with every link refused, so that nothing put in its place since is followed.
std::string CheckedPath(const std::string& path, Opening opening) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) throw HistoryError("cannot be opened: " + SystemText(errno));
      if (opening == Opening::mustExist) throw MissingDatabase("no history database");
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // another run made it first: look at it again
      if (fd < 0) throw HistoryError(NotMade(errno));
      ::close(fd);
    } else if (S_ISLNK(st.st_mode)) {
      // Another account may plant a link where the database is looked for: only one to a file
      // of the user's own is followed.
      struct stat target {};
      if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode) || target.st_uid != ::geteuid())
        throw HistoryError("is a symbolic link to something that is not a file of your own; it was not opened");
    } else if (!S_ISREG(st.st_mode)) {
      NotAFile(st.st_mode);
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) throw HistoryError("cannot be opened: " + SystemText(errno));
    const std::string real(resolved);
    std::free(resolved);
    CheckFile(real, opening);
    return real;
  }
  throw HistoryError("cannot be opened: it keeps changing");
}

OpenOptions Options(int busyMilliseconds) {
  OpenOptions options;
  options.busyMilliseconds = busyMilliseconds;
  return options;
}

}  // namespace

// Through the wrapper, which closes the connection when Prepare raises.
Database::Database(const std::string& path, Opening opening, int busyMilliseconds)
    : Connection(CheckedPath(path, opening), Options(busyMilliseconds)) {
  Prepare(opening);
}

// Whether the header is this program's (false: an empty file, to be given the schema).
bool Database::HeaderIsOurs() {
  const auto number = [this](const char* sql) {
    Statement s(*this, sql);
    return s.Step() ? s.Int(0) : 0;
  };
  const int64_t id = number("PRAGMA application_id");
  const int64_t version = number("PRAGMA user_version");
  if (id == kApplicationId) {
    if (version > kSchemaVersion)
      throw HistoryError("was made by a newer version of talvena (schema " + std::to_string(version) +
                         "; this one reads " + std::to_string(kSchemaVersion) + ")");
    if (version < 1) throw HistoryError("is damaged (no schema version)");
    return true;
  }
  if (id != 0 || version != 0 || number("SELECT count(*) FROM sqlite_schema") != 0)
    throw HistoryError("is not a talvena history database");
  return false;
}

// The header is read in one transaction, so another run's commit never lands between its
// fields; the check is repeated under the write lock, so two first runs at once make the schema
// once, and two runs that open a schema-1 file upgrade it once.
void Database::Prepare(Opening opening) {
  Exec("PRAGMA foreign_keys = ON");
  {
    const ReadTransaction look(*this);
    const bool ours = HeaderIsOurs();
    if (ours && SchemaVersion() == kSchemaVersion) return;
    if (!ours && opening == Opening::mustExist) throw MissingDatabase("no history database");
  }
  Transaction made(*this);
  if (!HeaderIsOurs()) {
    Exec(kSchema.c_str());
    Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  } else {
    if (SchemaVersion() == 1) UpgradeFrom1();
    if (SchemaVersion() == 2) UpgradeFrom2();
    if (SchemaVersion() == 3) UpgradeFrom3();
  }
  made.Commit();
}

int64_t Database::SchemaVersion() {
  Statement s(*this, "PRAGMA user_version");
  return s.Step() ? s.Int(0) : 0;
}

// Inside the caller's transaction: all of it or, on any failure, none.
void Database::UpgradeFrom1() {
  std::map<int64_t, std::vector<model::RosterRecord>> rosters;
  {
    Statement s(*this,
                "SELECT m.session_id, st.name, m.abdomen, m.neck, m.height, m.weight, m.hips, m.forearm, m.wrist, "
                "m.composition FROM measurements m JOIN students st ON st.id = m.student_id "
                "ORDER BY m.session_id, m.position");
    using model::StudentEntry;
    constexpr float StudentEntry::*kColumns[] = {&StudentEntry::abdomen, &StudentEntry::neck,  &StudentEntry::height,
                                                 &StudentEntry::weight,  &StudentEntry::hips,  &StudentEntry::forearm,
                                                 &StudentEntry::wrist};
    while (s.Step()) {
      model::RosterRecord& record = rosters[s.Int(0)].emplace_back();
      record.entry.name = s.Text(1);
      for (size_t c = 0; c < std::size(kColumns); ++c)
        record.entry.*kColumns[c] = static_cast<float>(s.Real(static_cast<int>(c) + 2));
      if (!s.IsNull(9)) record.composition = static_cast<float>(s.Real(9));
    }
  }
  Exec(kFromSchema1.c_str());
  Statement insert(*this,
                   "INSERT INTO sessions(id, class, sex, date, roster) SELECT id, class, sex, date, ?2 FROM sessions_1 "
                   "WHERE id = ?1");
  Statement ids(*this, "SELECT id FROM sessions_1");
  while (ids.Step()) {
    const auto found = rosters.find(ids.Int(0));
    insert.Bind(1, ids.Int(0))
        .BindBytes(2, EncodeRoster(found == rosters.end() ? std::vector<model::RosterRecord>() : found->second))
        .Run();
  }
  Exec("DROP TABLE sessions_1");
  Exec("PRAGMA user_version = 2");
}

// Numbers every student held, per class and sex, by the date of the student's first session,
// then the session, then the place in its roster. A damaged session (checked as every reader
// checks one) is passed over: it stays, to be removed or replaced, and its students get numbers
// when they are added again.
void Database::UpgradeFrom2() {
  Exec(std::string(kNumbersTables).c_str());
  Statement insert(*this, "INSERT INTO student_numbers(class, sex, key, number) VALUES (?1, ?2, ?3, ?4)");
  Statement next(*this, "INSERT INTO next_numbers(class, sex, next) VALUES (?1, ?2, ?3)");
  Statement s(*this, "SELECT class, sex, roster, date FROM sessions ORDER BY class, sex, date, id");
  std::string className;
  int64_t sex = -1;
  int64_t number = 0;
  std::set<std::string> seen;
  const auto close = [&] {
    if (number > 0) next.Bind(1, className).Bind(2, sex).Bind(3, number + 1).Run();
  };
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    if (s.View(0) != className || s.Int(1) != sex) {
      close();
      className = s.Text(0);
      sex = s.Int(1);
      number = 0;
      seen.clear();
    }
    try {
      ReadSession({s.View(0), s.Int(1), s.View(3), s.View(2)}, records, keys);
    } catch (const SessionDamaged&) {
      continue;
    }
    for (std::string& key : keys) {
      if (!seen.insert(key).second) continue;
      insert.Bind(1, className).Bind(2, sex).BindBytes(3, key).Bind(4, ++number).Run();
    }
  }
  close();
  Exec("PRAGMA user_version = 3");
}

// Schema 3 keyed names with a case table that left σ and φ apart from Σ and Φ: the students
// whose keys are one under today's table become one, keeping the lowest number (the one given
// first). Their sessions need nothing: students are matched by key when read. A session holding
// both spellings is left as it is; reading it names it, for a rename.
void Database::UpgradeFrom3() {
  struct Numbered {
    std::string className;
    int64_t sex = 0;
    std::string key;  // as schema 3 made it
    int64_t number = 0;
  };
  std::map<std::tuple<std::string, int64_t, std::string>, std::vector<Numbered>> byKey;
  {
    Statement s(*this, "SELECT class, sex, key, number FROM student_numbers");
    while (s.Step()) {
      Numbered n{s.Text(0), s.Int(1), s.Text(2), s.Int(3)};
      byKey[{n.className, n.sex, MatchKey(n.key)}].push_back(std::move(n));
    }
  }
  Statement drop(*this, "DELETE FROM student_numbers WHERE class = ?1 AND sex = ?2 AND key = ?3");
  Statement insert(*this, "INSERT INTO student_numbers(class, sex, key, number) VALUES (?1, ?2, ?3, ?4)");
  std::vector<std::pair<const std::tuple<std::string, int64_t, std::string>*, int64_t>> kept;
  for (const auto& [key, rows] : byKey) {
    if (rows.size() == 1 && rows[0].key == std::get<2>(key)) continue;
    int64_t lowest = rows[0].number;
    for (const Numbered& n : rows) {
      lowest = std::min(lowest, n.number);
      drop.Bind(1, n.className).Bind(2, n.sex).BindBytes(3, n.key).Run();
    }
    kept.emplace_back(&key, lowest);
  }
  // Only after every old key is gone: a new key may be one of them.
  for (const auto& [key, number] : kept)
    insert.Bind(1, std::get<0>(*key)).Bind(2, std::get<1>(*key)).BindBytes(3, std::get<2>(*key)).Bind(4, number).Run();
  Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

}  // namespace history
