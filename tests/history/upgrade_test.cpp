// A history of schema 1 (a row per student and session) opened by this version: upgraded in one
// transaction to the same sessions, students, measurements and pseudonym key.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "history/database.h"
#include "history/export.h"
#include "history/held_records.h"
#include "history/progress.h"
#include "report/progress_report.h"
#include "history/roster_blob.h"
#include "history/store.h"
#include "history_fixture.h"
#include "student_numbers.h"
#include "support/students.h"

namespace history {
namespace {

using history_testing::Count;
using history_testing::Exec;
using history_testing::Text;
using testing_support::Boy;
using testing_support::Girl;

// Schema 1 as it was made, with the rows it held: SMITH JOHN in two sessions (his row's name as
// first added, with its blanks), JONES BOB before him by position in June, a June session with
// no composition, a female session, and a session whose students were all dropped.
constexpr const char* kSchema1 = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE students(
  id INTEGER PRIMARY KEY,
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  match_key BLOB NOT NULL,
  name BLOB NOT NULL,
  UNIQUE (class, sex, match_key));
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  date TEXT NOT NULL,
  UNIQUE (class, sex, date));
CREATE TABLE measurements(
  session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES students(id),
  position INTEGER NOT NULL,
  abdomen REAL NOT NULL, neck REAL NOT NULL, height REAL NOT NULL, weight REAL NOT NULL,
  hips REAL NOT NULL, forearm REAL NOT NULL, wrist REAL NOT NULL,
  composition REAL,
  PRIMARY KEY (student_id, session_id)) WITHOUT ROWID;
CREATE INDEX measurements_by_session ON measurements(session_id);
INSERT INTO meta VALUES ('pseudonym key', x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f');
INSERT INTO students VALUES (1, 'PE4', 0, CAST('SMITH JOHN' AS BLOB), CAST('SMITH JOHN     ' AS BLOB)),
                            (2, 'PE4', 0, CAST('JONES BOB' AS BLOB), CAST('Jones Bob' AS BLOB)),
                            (3, 'PE4', 1, CAST('DOE JANE' AS BLOB), CAST('DOE JANE' AS BLOB));
INSERT INTO sessions VALUES (1, 'PE4', 0, '2026-03-01'), (2, 'PE4', 0, '2026-06-01'), (3, 'PE4', 1, '2026-03-01'),
                            (4, 'PE5', 0, '2026-03-01');
INSERT INTO measurements VALUES (1, 1, 1, 32.5, 15.25, 70, 0, 0, 0, 0, 14.74),
                                (2, 2, 1, 34, 15, 70, 0, 0, 0, 0, NULL),
                                (2, 1, 2, 31.25, 15.25, 70, 0, 0, 0, 0, 12.5),
                                (3, 3, 1, 0, 36, 64, 120, 9, 12.5, 5.75, 30.5);
PRAGMA application_id = 1413565526;
PRAGMA user_version = 1;
)";

std::string Reports(Database& db) {
  std::ostringstream out;
  report::WriteProgressCsv(SexesPresent(db, {}), ProgressRowsOf(db, {}), out);
  report::WriteProgressText(ProgressRowsOf(db, {}), out);
  for (const bool anonymise : {true, false}) {
    report::WriteExportCsv(anonymise ? "S" : "", [&](const auto& row) { ForEachExportRow(db, anonymise, row); }, out);
  }
  for (const HeldSession& held : HeldSessions(db))
    out << held.session.className << ' ' << SexWord(held.session.sex) << ' ' << held.session.date << ' ' << held.students << '\n';
  return out.str();
}

class UpgradeTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  testing_support::TempDir dir_;
};

