// The real binary as a user's terminal meets it: talvena runs in a pseudo-terminal of 80x25 and
// this program measures what it costs while waiting, on the wire and at start, and prints one
// table. When dialog is installed its menu is measured in the same run for comparison.
//
//   talvena_pty_table [--quick]     (--quick: 2 s per idle figure instead of 10 s)
//   talvena_pty_table --dump        the bytes of the main menu and of two highlight moves
//   talvena_pty_table --binary PATH [--quick]   another build of talvena (an older one, say)
//   talvena_pty_table --starts N [--binary PATH]...   only spawn to the first frame: every binary
//                     given (else this build) and dialog, one start of each in turn, N rounds
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/report.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// One program on the slave side of a fresh 80x25 pseudo-terminal.
class PtyProgram {
 public:
  PtyProgram(const std::vector<std::string>& argv, const fs::path& dir) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Keep draining so the program can write its restore sequence and go.
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) Read(20);
      if (waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool ok() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }

  // Bytes that arrive within waitMs; appended to output(). Returns the count.
  size_t Read(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return 0;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return 0;
    out_.append(buffer, static_cast<size_t>(n));
    lastByte_ = Clock::now();
    if (!firstByte_) firstByte_ = lastByte_;
    AnswerRequests(std::string_view(buffer, static_cast<size_t>(n)));
    return static_cast<size_t>(n);
  }
  // Reads until quietMs pass without a byte (or limitMs in all); the bytes read.
  size_t ReadUntilQuiet(int quietMs, int limitMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    size_t total = 0;
    while (Clock::now() < end) {
      const size_t n = Read(quietMs);
      if (n == 0) break;
      total += n;
    }
    return total;
  }
  // Reads until `marker` has arrived, then until quiet.
  bool ReadFrame(const std::string& marker, int quietMs = 60, int limitMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (out_.find(marker) == std::string::npos) {
      if (Clock::now() >= end) return false;
      Read(50);
    }
    ReadUntilQuiet(quietMs);
    return true;
  }
  void Send(const std::string& bytes) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    (void)n;
  }
  std::string& output() { return out_; }
  Clock::time_point lastByte() const { return lastByte_; }
  // When the first byte came (the program's first write), or the start.
  Clock::time_point firstByte() const { return firstByte_.value_or(started_); }

 private:
  // The pty stands for an xterm, so it answers what an xterm answers at once: the state of a
  // private mode (Meta sends Escape: reset, as xterm starts) and the primary device attributes.
  // A program waits for such an answer; a pty that never gives one would time that wait instead.
  void AnswerRequests(std::string_view arrived) {
    static constexpr std::pair<std::string_view, std::string_view> kAnswers[] = {
        {"\x1b[?1036$p", "\x1b[?1036;2$y"},
        {"\x1b[c", "\x1b[?64;1;2;6;9;15;18;21;22c"},
    };
    unanswered_.append(arrived);
    for (;;) {
      size_t first = std::string::npos;
      std::string_view answer;
      size_t length = 0;
      for (const auto& [request, reply] : kAnswers) {
        const size_t at = unanswered_.find(request);
        if (at < first) {
          first = at;
          answer = reply;
          length = request.size();
        }
      }
      if (first == std::string::npos) break;
      Send(std::string(answer));
      unanswered_.erase(0, first + length);
    }
    // A request split over two reads is found once its end arrives.
    constexpr size_t kLongestRequest = 16;
    if (unanswered_.size() > kLongestRequest) unanswered_.erase(0, unanswered_.size() - kLongestRequest);
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string unanswered_;  // the last bytes, which may hold the start of a request
  std::string out_;
  Clock::time_point started_;
  Clock::time_point lastByte_;
  std::optional<Clock::time_point> firstByte_;
};

// Context switches of every thread of the process: each one is a wake-up.
long ContextSwitches(pid_t pid) {
  long total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
        total += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
  }
  return total;
}

long PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Wake-ups per second while nobody types, over `seconds`.
double WakeupsPerSecond(PtyProgram& p, double seconds) {
  p.ReadUntilQuiet(200);
  const long before = ContextSwitches(p.pid());
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (Clock::now() < end) p.Read(static_cast<int>(std::max(1.0, Ms(end - Clock::now()))));
  const long after = ContextSwitches(p.pid());
  return static_cast<double>(after - before) / (Ms(Clock::now() - start) / 1000.0);
}

// Alternating Down and Up: bytes of each update and the time from the key to its last byte.
struct Moves {
  double bytesPerMove = 0;
  double latencyMs = 0;
  bool fullRedraw = false;
};
Moves HighlightMoves(PtyProgram& p, int count) {
  p.ReadUntilQuiet(200);
  // A terminal in keypad-transmit mode sends the cursor keys as ESC O B, otherwise as ESC [ B.
  const bool keypad = p.output().find("\x1b[?1h") != std::string::npos;
  const std::string down = keypad ? "\x1bOB" : "\x1b[B";
  const std::string up = keypad ? "\x1bOA" : "\x1b[A";
  std::vector<double> latencies;
  size_t bytes = 0;
  size_t largest = 0;
  for (int i = 0; i < count; ++i) {
    const auto sent = Clock::now();
    p.Send(i % 2 == 0 ? down : up);
    const size_t n = p.ReadUntilQuiet(40);
    bytes += n;
    largest = std::max(largest, n);
    latencies.push_back(n ? Ms(p.lastByte() - sent) : 0);
  }
  Moves m;
  m.bytesPerMove = static_cast<double>(bytes) / count;
  m.latencyMs = Median(latencies);
  // A whole 80x25 screen is at least 2000 bytes.
  m.fullRedraw = largest >= 2000;
  return m;
}

// Median wall time of running a command to its end, output thrown away.
double RunMs(const std::vector<std::string>& argv, int times) {
  std::vector<double> runs;
  for (int i = 0; i < times; ++i) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    runs.push_back(Ms(Clock::now() - start));
  }
  return Median(runs);
}

struct Figures {
  std::optional<double> wakeMenu, wakeSecond, wakePrompt, wakeQuestion, bytesPerMove, firstFrame, spawnMs, latencyMs, rssKb, helpMs,
      records;
  bool fullRedraw = false;
};

// Keys, then what the screen shows once they have been taken.
struct Step {
  std::string keys;
  std::string marker;  // in the bytes sent after the keys
};
// A place to idle at, reached from the first frame one step at a time: each step's keys go only
// once the screen before has been shown (the title screen throws away keys typed ahead of it).
struct Scenario {
  const char* label;
  std::vector<Step> steps;
};

bool Reach(PtyProgram& p, const std::string& firstMarker, const std::vector<Step>& steps) {
  if (!p.ok() || !p.ReadFrame(firstMarker)) return false;
  for (const Step& step : steps) {
    p.output().clear();
    p.Send(step.keys);
    if (!p.ReadFrame(step.marker)) return false;
  }
  return true;
}

std::optional<double> IdleAt(const std::vector<std::string>& argv, const fs::path& dir, const std::string& firstMarker,
                             const Scenario& place, double idleSeconds) {
  PtyProgram p(argv, dir);
  if (!Reach(p, firstMarker, place.steps)) return std::nullopt;
  return WakeupsPerSecond(p, idleSeconds);
}

// The figures that need the program running: start to its first frame, the idle wake-ups, the
// highlight moves and the memory at the menu. `toMenu` are the keys from the first frame to the
// menu ("" when the first frame is the menu).

void MeasureProgram(const std::vector<std::string>& argv, const fs::path& dir, const std::string& firstMarker,
                    const std::string& toMenu, const std::string& menuMarker, double idleSeconds, Figures& f) {
  // One start first, so the figures are of a program already in the page cache; the start-up
  // times come from SpawnTimes, the programs taking turns.
  {
    PtyProgram p(argv, dir);
    if (!p.ok() || !p.ReadFrame(firstMarker)) return;
    f.firstFrame = static_cast<double>(p.output().size());
  }

  {
    PtyProgram p(argv, dir);
    if (!p.ReadFrame(firstMarker)) return;
    if (!toMenu.empty()) {
      p.Send(toMenu);
      if (!p.ReadFrame(menuMarker)) return;
    }
    f.wakeMenu = WakeupsPerSecond(p, idleSeconds);
    const Moves m = HighlightMoves(p, 50);
    f.bytesPerMove = m.bytesPerMove;
    f.latencyMs = m.latencyMs;
    f.fullRedraw = m.fullRedraw;
    f.rssKb = static_cast<double>(PeakRssKb(p.pid()));
  }
}

