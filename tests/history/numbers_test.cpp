// Students' numbers within a class and sex: given once when first added, kept through later
// adds, never given again, and given once to a database of the schema before them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "history/database.h"
#include "history/names.h"
#include "history/progress.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "history/store.h"
#include "history_fixture.h"
#include "student_numbers.h"

namespace history {
namespace {

using history_testing::Count;
using history_testing::Hex;
using history_testing::Read;
using history_testing::StudentNumbers;
using Numbers = std::map<std::string, int64_t>;

class NumbersTest : public ::testing::Test {
 protected:
  AddResult Add(const Session& s, const std::string& bytes, bool replace = false) {
    return history_testing::AddTo(path_, s, bytes, replace);
  }
  testing_support::TempDir dir_;
  std::string path_ = (dir_.path() / "h.db").string();
};

// Two names that a page's file name cannot tell apart ("O'NEIL - ANN", "O NEIL - ANN") are two
// students with two numbers, and the one who came first keeps hers when the other arrives and
// sorts before her.
TEST_F(NumbersTest, AStudentKeepsTheNumberOfHerFirstAddWhoeverComesLater) {
  Add({"PE4", model::Sex::male, "2026-03-01"}, "\"O'NEIL - ANN\",32.5,15.25,70\r\n\"SMITH JOHN\",34,15,70\r\n");
  Add({"PE4", model::Sex::female, "2026-03-01"}, "\"DOE JANE\",120,36,64,9,12.5,5.75\r\n");
  const Numbers first = StudentNumbers(path_);
  EXPECT_EQ(first, (Numbers{{"PE4 male O'NEIL - ANN", 1}, {"PE4 male SMITH JOHN", 2}, {"PE4 female DOE JANE", 1}}));

  Add({"PE4", model::Sex::male, "2026-04-01"},
      "\"ADAMS ZOE\",30,14,68\r\n\"O NEIL - ANN\",31,14,68\r\n\"o'neil - ann   \",32,15.25,70\r\n");
  // Earlier in the roster than the student she is matched with, in a session before the other's.
  Add({"PE4", model::Sex::male, "2026-02-01"}, "\"SMITH JOHN\",34,15,70\r\n\"NEW BEN\",34,15,70\r\n");
  const Numbers later = StudentNumbers(path_);
  EXPECT_EQ(later, (Numbers{{"PE4 male O'NEIL - ANN", 1},
                            {"PE4 male SMITH JOHN", 2},
                            {"PE4 male ADAMS ZOE", 3},
                            {"PE4 male O NEIL - ANN", 4},
                            {"PE4 male NEW BEN", 5},
                            {"PE4 female DOE JANE", 1}}));
  // Every row of a student carries the student's number.
  Database db(path_, Opening::mustExist);
  ForEachProgressRow(db, {}, [&](const ProgressRow& row) {
    EXPECT_EQ(row.student, later.at(row.className + " " + SexWord(row.sex) + " " + MatchKey(row.name))) << row.name << row.date;
  });
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE4' AND sex = 0"), 6);
}

// add refuses such a roster; the store still gives one student one number, in a class's first
// session as in a later one. Read back, such a session is damaged (two entries of one key), so
// the numbers are read from their table.
TEST_F(NumbersTest, TwoEntriesOfOneNameKeyAreOneStudentWithOneNumber) {
  Add({"PE4", model::Sex::male, "2026-03-01"}, "\"SMITH JOHN\",32.5,15.25,70\r\n\"smith john\",34,15,70\r\n");
  Add({"PE4", model::Sex::male, "2026-04-01"}, "\"NEW ONE\",32.5,15.25,70\r\n\"New One\",34,15,70\r\n");
  EXPECT_EQ(history_testing::Text(path_, "SELECT group_concat(CAST(key AS TEXT) || '=' || number, ';') FROM "
                                         "(SELECT key, number FROM student_numbers ORDER BY number)"),
            "SMITH JOHN=1;NEW ONE=2");
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers"), 3);
  EXPECT_THROW(StudentNumbers(path_), SessionDamaged);
}

// A large roster's new students are inserted many to a statement: each still gets the next
// number in roster order, in a class's first session (87: 64, 16, 4 and three alone) and in one
// numbered already (13 new among one known), and none is given twice.
TEST_F(NumbersTest, EveryNewStudentOfALargeRosterGetsTheNextNumberInRosterOrder) {
  const auto roster = [](std::vector<int> students) {
    std::string bytes;
    for (const int i : students) bytes += "\"STUDENT " + std::to_string(i) + "\",32.5,15.25,70\r\n";
    return bytes;
  };
  std::vector<int> first(87);
  for (int i = 0; i < 87; ++i) first[i] = i;
  std::vector<int> second{5};
  for (int i = 87; i < 100; ++i) second.push_back(i);
  Add({"PE4", model::Sex::male, "2026-03-01"}, roster(first));
  Add({"PE4", model::Sex::male, "2026-04-01"}, roster(second));
  Numbers expected;
  for (int i = 0; i < 100; ++i) expected["PE4 male STUDENT " + std::to_string(i)] = i + 1;
  EXPECT_EQ(StudentNumbers(path_), expected);
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM student_numbers"), 100);
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE4' AND sex = 0"), 101);
}

// A student no session holds any more loses the number, and nobody gets it again.
TEST_F(NumbersTest, AReplacedSessionDropsTheNumberOfAStudentItNoLongerHolds) {
  const Session march{"PE4", model::Sex::male, "2026-03-01"};
  Add(march, "\"SMTIH JOHN\",32.5,15.25,70\r\n\"JONES BOB\",34,15,70\r\n");
  EXPECT_EQ(Add(march, "\"SMITH JOHN\",32.5,15.25,70\r\n\"JONES BOB\",34,15,70\r\n", true).outcome, Added::replaced);
  EXPECT_EQ(StudentNumbers(path_), (Numbers{{"PE4 male JONES BOB", 2}, {"PE4 male SMITH JOHN", 3}}));
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM student_numbers WHERE CAST(key AS TEXT) = 'SMTIH JOHN'"), 0);
  Add({"PE4", model::Sex::male, "2026-04-01"}, "\"SMTIH JOHN\",32.5,15.25,70\r\n");
  EXPECT_EQ(StudentNumbers(path_).at("PE4 male SMTIH JOHN"), 4);
}

// The sessions table of schema 2 as it was made; its rosters are the blobs of today.
constexpr const char* kSchema2 = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID;
INSERT INTO meta VALUES ('pseudonym key', x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f');
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  class TEXT NOT NULL,
  sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
  date TEXT NOT NULL,
  roster BLOB NOT NULL,
  UNIQUE (class, sex, date));
PRAGMA application_id = 1413565526;
PRAGMA user_version = 2;
)";

model::RosterRecord Named(const char* name) {
  model::RosterRecord r;
  r.entry.name = name;
  r.entry.abdomen = 32.5f, r.entry.neck = 15.25f, r.entry.height = 70;
  return r;
}

struct OldSession {
  int64_t id;
  const char* className;
  int sex;
  const char* date;
  std::string roster;
};

// Written through the SQL wrapper alone, as an older program made it: none of today's checks.
void WriteSchema2(const std::string& path, const std::vector<OldSession>& sessions) {
  Connection db(path, {.create = true});
  db.Exec(kSchema2);
  Statement insert(db, "INSERT INTO sessions VALUES (?1, ?2, ?3, ?4, ?5)");
  for (const OldSession& s : sessions) {
    insert.Bind(1, s.id)
        .Bind(2, std::string_view(s.className))
        .Bind(3, int64_t{s.sex})
        .Bind(4, std::string_view(s.date))
        .BindBytes(5, s.roster)
        .Run();
  }
}

// Numbered by the date of the student's first session, then by the place in that session's
// roster; not by name and not by the order in which the sessions were added.
TEST_F(NumbersTest, ASchema2HistoryIsNumberedOnceByFirstSessionThenPlaceInTheRoster) {
  WriteSchema2(path_, {
                          {1, "PE4", 0, "2026-06-01", EncodeRoster({Named("ZED"), Named("ALAN"), Named("BETH")})},
                          {2, "PE4", 0, "2026-03-01", EncodeRoster({Named("YVES"), Named("zed  ")})},
                          {3, "PE4", 1, "2026-06-01", EncodeRoster({Named("BETH")})},
                          {5, "PE5", 0, "2026-03-01", EncodeRoster({Named("CARL"), Named("DORA")})},
                          // Damaged: passed over, and the file still opens.
                          {4, "PE5", 0, "2026-01-01", "\x01\x05"},
                      });
  {
    Database upgraded(path_, Opening::mustExist);
  }
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), kSchemaVersion);
  const auto number = [&](const char* cls, int sex, const char* key) {
    return Count(path_, std::string("SELECT number FROM student_numbers WHERE class = '") + cls +
                            "' AND sex = " + std::to_string(sex) + " AND CAST(key AS TEXT) = '" + key + "'");
  };
  EXPECT_EQ(number("PE4", 0, "YVES"), 1);
  EXPECT_EQ(number("PE4", 0, "ZED"), 2);
  EXPECT_EQ(number("PE4", 0, "ALAN"), 3);
  EXPECT_EQ(number("PE4", 0, "BETH"), 4);
  EXPECT_EQ(number("PE4", 1, "BETH"), 1);
  EXPECT_EQ(number("PE5", 0, "CARL"), 1);
  EXPECT_EQ(number("PE5", 0, "DORA"), 2);
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM student_numbers"), 7);
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE4' AND sex = 0"), 5);
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE5' AND sex = 0"), 3);
  // The next student added goes on from there, and the first ones keep theirs.
  Add({"PE4", model::Sex::male, "2026-09-01"}, "\"NEW\",30,14,68\r\n\"ALAN\",30,14,68\r\n");
  EXPECT_EQ(number("PE4", 0, "NEW"), 5);
  EXPECT_EQ(number("PE4", 0, "ALAN"), 3);
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM sessions"), 6);
  EXPECT_EQ(history_testing::Text(path_, "PRAGMA integrity_check"), "ok");
}

