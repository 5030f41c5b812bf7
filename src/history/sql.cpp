#include "history/sql.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace history {

namespace {

std::string& TestVfs() {
  static std::string name;
  return name;
}

std::string Reason(int code, sqlite3* db) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
      return "is not a talvena history database";
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_READONLY:
      return kReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "is in use by another run that does not finish; nothing was changed";
    case SQLITE_CANTOPEN:
      return "cannot be opened";
    case SQLITE_CORRUPT:
      return "is damaged";
    default:
      return std::string("cannot be used: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  }
}

}  // namespace

void UseVfsForTests(std::string name) { TestVfs() = std::move(name); }

Connection::Connection(const std::string& path, const OpenOptions& options) {
  const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                    (options.create && !options.readOnly ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_NOFOLLOW;
  const std::string& vfs = TestVfs();
  int code = sqlite3_open_v2(path.c_str(), &db_, flags, vfs.empty() ? nullptr : vfs.c_str());
  if (code == SQLITE_OK) code = sqlite3_extended_result_codes(db_, 1);
  if (code == SQLITE_OK) code = sqlite3_busy_timeout(db_, options.busyMilliseconds);
  if (code != SQLITE_OK) {
    const std::string reason = Reason(code, db_);  // db_ is null only when SQLite ran out of memory
    sqlite3_close(db_);
    db_ = nullptr;
    throw HistoryError(reason);
  }
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::Exec(const char* sql) {
  if (const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) Fail(code);
}

int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

void Connection::CopyInto(Connection& destination) {
  sqlite3_backup* backup = sqlite3_backup_init(destination.db_, "main", db_, "main");
  if (!backup) destination.Fail(sqlite3_errcode(destination.db_));
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE) {
    // A lock or a read is the source's; a write (the disk full, read-only) is the copy's.
    const int base = stepped & 0xff;
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED || base == SQLITE_CORRUPT || base == SQLITE_NOTADB) Fail(stepped);
    destination.Fail(stepped);
  }
  if (finished != SQLITE_OK) destination.Fail(finished);
}

bool Connection::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Connection::Fail(int code) const {
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw DatabaseBusy(Reason(code, db_));
  throw HistoryError(Reason(code, db_));
}

Statement::Statement(Connection& db, const char* sql) : db_(db) {
  if (const int code = sqlite3_prepare_v2(db.db_, sql, -1, &stmt_, nullptr); code != SQLITE_OK) db.Fail(code);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Checked(int code) {
  if (code != SQLITE_OK) db_.Fail(code);
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) { return Checked(sqlite3_bind_int64(stmt_, index, value)); }
Statement& Statement::Bind(int index, double value) { return Checked(sqlite3_bind_double(stmt_, index, value)); }
Statement& Statement::Bind(int index, std::string_view text) {
  // A null pointer would bind NULL, not an empty value.
  return Checked(
      sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
Statement& Statement::BindBytes(int index, std::string_view bytes) {
  return Checked(sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}
Statement& Statement::BindNull(int index) { return Checked(sqlite3_bind_null(stmt_, index)); }

bool Statement::Step() {
  const int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  db_.Fail(code);
}

void Statement::Run() {
  while (Step()) {
  }
  Reset();
}

// After a failed step the reset repeats that step's code, which Step has already raised.
void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::string Statement::Text(int column) const { return std::string(View(column)); }
std::string_view Statement::View(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string_view();
}

Transaction::Transaction(Connection& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

// A failed rollback leaves the journal, which the next opening rolls back: nothing to raise here.
Transaction::~Transaction() {
  if (open_ && db_.InTransaction()) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  db_.Exec("COMMIT");
  open_ = false;
}

ReadTransaction::ReadTransaction(Connection& db) : db_(db) {
  if (db_.InTransaction()) return;
  db_.Exec("BEGIN");
  open_ = true;
}

// Nothing was written: ending it only lets go of the read.
ReadTransaction::~ReadTransaction() {
  if (open_ && db_.InTransaction()) sqlite3_exec(db_.db_, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace history
