#pragma once
// A thin C++ face on SQLite for the history: connections, prepared statements and transactions,
// every return code checked. It knows no table and no domain type, and nothing outside sql.cpp
// sees SQLite's own types, so SQLite could be loaded at first use without touching its callers.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace history {

// Every failure of the history; its text can stand after the database's name in a message.
class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words of two refusals, for a caller that meets them before SQLite does.
// Another connection held the lock longer than the busy timeout.
class DatabaseBusy : public HistoryError {
 public:
  using HistoryError::HistoryError;
};

inline constexpr const char* kDiskFull = "the disk is full; nothing was changed";
inline constexpr const char* kReadOnly = "is read-only (or its directory is); nothing was changed";

struct OpenOptions {
  bool readOnly = false;
  bool create = false;  // a missing file is made (with the process's umask: callers make their own first)
  // How long a statement waits for another connection's lock before failing; 0 fails at once.
  int busyMilliseconds = 0;
};

// For in-process tests: while set, every connection opened goes through the VFS registered under
// `name` (SQLite's default when empty), so a test can fail or count the writes of a whole command
// without making its VFS the process's default. Not for the program itself.
void UseVfsForTests(std::string name);

// One open database file. Links are never followed; failures raise HistoryError.
class Connection {
 public:
  Connection(const std::string& path, const OpenOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one or more statements that return no rows.
  void Exec(const char* sql);
  int64_t LastInsertId() const;
  bool InTransaction() const;
  // Copies the whole database into `destination` by SQLite's online backup: one consistent state,
  // taken under a read lock, so a run recording at the same time only waits (this connection's
  // busy timeout) and never sees its file half copied. Failures raise, naming the side that failed.
  void CopyInto(Connection& destination);
  // Raises the text for the last failure, whose result code is `code`.
  [[noreturn]] void Fail(int code) const;

 private:
  friend class Statement;
  friend class Transaction;
  friend class ReadTransaction;
  sqlite3* db_ = nullptr;
};

// A prepared statement; binds count from 1, columns from 0. A bind to an index the statement
// does not have, or one SQLite refuses, raises.
class Statement {
 public:
  Statement(Connection& db, const char* sql);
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

 private:
  Statement& Checked(int code);
  Connection& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock at once, so a second writer waits in the busy timeout
// instead of failing half-way. Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& db_;
  bool open_ = true;
};

// A read transaction (BEGIN, taking no lock until the first read): everything read inside it comes
// from one state of the file while another run adds. A no-op inside a transaction already open.
class ReadTransaction {
 public:
  explicit ReadTransaction(Connection& db);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Connection& db_;
  bool open_ = false;
};

}  // namespace history
