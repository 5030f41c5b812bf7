// The batch report at school-district scale, whole process, as a user runs it: roster files made
// in a temporary directory (on tmpfs when /dev/shm is there), the real binary run over them with
// its output to /dev/null, beside `cat` of the same files in the same run. Prints one table:
// time (best of three), students a second, the ratio to cat, and peak RSS from wait4.
//
//   talvena_batch_table [--binary PATH] [--quick]   (--quick: no 100,000- or 200,000-file set)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "whole_runs.h"

namespace {

namespace fs = std::filesystem;
// Quarter-inch measurements spread over the tables, in range, as teachers' files hold them.
std::string RosterBytes(bool male, int students, unsigned seed) {
  std::string bytes;
  char line[160];
  for (int i = 0; i < students; ++i) {
    seed = seed * 1103515245u + 12345u;
    const auto q = [&](int span) { return static_cast<double>((seed >> (8 + span % 7)) % static_cast<unsigned>(span)) / 4; };
    if (male) {
      std::snprintf(line, sizeof line, "\"STUDENT %-7d\",%g,%g,%g\r\n", i, 32 + q(50), 13 + q(12), 60 + q(60));
    } else {
      std::snprintf(line, sizeof line, "\"STUDENT %-7d\",%g,%g,%g,%g,%g,%g\r\n", i, 100.0 + i % 60, 34 + q(40),
                    58 + q(40), 9 + q(8), 12 + q(8), 5.5 + q(6));
    }
    bytes += line;
  }
  return bytes;
}

std::vector<std::string> MakeSet(const fs::path& dir, bool male, int files, int students) {
  fs::create_directories(dir);
  std::vector<std::string> names;
  for (int f = 0; f < files; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%06d.%s", male ? 'M' : 'F', f, male ? "MAL" : "FML");
    const std::string bytes = RosterBytes(male, students, static_cast<unsigned>(f) + 1);
    const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::perror(name);
      std::exit(1);
    }
    ::close(fd);
    names.emplace_back(name);
  }
  return names;
}

struct Set {
  int files;
  int students;
  bool male;
  std::vector<const char*> formats;
  // Run from the set's parent with every name carrying its folder ("b200k/M000000.MAL"), as a
  // district's scripts pass them.
  bool withFolder = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string binary = TALVENA_BINARY;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc) binary = fs::absolute(argv[++i]).string();
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
  }
  // 100,000 names on one command line need more than the usual 2 MB of argument space.
  rlimit stack{};
  ::getrlimit(RLIMIT_STACK, &stack);
  stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? 256ul << 20 : std::min<rlim_t>(stack.rlim_max, 256ul << 20);
  ::setrlimit(RLIMIT_STACK, &stack);
  bench::Launcher launcher;

  const fs::path scratch = bench::Scratch("talvena-batch");
  std::vector<Set> sets = {{1, 100, true, {"csv", "text", "html"}},
                           {100, 100, true, {"csv", "text", "html"}},
                           {10000, 100, true, {"csv", "text", "html"}},
                           {10000, 100, false, {"csv"}},
                           {100000, 10, true, {"csv", "text", "html"}},
                           {200000, 10, true, {"csv", "html"}, true}};
  if (quick) sets.resize(sets.size() - 2);
  std::printf("Batch report, whole process, output to /dev/null; files in %s; best of 3 runs\n",
              scratch.parent_path().c_str());
  std::printf("%-24s %-6s %9s %12s %8s %9s  %s\n", "files x students", "format", "time s", "students/s",
              "x cat", "peak MB", "targets");
  bool failed = false;
  for (const Set& s : sets) {
    // A short folder name: the kernel takes at most 6 MB of arguments whatever the stack limit.
    const std::string folder = s.withFolder ? "b" + std::to_string(s.files / 1000) + "k"
                                            : std::to_string(s.files) + "x" + std::to_string(s.students) +
                                                  (s.male ? "m" : "f");
    const fs::path dir = scratch / folder;
    std::vector<std::string> names = MakeSet(dir, s.male, s.files, s.students);
    const fs::path runIn = s.withFolder ? scratch : dir;
    if (s.withFolder) {
      for (std::string& name : names) name = folder + "/" + name;
    }
    std::vector<std::string> cat = {"cat"};
    cat.insert(cat.end(), names.begin(), names.end());
    const bench::Figures catRun = bench::Best(launcher, runIn, cat);
    const double students = static_cast<double>(s.files) * s.students;
    char label[64];
    std::snprintf(label, sizeof label, "%d x %d %s%s", s.files, s.students, s.male ? "male" : "female",
                  s.withFolder ? ", dir/" : "");
    std::printf("%-24s %-6s %9.3f %12s %8s %9.1f\n", label, "cat", catRun.seconds, "", "1.00", catRun.peakMb);
    for (const char* format : s.formats) {
      std::vector<std::string> run = {binary, "report"};
      run.insert(run.end(), names.begin(), names.end());
      run.insert(run.end(), {"--format", format});
      const bench::Figures f = bench::Best(launcher, runIn, run);
      const double ratio = f.seconds / catRun.seconds;
      const double rate = students / f.seconds;
      // The targets hold for the district-sized sets.
      std::string targets;
      if (students >= 1e6) {
        targets = f.peakMb <= 16 ? "RSS met" : "RSS MISSED";
        if (s.files == 10000) {
          const bool csv = std::strcmp(format, "csv") == 0;
          const bool met = csv ? ratio <= 1.5 : rate >= 2e6;
          targets += csv ? (met ? ", <=1.5x cat met" : ", <=1.5x cat MISSED") : (met ? ", 2 M/s met" : ", 2 M/s MISSED");
        }
      }
      if (f.status != 0) {
        targets = "FAILED (exit " + std::to_string(f.status) + ")";
        failed = true;
      }
      std::printf("%-24s %-6s %9.3f %12.0f %8.2f %9.1f  %s\n", "", format, f.seconds, rate, ratio, f.peakMb,
                  targets.c_str());
      std::fflush(stdout);
    }
    fs::remove_all(dir);
  }
  fs::remove_all(scratch);
  return failed ? 1 : 0;
}
