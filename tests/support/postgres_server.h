#pragma once
// A private PostgreSQL server for one test: initdb in a temporary directory, run as an
// unprivileged user (nobody, when the test runs as root), listening only on a socket in its own
// directory under its own port number, stopped when the object goes.
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Empty when the server runs; otherwise why it could not be started.
  const std::string& failure() const { return failure_; }
  // A directory the server's user can read and write, for files to \copy.
  std::filesystem::path work() const { return dir_.path() / "work"; }
  // psql with `script` on standard input in work(), unaligned, comma-separated, quiet; the
  // output, or "psql failed: ..." with its messages.
  std::string Psql(const std::string& script) const;

 private:
  std::string AsServerUser(const std::string& command) const;
  TempDir dir_;
  std::filesystem::path bin_;
  std::string user_;  // empty: this process's own
  std::string failure_;
  bool started_ = false;
};

}  // namespace testing_support