// All or nothing: an upgrade that fails half-way (here a table in the way of the numbers')
// leaves the file of schema 2 as it was, to be opened again by a program that can.
TEST_F(NumbersTest, AnUpgradeFromSchema2ThatCannotFinishLeavesItAsItWas) {
  WriteSchema2(path_, {{1, "PE4", 0, "2026-03-01", EncodeRoster({Named("ZED")})}});
  history_testing::Exec(path_, "CREATE TABLE next_numbers(x)");
  EXPECT_THROW(Database db(path_, Opening::mustExist), HistoryError);
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), 2);
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM sqlite_schema WHERE name = 'student_numbers'"), 0);
  EXPECT_EQ(Count(path_, "SELECT count(*) FROM sessions"), 1);
  history_testing::Exec(path_, "DROP TABLE next_numbers");
  { Database db(path_, Opening::mustExist); }
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(StudentNumbers(path_), (Numbers{{"PE4 male ZED", 1}}));
}

// The numbers as schema 3 gave them, its keys made with a case table where σ and φ had no
// capital: "\xE5MITH" (σMITH) and "\xE4MITH" (ΣMITH) were two students.
void WriteSchema3(const std::string& path, const std::vector<OldSession>& sessions, const std::string& numbers) {
  WriteSchema2(path, sessions);
  history_testing::Exec(path, R"(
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
)" + numbers + "PRAGMA user_version = 3;");
}

