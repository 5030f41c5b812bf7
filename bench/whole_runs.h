#pragma once
// Whole-process runs of the real binary for the bench tables: time from fork to exit, peak RSS
// from wait4, best of three, in a scratch directory on tmpfs when there is one.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct Figures {
  double seconds = 0;
  double peakMb = 0;
  int status = 0;
};

// Runs are started by a small launcher forked before any files are made: a child's peak RSS
// counts the pages of the process it was forked from, so the launcher keeps nothing but the
// argument list of the run at hand. Each run's standard output goes to /dev/null, its errors to
// errors.txt in the directory it runs in.
class Launcher {
 public:
  Launcher() {
    int requests[2], replies[2];
    if (::pipe(requests) != 0 || ::pipe(replies) != 0) std::exit(1);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(requests[1]);
      ::close(replies[0]);
      Serve(requests[0], replies[1]);
      ::_exit(0);
    }
    ::close(requests[0]);
    ::close(replies[1]);
    to_ = requests[1];
    from_ = replies[0];
  }
  ~Launcher() {
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  Figures Run(const fs::path& dir, const std::vector<std::string>& argv) {
    std::string request = dir.string();
    request += '\0';
    for (const std::string& a : argv) {
      request += a;
      request += '\0';
    }
    const uint64_t size = request.size();
    WriteAll(to_, &size, sizeof size);
    WriteAll(to_, request.data(), request.size());
    Figures f;
    ReadAll(from_, &f, sizeof f);
    return f;
  }

 private:
  static void WriteAll(int fd, const void* data, size_t size) {
    for (auto p = static_cast<const char*>(data); size > 0;) {
      const ssize_t n = ::write(fd, p, size);
      if (n <= 0) std::exit(1);
      p += n;
      size -= static_cast<size_t>(n);
    }
  }
  static bool ReadAll(int fd, void* data, size_t size) {
    for (auto p = static_cast<char*>(data); size > 0;) {
      const ssize_t n = ::read(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  static void Serve(int in, int out) {
    for (uint64_t size = 0; ReadAll(in, &size, sizeof size);) {
      std::vector<char> request(size);
      if (!ReadAll(in, request.data(), size)) return;
      std::vector<char*> args;
      for (size_t at = 0; at < size; at += std::strlen(request.data() + at) + 1) args.push_back(request.data() + at);
      const char* dir = args.front();
      args.erase(args.begin());
      args.push_back(nullptr);
      const Figures f = RunOnce(dir, args.data());
      WriteAll(out, &f, sizeof f);
    }
  }

  static Figures RunOnce(const char* dir, char* const* args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::chdir(dir) != 0) ::_exit(126);
      const int err = ::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) ::_exit(126);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      ::execvp(args[0], args);
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

// Best time of three (the page cache warm after the first) and that run's peak RSS; `before`
// runs ahead of each. A run that fails says so on stderr with the first line it wrote there.
template <typename Before>
Figures Best(Launcher& launcher, const fs::path& dir, const std::vector<std::string>& argv, Before before) {
  Figures best;
  for (int i = 0; i < 3; ++i) {
    before();
    const Figures f = launcher.Run(dir, argv);
    if (i == 0 || f.seconds < best.seconds) best = f;
    if (f.status != 0) {
      best.status = f.status;
      std::ifstream in(dir / "errors.txt");
      std::string line;
      std::getline(in, line);
      std::fprintf(stderr, "%s %s failed (%d): %.400s\n", argv[0].c_str(), argv.size() > 1 ? argv[1].c_str() : "",
                   f.status, line.c_str());
    }
  }
  return best;
}

inline Figures Best(Launcher& launcher, const fs::path& dir, const std::vector<std::string>& argv) {
  return Best(launcher, dir, argv, [] {});
}

// A fresh directory named `prefix`-XXXXXX under /dev/shm, else the system's temporary directory.
inline fs::path Scratch(const std::string& prefix) {
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                               : fs::temp_directory_path();
  std::string tmpl = (base / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return tmpl;
}

}  // namespace bench
