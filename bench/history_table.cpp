// The history at a school's scale, whole process, as a user runs it: `history add` of 10,000
// roster files of 100 students against `report --format csv` on the same files, and `history
// report --format csv` over the million student-sessions that gives. The real binary runs in
// the files' directory (on tmpfs when /dev/shm is there), its output to /dev/null; every figure is
// the best of three runs. Prints one table with the targets beside.
//
//   talvena_history_table [--binary PATH] [--keep]   (--keep, or TALVENA_KEEP_BENCH set: the
//                                                     files and the database stay, for profiling)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Quarter-inch measurements spread over the tables; a female class every tenth. A school's
// history: `classes` classes measured on `sessions` days, one directory of files a day, each
// file dated by its last change. The names are relative to `dir`.
std::vector<std::string> WriteClasses(const fs::path& dir, int classes, int sessions, int students) {
  std::vector<std::string> files;
  for (int day = 0; day < sessions; ++day) {
    const std::string dayDir = "day" + std::to_string(day);
    fs::create_directories(dir / dayDir);
    const auto when = std::chrono::system_clock::from_time_t(1767225600 + day * 86400L * 30);
    for (int c = 0; c < classes; ++c) {
      const bool male = c % 10 != 9;
      const std::string file = dayDir + "/C" + std::to_string(c) + (male ? ".MAL" : ".FML");
      {
        std::ofstream out(dir / file, std::ios::binary);
        for (int i = 0; i < students; ++i) {
          out << "\"STUDENT " << i << "\"";
          const int k = i + c + day;
          if (male) {
            out << "," << 28 + (k % 40) * 0.25 << "," << 13 + (k % 12) * 0.25 << "," << 60 + (k % 30) * 0.25;
          } else {
            out << "," << 100 + k % 60 << "," << 34 + (k % 20) * 0.25 << "," << 58 + (k % 16) * 0.25 << ","
                << 9 + (k % 8) * 0.25 << "," << 12 + (k % 8) * 0.25 << "," << 5.5 + (k % 6) * 0.25;
          }
          out << "\r\n";
        }
      }
      fs::last_write_time(dir / file, std::chrono::file_clock::from_sys(when));
      files.push_back(file);
    }
  }
  return files;
}

struct Figures {
  double seconds = 0;
  double peakMb = 0;
  int status = 0;
};

// One run of `args` in `dir`, standard output to /dev/null, errors to `dir`/errors.txt: from fork
// to exit.
Figures RunOnce(const fs::path& dir, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errors = (dir / "errors.txt").string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Figures f;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (f.status != 0) {
    std::ifstream in(errors);
    std::string line;
    std::getline(in, line);
    std::fprintf(stderr, "%s %s failed (%d): %.400s\n", args[0].c_str(), args[1].c_str(), f.status, line.c_str());
  }
  return f;
}

// Best time of three (the page cache warm after the first); `before` runs ahead of each.
template <typename Before>
Figures Best(const fs::path& dir, const std::vector<std::string>& args, Before before) {
  Figures best;
  for (int i = 0; i < 3; ++i) {
    before();
    const Figures f = RunOnce(dir, args);
    if (i == 0 || f.seconds < best.seconds) best = f;
    if (f.status != 0) best.status = f.status;
  }
  return best;
}

fs::path Scratch() {
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                               : fs::temp_directory_path();
  std::string tmpl = (base / "talvena-history-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return tmpl;
}

std::string Load() {
  double load[3] = {};
  if (::getloadavg(load, 3) < 1) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string binary = TALVENA_BINARY;
  bool keep = std::getenv("TALVENA_KEEP_BENCH") != nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc) binary = fs::absolute(argv[++i]).string();
    if (std::strcmp(argv[i], "--keep") == 0) keep = true;
  }
  constexpr int kClasses = 1'000, kSessions = 10, kStudents = 100;
  const fs::path dir = Scratch();
  const std::vector<std::string> files = WriteClasses(dir, kClasses, kSessions, kStudents);
  const std::string db = "history.db";

  std::vector<std::string> report{binary, "report", "--format", "csv"};
  report.insert(report.end(), files.begin(), files.end());
  std::vector<std::string> add{binary, "history", "--db", db, "add"};
  add.insert(add.end(), files.begin(), files.end());
  const std::vector<std::string> progress{binary, "history", "--db", db, "report", "--format", "csv"};

  const std::string loadBefore = Load();
  const Figures reportRun = Best(dir, report, [] {});
  // Each add starts from no database; the last one's is what the progress report reads.
  const Figures addRun = Best(dir, add, [&] {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(dir / (db + suffix));
  });
  const Figures progressRun = Best(dir, progress, [] {});
  const std::string loadAfter = Load();
  const double rows = static_cast<double>(kClasses) * kSessions * kStudents;

  std::printf("history at scale: %zu roster files of %d students, %d classes measured on %d days (%.0f "
              "student-sessions)\n",
              files.size(), kStudents, kClasses, kSessions, rows);
  std::printf("whole process, output to /dev/null, files in %s, best of 3; load average %s before, %s after\n",
              dir.parent_path().c_str(), loadBefore.c_str(), loadAfter.c_str());
  std::printf("  %-44s %8s %8s %14s  %s\n", "", "seconds", "peak MB", "figure", "target");
  std::printf("  %-44s %8.2f %8.1f %14s  %s\n", "report --format csv on the files", reportRun.seconds,
              reportRun.peakMb, "", "");
  const double ratio = addRun.seconds / reportRun.seconds;
  std::printf("  %-44s %8.2f %8.1f %13.2fx  at most 3x report: %s\n", "history add of the files (one transaction)",
              addRun.seconds, addRun.peakMb, ratio, ratio <= 3 ? "met" : "MISSED");
  const double perSecond = rows / progressRun.seconds;
  std::printf("  %-44s %8.2f %8.1f %10.2f M/s  at least 1 M rows/s: %s\n", "history report --format csv, all rows",
              progressRun.seconds, progressRun.peakMb, perSecond / 1e6, perSecond >= 1e6 ? "met" : "MISSED");
  const bool failed = reportRun.status != 0 || addRun.status != 0 || progressRun.status != 0;
  if (failed) std::printf("  FAILED: a run did not exit 0 (its message is above)\n");
  std::error_code ec;
  if (keep) std::printf("kept: %s (the database: %s)\n", dir.c_str(), (dir / db).c_str());
  else fs::remove_all(dir, ec);
  return failed ? 1 : 0;
}