// Two numbers whose keys are one under today's table become one student, the lower number kept
// whichever spelling had it; a lone σ student keeps the number under its new key; the sessions
// are joined when read. A session holding both spellings is left byte for byte and named when
// the sessions are listed.
TEST_F(NumbersTest, ASchema3HistoryJoinsTheStudentsWhoseKeysAreOneUnderTodaysTable) {
  const std::string both = EncodeRoster({Named("\xE5 X"), Named("\xE4 X"), Named("BEA")});
  WriteSchema3(path_,
               {
                   {1, "PE4", 0, "2026-03-01", EncodeRoster({Named("\xE4MITH"), Named("\xED" "IL")})},
                   {2, "PE4", 0, "2026-06-01",
                    EncodeRoster({Named("\xE5MITH"), Named("\xE8IL"), Named("ALAN"), Named("\xE5VA")})},
                   {3, "PE5", 0, "2026-03-01", both},
               },
               "INSERT INTO student_numbers VALUES ('PE4', 0, X'E44D495448', 1), ('PE4', 0, X'ED494C', 2), "
               "('PE4', 0, X'E54D495448', 3), ('PE4', 0, X'E8494C', 4), ('PE4', 0, CAST('ALAN' AS BLOB), 5), "
               "('PE4', 0, X'E55641', 6), ('PE5', 0, X'E52058', 1), ('PE5', 0, X'E42058', 2), "
               "('PE5', 0, CAST('BEA' AS BLOB), 3);"
               "INSERT INTO next_numbers VALUES ('PE4', 0, 7), ('PE5', 0, 4);");
  { Database upgraded(path_, Opening::mustExist); }
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(history_testing::Text(path_,
                                  "SELECT group_concat(class || ' ' || hex(key) || ' ' || number, ', ') FROM "
                                  "(SELECT * FROM student_numbers ORDER BY class, number)"),
            "PE4 E44D495448 1, PE4 E8494C 2, PE4 414C414E 5, PE4 E45641 6, PE5 E42058 1, PE5 424541 3");
  // No number is given again.
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE4'"), 7);
  EXPECT_EQ(Count(path_, "SELECT next FROM next_numbers WHERE class = 'PE5'"), 4);

  Database db(path_, Opening::mustExist);
  std::vector<std::string> rows;
  ProgressQuery pe4;
  pe4.classes = {"PE4"};
  ForEachProgressRow(db, pe4, [&](const ProgressRow& row) {
    rows.push_back(std::to_string(row.student) + " " + row.name + " " + row.date + (row.first ? " first" : ""));
  });
  // By name; a student's rows carry one spelling.
  EXPECT_EQ(rows, (std::vector<std::string>{"5 ALAN 2026-06-01 first", "1 \xE4MITH 2026-03-01 first",
                                            "1 \xE4MITH 2026-06-01", "6 \xE5VA 2026-06-01 first",
                                            "2 \xED" "IL 2026-03-01 first", "2 \xED" "IL 2026-06-01"}));

  EXPECT_EQ(history_testing::Text(path_, "SELECT hex(roster) FROM sessions WHERE id = 3"), Hex(both));
  const std::vector<HeldSession> held = HeldSessions(db);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].damaged, "");
  EXPECT_EQ(held[1].damaged, "");
  EXPECT_EQ(held[2].damaged, "session PE5 male 2026-03-01 is damaged: students 1 and 2 are both \"\u03A3 X\"");
}

