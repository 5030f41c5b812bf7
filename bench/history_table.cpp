// The history at a school's scale, in one run: `history add` of 10,000 roster files of 100
// students against `report --format csv` on the same files, and `history report --format csv`
// over the million student-sessions that gives. Prints one table with the targets beside.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/history.h"
#include "cli/report.h"

namespace {

namespace fs = std::filesystem;

// Quarter-inch measurements spread over the tables; a female class every tenth. A school's
// history: `classes` classes measured on `sessions` days, one directory of files a day, each
// file dated by its last change.
std::vector<std::string> WriteClasses(const fs::path& dir, int classes, int sessions, int students) {
  std::vector<std::string> files;
  for (int day = 0; day < sessions; ++day) {
    const fs::path dayDir = dir / ("day" + std::to_string(day));
    fs::create_directories(dayDir);
    const auto when = std::chrono::system_clock::from_time_t(1767225600 + day * 86400L * 30);
    for (int c = 0; c < classes; ++c) {
      const bool male = c % 10 != 9;
      const fs::path file = dayDir / ("C" + std::to_string(c) + (male ? ".MAL" : ".FML"));
      {
        std::ofstream out(file, std::ios::binary);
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
      fs::last_write_time(file, std::chrono::file_clock::from_sys(when));
      files.push_back(file.string());
    }
  }
  return files;
}

// Runs a command as main would, its output to /dev/null; the seconds it took.
double Timed(int (*command)(int, char**, std::ostream&, std::ostream&), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ofstream out("/dev/null", std::ios::binary);
  std::ostringstream err;
  const auto start = std::chrono::steady_clock::now();
  const int status = command(static_cast<int>(args.size()), argv.data(), out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "%s failed (%d): %.400s\n", args[1].c_str(), status, err.str().c_str());
  return seconds;
}

}  // namespace

int main() {
  constexpr int kClasses = 1'000, kSessions = 10, kStudents = 100;
  const fs::path dir = fs::temp_directory_path() / ("talvena_history_table_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<std::string> files = WriteClasses(dir, kClasses, kSessions, kStudents);
  const std::string db = (dir / "history.db").string();

  std::vector<std::string> report{"talvena", "report", "--format", "csv"};
  report.insert(report.end(), files.begin(), files.end());
  std::vector<std::string> add{"talvena", "history", "--db", db, "add"};
  add.insert(add.end(), files.begin(), files.end());

  const double reportSeconds = Timed(cli::RunReportCommand, report);
  const double addSeconds = Timed(cli::RunHistoryCommand, add);
  const double progressSeconds =
      Timed(cli::RunHistoryCommand, {"talvena", "history", "--db", db, "report", "--format", "csv"});
  const double rows = static_cast<double>(kClasses) * kSessions * kStudents;

  std::printf("history at scale: %zu roster files of %d students, %d classes measured on %d days (%.0f "
              "student-sessions)\n",
              files.size(), kStudents, kClasses, kSessions, rows);
  std::printf("  %-44s %10s %14s  %s\n", "", "seconds", "figure", "target");
  std::printf("  %-44s %10.2f %14s  %s\n", "report --format csv on the files", reportSeconds, "", "");
  const double ratio = addSeconds / reportSeconds;
  std::printf("  %-44s %10.2f %13.2fx  at most 3x report: %s\n", "history add of the files (one transaction)", addSeconds,
              ratio, ratio <= 3 ? "met" : "MISSED");
  const double perSecond = rows / progressSeconds;
  std::printf("  %-44s %10.2f %10.2f M/s  at least 1 M rows/s: %s\n", "history report --format csv, all rows",
              progressSeconds, perSecond / 1e6, perSecond >= 1e6 ? "met" : "MISSED");
  std::error_code ec;
  if (!std::getenv("TALVENA_KEEP_BENCH")) fs::remove_all(dir, ec);
  return 0;
}
