// Opening the history file: made on first use, refused when it is someone else's or newer.
#include "history/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>
#include <string>

#include "history/store.h"
#include "history_fixture.h"

namespace history {
namespace {

namespace fs = std::filesystem;
using history_testing::Count;
using history_testing::Exec;

// The whole file as raw bytes; binary mode keeps line ends from being translated, so two results
// can be compared byte for byte.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class DatabaseTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // gtest builds a new fixture for each test, so every test has a directory object of its own and
  // several can use the name h.db.
  testing_support::TempDir dir_;
};

TEST_F(DatabaseTest, FirstUseMakesTheSchemaWithItsVersionAndKey) {
  const std::string path = Path("h.db");
  { Database db(path, Opening::mayCreate); }
  EXPECT_EQ(Count(path, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(Count(path, "PRAGMA application_id"), kApplicationId);
  EXPECT_EQ(Count(path, "SELECT length(value) FROM meta WHERE key = 'pseudonym key'"), 32);
  // Opening again keeps the key: pseudonyms stay stable.
  const std::string key = history_testing::Text(path, "SELECT hex(value) FROM meta");
  { Database db(path, Opening::mayCreate); }
  EXPECT_EQ(history_testing::Text(path, "SELECT hex(value) FROM meta"), key);
  // Another database gets a key of its own.
  { Database db(Path("other.db"), Opening::mayCreate); }
  EXPECT_NE(history_testing::Text(Path("other.db"), "SELECT hex(value) FROM meta"), key);
}

// Foreign keys stay on for every table that gets one; a session is one per class, sex and date,
// with its students.
TEST_F(DatabaseTest, TheSchemaIsEnforced) {
  Database db(Path("h.db"), Opening::mayCreate);
  Statement keys(db, "PRAGMA foreign_keys");
  ASSERT_TRUE(keys.Step());
  EXPECT_EQ(keys.Int(0), 1);
  Statement(db, "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 0, '2026-03-01', x'010000')").Run();
  for (const char* refused : {"INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 0, '2026-03-01', x'010000')",
                              "INSERT INTO sessions(class, sex, date) VALUES ('PE4', 0, '2026-03-02')",
                              "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 2, '2026-03-02', x'010000')"}) {
    Statement s(db, refused);
    EXPECT_THROW(s.Run(), HistoryError) << refused;
  }
}

// Each foreign file stays byte for byte as it was.
TEST_F(DatabaseTest, AFileThatIsNoHistoryDatabaseIsRefusedAndLeftAlone) {
  const std::string otherDb = Path("other.db");
  Exec(otherDb, "CREATE TABLE t(x); INSERT INTO t VALUES (1)");
  const struct {
    std::string name, bytes;
  } files[] = {
      {"one.db", "x"},
      {"text.db", "a list of names, not a database\n"},
      {"binary.db", std::string(4096, '\x7f')},
      {"other.db", Bytes(otherDb)},
  };
  for (const auto& f : files) {
    const std::string path = Path(f.name);
    if (f.name != "other.db") std::ofstream(path, std::ios::binary) << f.bytes;
    try {
      Database db(path, Opening::mayCreate);
      ADD_FAILURE() << f.name << " was opened";
    } catch (const HistoryError& e) {
      EXPECT_STREQ(e.what(), "is not a talvena history database") << f.name;
    }
    EXPECT_EQ(Bytes(path), f.bytes) << f.name;
  }
}

// An opening that must find the database makes nothing: not the file, not the schema in an
// empty one; one that may make it gives it the schema.
TEST_F(DatabaseTest, AnOpeningThatMustFindTheDatabaseMakesNothing) {
  const std::string missing = Path("missing.db");
  const std::string empty = Path("empty.db");
  std::ofstream(empty, std::ios::binary).flush();
  for (const std::string& path : {missing, empty}) {
    EXPECT_THROW(Database(path, Opening::mustExist), MissingDatabase) << path;
    EXPECT_FALSE(fs::exists(path + "-journal")) << path;
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(fs::file_size(empty), 0u);
  { Database made(empty, Opening::mayCreate); }
  { Database found(empty, Opening::mustExist); }
  EXPECT_EQ(Count(empty, "PRAGMA user_version"), kSchemaVersion);
}

TEST_F(DatabaseTest, ADatabaseOfANewerVersionIsRefused) {
  const std::string path = Path("h.db");
  { Database db(path, Opening::mayCreate); }
  Exec(path, "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
  try {
    Database db(path, Opening::mayCreate);
    ADD_FAILURE() << "opened";
  } catch (const HistoryError& e) {
    EXPECT_EQ(std::string(e.what()), "was made by a newer version of talvena (schema " +
                                         std::to_string(kSchemaVersion + 1) + "; this one reads " +
                                         std::to_string(kSchemaVersion) + ")");
  }
}

TEST_F(DatabaseTest, AnUncommittedTransactionLeavesNothing) {
  const std::string path = Path("h.db");
  {
    Database db(path, Opening::mayCreate);
    Transaction t(db);
    Statement(db, "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 0, '2026-03-01', x'010000')").Run();
  }
  EXPECT_EQ(Count(path, "SELECT count(*) FROM sessions"), 0);
}

// A second writer waits for the first instead of failing.
TEST_F(DatabaseTest, ASecondWriterWaitsForTheFirst) {
  const std::string path = Path("h.db");
  Database first(path, Opening::mayCreate);
  Database second(path, Opening::mayCreate);
  auto t = std::make_unique<Transaction>(first);
  Statement(first, "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 0, '2026-03-01', x'010000')").Run();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t->Commit();
  });
  {
    Transaction waits(second);
    Statement(second, "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE4', 0, '2026-03-02', x'010000')").Run();
    waits.Commit();
  }
  release.join();
  EXPECT_EQ(Count(path, "SELECT count(*) FROM sessions"), 2);
}

}  // namespace
}  // namespace history