// All or nothing: a joining that fails half-way leaves schema 3's numbers as they were.
TEST_F(NumbersTest, AnUpgradeFromSchema3ThatCannotFinishLeavesItAsItWas) {
  WriteSchema3(path_, {{1, "PE4", 0, "2026-03-01", EncodeRoster({Named("\xE4MITH")})},
                       {2, "PE4", 0, "2026-06-01", EncodeRoster({Named("\xE5MITH")})}},
               "INSERT INTO student_numbers VALUES ('PE4', 0, X'E44D495448', 1), ('PE4', 0, X'E54D495448', 2);"
               "INSERT INTO next_numbers VALUES ('PE4', 0, 3);"
               "CREATE TRIGGER refused BEFORE INSERT ON student_numbers BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_THROW(Database db(path_, Opening::mustExist), HistoryError);
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), 3);
  EXPECT_EQ(history_testing::Text(path_, "SELECT group_concat(hex(key) || ' ' || number, ', ') FROM student_numbers"),
            "E44D495448 1, E54D495448 2");
  history_testing::Exec(path_, "DROP TRIGGER refused");
  { Database db(path_, Opening::mustExist); }
  EXPECT_EQ(Count(path_, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(StudentNumbers(path_), (Numbers{{"PE4 male \xE4MITH", 1}}));
}

}  // namespace
}  // namespace history