// Spawn to the first frame, median of 15 starts of each program, one start of each in turn so
// that a change in the machine's load falls on all of them alike.
struct Started {
  std::vector<std::string> argv;
  std::string firstMarker;
  Figures* figures;
};
void SpawnTimes(const std::vector<Started>& programs, const fs::path& dir) {
  std::vector<std::vector<double>> spawns(programs.size());
  std::vector<bool> failed(programs.size(), false);
  for (int i = 0; i < 15; ++i) {
    for (size_t k = 0; k < programs.size(); ++k) {
      if (failed[k]) continue;
      PtyProgram p(programs[k].argv, dir);
      if (!p.ok() || !p.ReadFrame(programs[k].firstMarker)) {
        failed[k] = true;
        continue;
      }
      spawns[k].push_back(Ms(p.lastByte() - p.started()));
    }
  }
  for (size_t k = 0; k < programs.size(); ++k) {
    if (!failed[k]) programs[k].figures->spawnMs = Median(spawns[k]);
  }
}

// A male roster of 100 students for the in-process report figure.
double ReportRecordsPerSecond(const fs::path& dir) {
  const fs::path file = dir / "CLASS.MAL";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 100; ++i) {
      out << "\"STUDENT " << i << "\"," << 28 + (i % 40) * 0.25 << "," << 13 + (i % 12) * 0.25 << ","
          << 60 + (i % 30) * 0.25 << "\r\n";
    }
  }
  std::string path = file.string();
  std::string prog = "talvena", cmd = "report";
  char* argv[] = {prog.data(), cmd.data(), path.data(), nullptr};
  int runs = 0;
  const auto start = Clock::now();
  while (Ms(Clock::now() - start) < 1000) {
    std::ostringstream out, err;
    if (cli::RunReportCommand(3, argv, out, err) != 0) return 0;
    ++runs;
  }
  return runs * 100.0 / (Ms(Clock::now() - start) / 1000.0);
}

std::string Cell(const std::optional<double>& v, int decimals, const char* unit = "") {
  if (!v) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f%s", decimals, *v, unit);
  return buffer;
}

}  // namespace

// The bytes of the menu's first frame and of two highlight moves, made readable.
int Dump(const fs::path& dir) {
  PtyProgram p({TALVENA_BINARY}, dir);
  if (!p.ReadFrame("continue....")) return 1;
  p.output().clear();
  p.Send(" ");
  p.ReadFrame("M A I N");
  for (const std::string key : {"", "\x1b[B", "\x1b[A"}) {
    if (!key.empty()) {
      p.output().clear();
      p.Send(key);
      p.ReadUntilQuiet(100);
    }
    std::string shown;
    for (const unsigned char c : p.output()) {
      if (c == 0x1b) shown += "\\e";
      else if (c < 32) shown += "^" + std::string(1, static_cast<char>(c + 64));
      else shown += static_cast<char>(c);
    }
    std::printf("%zu bytes: %s\n\n", p.output().size(), shown.c_str());
  }
  return 0;
}

