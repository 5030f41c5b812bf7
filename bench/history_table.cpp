// The history at a school's scale, whole process, as a user runs it: `history add` of 10,000
// roster files of 100 students against `report --format csv` on the same files, and `history
// report --format csv` and `history export --anonymise` over the million student-sessions that
// gives; add and the export each in at most 16 MB. The real binary runs in
// the files' directory (on tmpfs when /dev/shm is there), its output to /dev/null; every figure is
// the best of three runs. Prints one table with the targets beside.
//
//   talvena_history_table [--binary PATH] [--keep]   (--keep, or TALVENA_KEEP_BENCH set: the
//                                                     files and the database stay, for profiling)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "whole_runs.h"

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
  bench::Launcher launcher;  // before the files, which it should not count
  const fs::path dir = bench::Scratch("talvena-history");
  const std::vector<std::string> files = WriteClasses(dir, kClasses, kSessions, kStudents);
  const std::string db = "history.db";

  std::vector<std::string> report{binary, "report", "--format", "csv"};
  report.insert(report.end(), files.begin(), files.end());
  std::vector<std::string> add{binary, "history", "--db", db, "add"};
  add.insert(add.end(), files.begin(), files.end());
  const std::vector<std::string> progress{binary, "history", "--db", db, "report", "--format", "csv"};
  const std::vector<std::string> anonymised{binary, "history", "--db", db, "export", "--anonymise"};

  const std::string loadBefore = Load();
  const bench::Figures reportRun = bench::Best(launcher, dir, report);
  // Each add starts from no database; the last one's is what the progress report reads.
  const bench::Figures addRun = bench::Best(launcher, dir, add, [&] {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(dir / (db + suffix));
  });
  const bench::Figures progressRun = bench::Best(launcher, dir, progress);
  const bench::Figures exportRun = bench::Best(launcher, dir, anonymised);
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
  constexpr double kMostMb = 16;
  const auto flat = [&](const bench::Figures& f) { return f.peakMb <= kMostMb ? "met" : "MISSED"; };
  const double ratio = addRun.seconds / reportRun.seconds;
  std::printf("  %-44s %8.2f %8.1f %13.2fx  at most 3x report: %s; at most 16 MB: %s\n",
              "history add of the files (one transaction)", addRun.seconds, addRun.peakMb, ratio,
              ratio <= 3 ? "met" : "MISSED", flat(addRun));
  const double perSecond = rows / progressRun.seconds;
  std::printf("  %-44s %8.2f %8.1f %10.2f M/s  at least 1 M rows/s: %s\n", "history report --format csv, all rows",
              progressRun.seconds, progressRun.peakMb, perSecond / 1e6, perSecond >= 1e6 ? "met" : "MISSED");
  std::printf("  %-44s %8.2f %8.1f %10.2f M/s  at most 16 MB: %s\n", "history export --anonymise, all rows",
              exportRun.seconds, exportRun.peakMb, rows / exportRun.seconds / 1e6, flat(exportRun));
  const bool failed = reportRun.status != 0 || addRun.status != 0 || progressRun.status != 0 || exportRun.status != 0;
  if (failed) std::printf("  FAILED: a run did not exit 0 (its message is above)\n");
  std::error_code ec;
  if (keep) std::printf("kept: %s (the database: %s)\n", dir.c_str(), (dir / db).c_str());
  else fs::remove_all(dir, ec);
  return failed ? 1 : 0;
}
