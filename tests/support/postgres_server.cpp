#include "support/postgres_server.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "support/shell.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// The socket is named by the port within the private directory, so no other server is met.
constexpr int kPort = 54329;

// Debian keeps the server's programs beside each other under its version.
fs::path ServerPrograms() {
  fs::path best;
  std::error_code ec;
  // A directory that cannot be read gives an empty loop through ec. Otherwise the greatest path in
  // text order wins, so 16 beats 15.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "initdb") && entry.path() > best) best = entry.path();
  }
  return best.empty() ? best : best / "bin";
}

// Runs a shell command; its status and what it wrote.
int Run(const std::string& command, std::string& output) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  // This is the wait status, not the exit code, so callers compare it only with 0.
  return ::pclose(pipe);
}

}  // namespace

PostgresServer::PostgresServer() {
  bin_ = ServerPrograms();
  if (bin_.empty()) {
    failure_ = "no PostgreSQL server programs under /usr/lib/postgresql (Debian's postgresql)";
    return;
  }
  if (::geteuid() == 0) {
    // The server refuses to run as root.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
      failure_ = "running as root and there is no user nobody to run the server";
      return;
    }
    user_ = "nobody";
    // The top directory must change owner too, since initdb creates "data" in it as the server's
    // user.
    for (const fs::path& p : {dir_.path(), dir_.path() / "work", dir_.path() / "socket"}) {
      fs::create_directories(p);
      if (::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) failure_ = "cannot give " + p.string() + " to nobody";
    }
    if (!failure_.empty()) return;
  } else {
    fs::create_directories(dir_.path() / "work");
    fs::create_directories(dir_.path() / "socket");
  }
  std::string output;
  const std::string data = (dir_.path() / "data").string();
  // Trust authentication lets Psql connect as this user without a password.
  if (Run(AsServerUser(Quote((bin_ / "initdb").string()) + " -D " + Quote(data) +
                       " -U talvena --auth=trust -E UTF8 --no-locale"),
          output) != 0) {
    failure_ = "initdb failed: " + output;
    return;
  }
  // The empty listen_addresses turns TCP off. Without fsync the server is faster but could lose
  // data in a crash, which does not matter for a temporary database.
  const std::string options = "-k " + (dir_.path() / "socket").string() + " -p " + std::to_string(kPort) +
                              " -c listen_addresses= -c fsync=off";
  // Run appends, so initdb's messages must go first.
  output.clear();
  // With -w the command returns once the server is ready, or fails after 60 seconds. The log file
  // also keeps the server from holding Run's pipe open, which would block its read loop.
  if (Run(AsServerUser(Quote((bin_ / "pg_ctl").string()) + " -D " + Quote(data) + " -l " +
                       Quote((dir_.path() / "server.log").string()) + " -w -t 60 -o " + Quote(options) + " start"),
          output) != 0) {
    std::ifstream log(dir_.path() / "server.log");
    failure_ = "the server did not start: " + output + std::string(std::istreambuf_iterator<char>(log), {});
    return;
  }
  started_ = true;
}

// This body runs before dir_ is destroyed, so the server has stopped before its files go. Fast
// mode disconnects clients instead of waiting for them.
PostgresServer::~PostgresServer() {
  if (!started_) return;
  std::string output;
  Run(AsServerUser(Quote((bin_ / "pg_ctl").string()) + " -D " + Quote((dir_.path() / "data").string()) +
                   " -w -t 60 -m fast stop"),
      output);
}

// Changing to work() first makes relative file names in scripts resolve there.
std::string PostgresServer::AsServerUser(const std::string& command) const {
  const std::string inWork = "cd " + Quote(work().string()) + " && " + command;
  return user_.empty() ? "sh -c " + Quote(inWork) : "runuser -u " + user_ + " -- sh -c " + Quote(inWork);
}

std::string PostgresServer::Psql(const std::string& script) const {
  const fs::path file = work() / "script.sql";
  // The temporary stream closes at the end of this statement, so psql finds the whole script. Each
  // call overwrites the file.
  std::ofstream(file) << script;
  std::string output;
  // ON_ERROR_STOP makes the first SQL error end psql with a non-zero status; otherwise it would go
  // on and report success. -X ignores any startup file.
  const std::string psql = Quote((bin_ / "psql").string()) + " -X -q -At -F , -v ON_ERROR_STOP=1 -h " +
                           Quote((dir_.path() / "socket").string()) + " -p " + std::to_string(kPort) +
                           " -U talvena -d postgres -f script.sql";
  if (Run(AsServerUser(psql), output) != 0) return "psql failed: " + output;
  return output;
}

}  // namespace testing_support
