#pragma once
// The real binary run as a user runs it, its standard output and error caught in files, or its
// standard error on a pseudo-terminal of its own.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct BinaryRun {
  int status = -1;  // the exit status, or -1 when it did not exit
  std::string out;
  std::string err;  // or what the terminal received
};

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<char*> Argv(const std::string& binary, std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

inline int ExitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The binary started with standard input from /dev/null and its output to files in `scratch`
// (`env` entries "NAME=value" are set in the child, an entry "NAME=" unsets NAME); its pid.
inline pid_t StartBinary(const std::string& binary, std::vector<std::string> args, const std::filesystem::path& scratch,
                         const std::vector<std::string>& env = {}) {
  const std::filesystem::path out = scratch / "run.out", err = scratch / "run.err";
  std::vector<char*> argv = Argv(binary, args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = ::open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || none < 0 || ::dup2(none, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    for (const std::string& v : env) {
      const size_t eq = v.find('=');
      if (eq + 1 == v.size()) {
        ::unsetenv(v.substr(0, eq).c_str());
      } else {
        ::setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
      }
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// What a binary started by StartBinary left in `scratch`, with its exit status.
inline BinaryRun FinishedRun(int status, const std::filesystem::path& scratch) {
  BinaryRun run;
  run.status = status;
  run.out = FileText(scratch / "run.out");
  run.err = FileText(scratch / "run.err");
  return run;
}

inline BinaryRun RunBinary(const std::string& binary, std::vector<std::string> args,
                           const std::filesystem::path& scratch, std::vector<std::string> env = {}) {
  const pid_t pid = StartBinary(binary, std::move(args), scratch, env);
  return FinishedRun(ExitStatus(pid), scratch);
}

// Standard error (and input) on a pseudo-terminal, standard output to a file. `onTerminal` is
// called with the child's pid and what the terminal has received so far, each time more arrives.
inline BinaryRun RunWithTerminalErr(const std::string& binary, std::vector<std::string> args,
                                    const std::filesystem::path& scratch,
                                    const std::function<void(pid_t, const std::string&)>& onTerminal = {}) {
  const std::filesystem::path out = scratch / "run.out";
  std::vector<char*> argv = Argv(binary, args);
  int master = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || ::dup2(o, 1) < 0) ::_exit(126);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  BinaryRun run;
  // Read until the terminal closes: every writer of the child is gone then.
  for (char buf[4096];;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.err.append(buf, static_cast<size_t>(n));
    if (onTerminal) onTerminal(pid, run.err);
  }
  ::close(master);
  run.status = ExitStatus(pid);
  run.out = FileText(out);
  return run;
}

}  // namespace testing_support