// Spawn to the first frame only, for comparing builds: each program one start in turn, `rounds`
// times; the median and the quartiles of each, its ratio to dialog's median, and the median time
// to its first byte (what it does before it writes anything).
int Starts(const std::vector<std::string>& binaries, int rounds, const fs::path& dir) {
  std::vector<Started> programs;
  std::vector<std::string> names;
  for (const std::string& b : binaries) {
    programs.push_back({{fs::absolute(b).string()}, "continue....", nullptr});
    names.push_back(b);
  }
  if (Installed("dialog")) {
    programs.push_back({{"dialog", "--menu", "M A I N   M E N U", "14", "60", "6", "M", "Male", "F", "Female", "D",
                         "Directions", "U", "Utilities", "S", "Set Default Drive", "Q", "Quit"},
                        "Quit",
                        nullptr});
    names.push_back("dialog --menu");
  }
  std::vector<std::vector<double>> spawns(programs.size()), firsts(programs.size());
  for (int i = 0; i < rounds; ++i) {
    for (size_t k = 0; k < programs.size(); ++k) {
      PtyProgram p(programs[k].argv, dir);
      if (!p.ok() || !p.ReadFrame(programs[k].firstMarker)) {
        std::fprintf(stderr, "%s: no first frame\n", names[k].c_str());
        return 1;
      }
      spawns[k].push_back(Ms(p.lastByte() - p.started()));
      firsts[k].push_back(Ms(p.firstByte() - p.started()));
    }
  }
  const double peer = Installed("dialog") ? Median(spawns.back()) : 0;
  std::printf("spawn to first frame, ms, %d starts each, taking turns\n", rounds);
  std::printf("%-44s %8s %8s %8s %8s %8s\n", "", "q1", "median", "q3", "ratio", "1st byte");
  for (size_t k = 0; k < programs.size(); ++k) {
    std::vector<double> v = spawns[k];
    std::sort(v.begin(), v.end());
    const double median = Median(v);
    const std::string ratio = peer > 0 ? Cell(median / peer, 2, "x") : "";
    std::printf("%-44s %8.2f %8.2f %8.2f %8s %8.2f\n", names[k].c_str(), v[v.size() / 4], median,
                v[v.size() * 3 / 4], ratio.c_str(), Median(firsts[k]));
  }
  return 0;
}

