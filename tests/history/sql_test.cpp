// The SQL wrapper on its own: every failure SQLite reports raises with its words, and a test may
// send the connections through a VFS of its choosing.
#include "history/sql.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace history {
namespace {

namespace fs = std::filesystem;

class SqlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.path() / "t.db").string();
    db_ = std::make_unique<Connection>(path_, OpenOptions{.create = true});
    db_->Exec("CREATE TABLE t(x UNIQUE, y CHECK (y <> 'bad'))");
  }
  long long Rows() {
    Statement count(*db_, "SELECT count(*) FROM t");
    return count.Step() ? count.Int(0) : -1;
  }
  testing_support::TempDir dir_;
  std::string path_;
  std::unique_ptr<Connection> db_;
};

// Message of the HistoryError that `run` raises ("" when it raises none).
std::string Raised(const std::function<void()>& run) {
  try {
    run();
  } catch (const HistoryError& e) {
    return e.what();
  }
  return "";
}

TEST_F(SqlTest, ABindToAnIndexTheStatementLacksRaisesForEveryKind) {
  struct Case {
    const char* kind;
    std::function<void(Statement&, int)> bind;
  };
  const Case cases[] = {
      {"integer", [](Statement& s, int i) { s.Bind(i, int64_t{1}); }},
      {"real", [](Statement& s, int i) { s.Bind(i, 1.5); }},
      {"text", [](Statement& s, int i) { s.Bind(i, std::string_view("a")); }},
      {"bytes", [](Statement& s, int i) { s.BindBytes(i, "a"); }},
      {"null", [](Statement& s, int i) { s.BindNull(i); }},
  };
  Statement insert(*db_, "INSERT INTO t(x, y) VALUES (?1, ?2)");
  for (const Case& c : cases) {
    for (const int index : {0, 3, -1}) {
      SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(index));
      EXPECT_EQ(Raised([&] { c.bind(insert, index); }), "cannot be used: column index out of range");
    }
    // The indexes it has still bind.
    EXPECT_EQ(Raised([&] { c.bind(insert, 2); }), "") << c.kind;
  }
}

TEST_F(SqlTest, AFailingStepRaisesTheDatabasesMessageAndTheStatementRunsAgain) {
  Statement insert(*db_, "INSERT INTO t(x, y) VALUES (?1, ?2)");
  insert.Bind(1, int64_t{1}).Bind(2, std::string_view("good")).Run();
  EXPECT_EQ(Raised([&] { insert.Bind(1, int64_t{1}).Bind(2, std::string_view("good")).Run(); }),
            "cannot be used: UNIQUE constraint failed: t.x");
  EXPECT_EQ(Raised([&] { insert.Bind(1, int64_t{2}).Bind(2, std::string_view("bad")).Run(); }),
            "cannot be used: CHECK constraint failed: y <> 'bad'");
  insert.Bind(1, int64_t{3}).Bind(2, std::string_view("good")).Run();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(db_->LastInsertId(), 2);
}

TEST_F(SqlTest, BadSqlRaisesWhenPreparedOrRun) {
  EXPECT_EQ(Raised([&] { Statement s(*db_, "SELEC 1"); }), "cannot be used: near \"SELEC\": syntax error");
  EXPECT_EQ(Raised([&] { db_->Exec("INSERT INTO nowhere VALUES (1)"); }), "cannot be used: no such table: nowhere");
}

// An empty view binds an empty value, never NULL, whatever its pointer.
TEST_F(SqlTest, EmptyTextAndBytesBindAsValuesNotNull) {
  Statement types(*db_, "SELECT typeof(?1), typeof(?2), length(?2)");
  types.Bind(1, std::string_view()).BindBytes(2, std::string_view());
  ASSERT_TRUE(types.Step());
  EXPECT_EQ(types.Text(0), "text");
  EXPECT_EQ(types.Text(1), "blob");
  EXPECT_EQ(types.Int(2), 0);
}

TEST_F(SqlTest, ATransactionNotCommittedIsRolledBack) {
  {
    Transaction t(*db_);
    EXPECT_TRUE(db_->InTransaction());
    db_->Exec("INSERT INTO t VALUES (1, 'a')");
  }
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Rows(), 0);
  {
    Transaction t(*db_);
    db_->Exec("INSERT INTO t VALUES (1, 'a')");
    t.Commit();
  }
  EXPECT_EQ(Rows(), 1);
}

TEST_F(SqlTest, AReadOnlyConnectionRefusesWrites) {
  Connection reader(path_, {.readOnly = true});
  EXPECT_EQ(Raised([&] { reader.Exec("INSERT INTO t VALUES (1, 'a')"); }), kReadOnly);
}

// The VFS a test names is the one every connection is opened with: one not registered refuses
// the opening (and makes nothing), and going back to the default opens again.
TEST_F(SqlTest, ConnectionsOpenThroughTheVfsATestNames) {
  const std::string other = (dir_.path() / "other.db").string();
  UseVfsForTests("no-such-vfs");
  const std::string refused = Raised([&] { Connection c(other, {.create = true}); });
  UseVfsForTests("");
  EXPECT_EQ(refused, "cannot be used: no such vfs: no-such-vfs");
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(Raised([&] { Connection c(other, {.create = true}); }), "");
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
}  // namespace history