TEST_F(UpgradeTest, ASchema1HistoryBecomesTheSameSessionsInSchema2) {
  const std::string old = Path("old.db");
  Exec(old, kSchema1);
  ASSERT_EQ(Count(old, "PRAGMA user_version"), 1);
  { Database db(old, Opening::mayCreate); }
  EXPECT_EQ(Count(old, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(Text(old, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Count(old, "SELECT count(*) FROM sqlite_schema WHERE name IN ('students', 'measurements', 'sessions_1')"), 0);
  EXPECT_EQ(Text(old, "SELECT hex(value) FROM meta WHERE key = 'pseudonym key'"),
            "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");

  // The sessions keep their ids; each one's students in their old positions under their names.
  const std::vector<history_testing::HeldRecord> held = history_testing::HeldRecords(old);
  const struct {
    int64_t session;
    std::string name;
    float abdomen, weight;
    std::optional<float> composition;
  } kHeld[] = {{1, "SMITH JOHN     ", 32.5f, 0, 14.74f},
               {2, "Jones Bob", 34, 0, std::nullopt},
               {2, "SMITH JOHN     ", 31.25f, 0, 12.5f},
               {3, "DOE JANE", 0, 120, 30.5f}};
  ASSERT_EQ(held.size(), std::size(kHeld));
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].session, kHeld[i].session) << i;
    EXPECT_EQ(held[i].record.entry.name, kHeld[i].name) << i;
    EXPECT_EQ(held[i].record.entry.abdomen, kHeld[i].abdomen) << i;
    EXPECT_EQ(held[i].record.entry.weight, kHeld[i].weight) << i;
    EXPECT_EQ(held[i].record.composition, kHeld[i].composition) << i;
  }

  // Every report of the upgraded file is that of the same sessions held as schema 2 from the
  // start, pseudonyms too (the key is the same).
  const std::string fresh = Path("fresh.db");
  {
    Database db(fresh, Opening::mayCreate);
    db.Exec("UPDATE meta SET value = x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'");
    Statement add(db, "INSERT INTO sessions VALUES (?1, ?2, ?3, ?4, ?5)");
    const auto session = [&](int64_t id, const char* cls, int64_t sex, const char* date,
                             const std::vector<model::RosterRecord>& records) {
      add.Bind(1, id).Bind(2, std::string(cls)).Bind(3, sex).Bind(4, std::string(date)).BindBytes(5, EncodeRoster(records)).Run();
    };
    session(1, "PE4", 0, "2026-03-01", {{Boy("SMITH JOHN     ", 32.5f, 15.25f, 70), 14.74f}});
    session(2, "PE4", 0, "2026-06-01",
            {{Boy("Jones Bob", 34, 15, 70), std::nullopt}, {Boy("SMITH JOHN     ", 31.25f, 15.25f, 70), 12.5f}});
    session(3, "PE4", 1, "2026-03-01", {{Girl("DOE JANE", 120, 9, 64, 12.5f, 36, 5.75f), 30.5f}});
    session(4, "PE5", 0, "2026-03-01", {});
  }
  Database upgraded(old, Opening::mayCreate);
  Database made(fresh, Opening::mayCreate);
  const std::string want = Reports(made);
  // One student across both sessions, with his change; the pseudonyms are those of schema 1's
  // students (class, sex and name key under the same key). The 12.5 held for the second session
  // is not what its measurements give: the report shows theirs, 12.24.
  EXPECT_NE(want.find("\"PE4\",male,\"SMITH JOHN\",2026-06-01,31.25,15.25,70,,,,,12.24,-2.50,-2.50,yes\n"), std::string::npos);
  std::string key;
  for (int b = 0; b < 32; ++b) key += static_cast<char>(b);
  for (const auto& [cls, sex, matchKey] : {std::tuple("PE4", 0, "SMITH JOHN"), std::tuple("PE4", 0, "JONES BOB"),
                                            std::tuple("PE4", 1, "DOE JANE")})
    EXPECT_NE(want.find("\"S\"," + Pseudonym(key, cls, sex, matchKey) + ",\"" + cls), std::string::npos) << matchKey;
  EXPECT_NE(want.find("PE5 male 2026-03-01 0\n"), std::string::npos);
  EXPECT_EQ(Reports(upgraded), want);
  // On through schema 2, the students numbered by their first session: SMITH JOHN in March
  // before JONES BOB in June.
  EXPECT_EQ(history_testing::StudentNumbers(old),
            (std::map<std::string, int64_t>{{"PE4 male SMITH JOHN", 1}, {"PE4 male JONES BOB", 2}, {"PE4 female DOE JANE", 1}}));
}

// Upgrading is all or nothing: one that fails half-way leaves the file as it was, schema 1.
TEST_F(UpgradeTest, AnUpgradeThatCannotFinishLeavesSchema1) {
  const std::string old = Path("old.db");
  Exec(old, kSchema1);
  // A name too long to hold: the upgrade fails half-way, after the old tables are dropped.
  Exec(old, "UPDATE students SET name = zeroblob(70000) WHERE id = 2");
  EXPECT_THROW(Database db(old, Opening::mayCreate), HistoryError);
  EXPECT_EQ(Count(old, "PRAGMA user_version"), 1);
  EXPECT_EQ(Count(old, "SELECT count(*) FROM measurements"), 4);
  EXPECT_EQ(Count(old, "SELECT count(*) FROM sessions"), 4);
  EXPECT_EQ(Text(old, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace history