int main(int argc, char** argv) {
  bool quick = false;
  std::string talvena = TALVENA_BINARY;
  std::vector<std::string> binaries;
  int starts = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") quick = true;
    if (arg == "--binary" && i + 1 < argc) binaries.push_back(talvena = argv[++i]);
    if (arg == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
  }
  const double idle = quick ? 2.0 : 10.0;
  const fs::path dir = fs::temp_directory_path() / ("talvena_pty_" + std::to_string(getpid()));
  fs::create_directories(dir);
  signal(SIGPIPE, SIG_IGN);
  if (argc > 1 && std::string(argv[1]) == "--dump") return Dump(dir);
  if (starts > 0) {
    if (binaries.empty()) binaries.push_back(TALVENA_BINARY);
    const int status = Starts(binaries, starts, dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
  }

  // More places to idle at: the male roster menu (m from the main menu), its name prompt (1: begin
  // a new file) and the question after one student's name and measurements.
  const std::vector<Step> toRoster = {{" ", "M A I N"}, {"m", "Begin"}};
  std::vector<Step> toPrompt = toRoster;
  toPrompt.push_back({"1", "MALE NAME"});
  std::vector<Step> toQuestion = toPrompt;
  toQuestion.push_back({"smith john\r", "Abdomen"});
  toQuestion.push_back({"32.5\r", "Neck"});
  toQuestion.push_back({"15.25\r", "Height"});
  toQuestion.push_back({"70\r", "(Y/N)"});
  const Scenario roster{"roster menu", toRoster}, prompt{"name prompt", toPrompt},
      question{"Is this O.K (Y/N) question", toQuestion};
  Figures t;
  MeasureProgram({talvena}, dir, "continue....", " ", "M A I N", idle, t);
  t.wakeSecond = IdleAt({talvena}, dir, "continue....", roster, idle);
  t.wakePrompt = IdleAt({talvena}, dir, "continue....", prompt, idle);
  t.wakeQuestion = IdleAt({talvena}, dir, "continue....", question, idle);
  t.helpMs = RunMs({talvena, "report", "--help"}, 50);
  std::optional<double> blinking;
#ifdef TALVENA_TERMINAL_DEMO
  {
    // The error screen's blinking title is not reachable yet; the terminal demo blinks too.
    PtyProgram p({TALVENA_TERMINAL_DEMO}, dir);
    if (p.ReadFrame("TERMINAL  DEMO")) blinking = WakeupsPerSecond(p, idle);
  }
#endif
  t.records = ReportRecordsPerSecond(dir);

  const bool haveDialog = Installed("dialog");
  Figures d;
  if (haveDialog) {
    const std::vector<std::string> menu = {"dialog", "--menu", "M A I N   M E N U", "14", "60", "6",
                                           "M", "Male", "F", "Female", "D", "Directions", "U", "Utilities",
                                           "S", "Set Default Drive", "Q", "Quit"};
    MeasureProgram(menu, dir, "Quit", "", "", idle, d);
    d.wakeSecond = IdleAt({"dialog", "--msgbox", "Press any key to continue....", "8", "40"}, dir, "continue....",
                          Scenario{"msgbox", {}}, idle);
    d.wakePrompt = IdleAt({"dialog", "--inputbox", "MALE NAME (Last - First NO Commas)", "8", "60"}, dir,
                          "Commas", Scenario{"inputbox", {}}, idle);
    d.wakeQuestion = IdleAt({"dialog", "--yesno", "Is this O.K (Y/N)", "8", "40"}, dir, "(Y/N)",
                            Scenario{"yesno", {}}, idle);
    d.helpMs = RunMs({"dialog", "--version"}, 50);
    if (t.firstFrame && d.firstFrame) SpawnTimes({{{talvena}, "continue....", &t}, {menu, "Quit", &d}}, dir);
  } else if (t.firstFrame) {
    SpawnTimes({{{talvena}, "continue....", &t}}, dir);
  }

  std::printf("\nThe real binary in an 80x25 pseudo-terminal (TERM=xterm-256color), %s idle figures\n",
              quick ? "2 s" : "10 s");
  if (!haveDialog) std::printf("dialog is not installed: no comparison (apt-get install dialog)\n");
  std::printf("%-52s %12s %12s %8s\n", "", "talvena", haveDialog ? "dialog" : "", haveDialog ? "ratio" : "");
  auto row = [&](const char* name, const std::optional<double>& a, const std::optional<double>& b, int decimals,
                 bool ratio) {
    std::string r = "";
    if (ratio && a && b && *b > 0) r = Cell(*a / *b, 2, "x");
    std::printf("%-52s %12s %12s %8s\n", name, Cell(a, decimals).c_str(), haveDialog ? Cell(b, decimals).c_str() : "",
                r.c_str());
  };
  row("wake-ups/s at the main menu", t.wakeMenu, d.wakeMenu, 2, false);
  row((std::string("wake-ups/s at the ") + roster.label + " (dialog: msgbox)").c_str(), t.wakeSecond,
      d.wakeSecond, 2, false);
  row((std::string("wake-ups/s at the ") + prompt.label + " (dialog: inputbox)").c_str(), t.wakePrompt,
      d.wakePrompt, 2, false);
  row("wake-ups/s at the Y/N question (dialog: yesno)", t.wakeQuestion, d.wakeQuestion, 2, false);
  row("wake-ups/s with blinking text (terminal demo)", blinking, std::nullopt, 2, false);
  row("bytes per highlight move (mean of 50)", t.bytesPerMove, d.bytesPerMove, 1, true);
  row("bytes of the first frame", t.firstFrame, d.firstFrame, 0, true);
  row("spawn to first frame, ms (median of 15)", t.spawnMs, d.spawnMs, 2, true);
  row("key to complete update, ms (median of 50)", t.latencyMs, d.latencyMs, 2, true);
  row("peak RSS at the main menu, kB", t.rssKb, d.rssKb, 0, true);
  row("report --help (dialog --version), ms", t.helpMs, d.helpMs, 2, true);
  row("one-file report in-process, records/s (whole command)", t.records, std::nullopt, 0, false);
  if (t.fullRedraw) std::printf("talvena redrew the whole screen after a highlight move\n");
  if (haveDialog && d.fullRedraw) std::printf("dialog redrew the whole screen after a highlight move\n");
  std::printf("(talvena's first frame is its title screen, dialog's its menu; \"-\": not measured or the\n"
              " place was not reached; the name prompt is the male roster's \"MALE NAME\", the question the\n"
              " one after a student's name and three measurements)\n");

  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
