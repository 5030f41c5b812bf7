#pragma once
// The history file: an SQLite database with this program's schema. Every failure becomes a
// HistoryError whose text can stand after the database's name in a message.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace history {

class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

class Statement;

class Database {
 public:
  // Opens the database at `path`. `path` must be a regular file, a symbolic link to a regular
  // file of the user's own, or (with Opening::mayCreate) nothing yet; anything else (a
  // directory, FIFO, device, socket, a link elsewhere) is refused without being opened. Refuses
  // a file that is no history database or comes from a newer version of the program; a file of
  // an older schema (1 or 2) is upgraded (in one transaction) first.
  Database(const std::string& path, Opening opening);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Exec(const char* sql);
  sqlite3* handle() const { return db_; }
  // The text for the last failure of `code`.
  [[noreturn]] void Fail(int code) const;

 private:
  void Prepare(Opening opening);
  bool HeaderIsOurs();
  int64_t SchemaVersion();
  void UpgradeFrom1();
  void UpgradeFrom2();
  void UpgradeFrom3();
  sqlite3* db_ = nullptr;
};

// A prepared statement; binds count from 1, columns from 0.
class Statement {
 public:
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);  // as text
  Statement& BindBytes(int index, std::string_view bytes);  // as a blob: names are code page 437
  Statement& BindNull(int index);
  // True while there is a row to read; false once done. Failures raise.
  bool Step();
  // Runs a statement that returns no rows, then makes it ready for the next binding.
  void Run();
  void Reset();

  int64_t Int(int column) const;
  double Real(int column) const;
  bool IsNull(int column) const;
  std::string Text(int column) const;  // text or blob bytes alike
  std::string_view View(int column) const;  // valid until the next Step
  // For a loop over many rows that reads columns straight from SQLite.
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock at once, so a second writer waits in the busy timeout
// instead of failing half-way. Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool open_ = true;
};

// A read transaction (BEGIN, taking no lock until the first read): everything read inside it comes
// from one state of the file while another run adds. A no-op inside a transaction already open.
class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Database& db_;
  bool open_ = false;
};

}  // namespace history
