// The progress line of long batch runs: only on a terminal, only after a second, at most ten
// times a second, and gone at the end; through the real binary, standard output untouched.
#include "cli/progress.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// What is waiting on the terminal's other side.
std::string Drain(int master) {
  std::string text;
  char buf[4096];
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    ::close(master_);
    ::close(terminal_);
  }
  Progress::Clock Clock() {
    return [this] { return now_; };
  }
  int master_ = -1, terminal_ = -1;
  Time now_{};
};

TEST_F(ProgressTest, QuietForASecondThenFilesAndStudentsASecond) {
  Progress progress("talvena report", 10, terminal_, Clock());
  for (const auto at : {0ms, 300ms, 999ms}) {
    now_ = Time{} + at;
    progress.FileDone(100);
  }
  EXPECT_EQ(Drain(master_), "");
  EXPECT_FALSE(progress.Shown());
  now_ = Time{} + 2000ms;
  progress.FileDone(100);
  EXPECT_EQ(Drain(master_), "\rtalvena report: 4 of 10 files, 200 students a second\x1b[K");
  progress.Clear();
  EXPECT_EQ(Drain(master_), "\r\x1b[K");
  progress.Clear();  // nothing left to take away
  EXPECT_EQ(Drain(master_), "");
}

TEST_F(ProgressTest, RedrawnAtMostTenTimesASecond) {
  int draws = 0;
  {
    Progress progress("talvena import", 100000, terminal_, Clock());
    // A file every millisecond for two seconds.
    for (int ms = 0; ms < 3000; ++ms) {
      now_ = Time{} + std::chrono::milliseconds(ms);
      progress.FileDone(10);
      const std::string shown = Drain(master_);
      for (size_t at = shown.find("talvena import: "); at != std::string::npos; at = shown.find("talvena import: ", at + 1))
        ++draws;
    }
  }
  // From 1 s to 3 s: one line at once, then one each 100 ms.
  EXPECT_GE(draws, 19);
  EXPECT_LE(draws, 21);
  EXPECT_EQ(Drain(master_), "\r\x1b[K") << "cleared when the run ends";
}

// A second step over the same files counts again from nothing under its own name, its rate from
// its own start; the run's first second is already past, so it shows at its first file.
TEST_F(ProgressTest, ANextStepCountsAgainUnderItsOwnName) {
  Progress progress("talvena history add (reading)", 4, terminal_, Clock());
  for (const auto at : {500ms, 1000ms, 1500ms, 2000ms}) {
    now_ = Time{} + at;
    progress.FileDone(100);
  }
  EXPECT_EQ(Drain(master_), "\rtalvena history add (reading): 2 of 4 files, 200 students a second\x1b[K"
                            "\rtalvena history add (reading): 3 of 4 files, 200 students a second\x1b[K"
                            "\rtalvena history add (reading): 4 of 4 files, 200 students a second\x1b[K");
  progress.Clear();
  progress.NextStep("talvena history add (recording)");
  progress.FileDone(100);  // no time gone in this step yet: no rate to speak of
  now_ = Time{} + 2500ms;
  progress.FileDone(100);
  EXPECT_EQ(Drain(master_), "\r\x1b[K"
                            "\rtalvena history add (recording): 1 of 4 files, 0 students a second\x1b[K"
                            "\rtalvena history add (recording): 2 of 4 files, 400 students a second\x1b[K");
}

TEST_F(ProgressTest, NothingWhenNotATerminal) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  {
    Progress progress("talvena report", 3, pipe[1], Clock());
    for (const auto at : {0ms, 1500ms, 3000ms}) {
      now_ = Time{} + at;
      progress.FileDone(100);
    }
    progress.Clear();
  }
  ::close(pipe[1]);
  char c;
  EXPECT_EQ(::read(pipe[0], &c, 1), 0);
  ::close(pipe[0]);
}

// What a terminal would show at the end: a carriage return goes back to the line's start, later
// letters write over it, and an erase takes away the rest of the line.
std::string ShownAtTheEnd(const std::string& received) {
  std::string line, lines;
  size_t column = 0;
  for (size_t i = 0; i < received.size(); ++i) {
    if (received.compare(i, 3, "\x1b[K") == 0) {
      line.resize(column);
      i += 2;
    } else if (received[i] == '\r') {
      column = 0;
    } else if (received[i] == '\n') {
      lines += line + '\n';
      line.clear();
      column = 0;
    } else {
      if (column < line.size()) {
        line[column] = received[i];
      } else {
        line += received[i];
      }
      ++column;
    }
  }
  return lines + line;
}

class ProgressRunTest : public ::testing::Test {
 protected:
  std::vector<std::string> Classes(int count) {
    std::vector<std::string> files;
    for (int f = 0; f < count; ++f) {
      files.push_back((dir_.path() / ("C" + std::to_string(f) + ".MAL")).string());
      std::string bytes;
      for (int s = 0; s < 100; ++s) bytes += "\"STUDENT " + std::to_string(s) + "\",34.5,15.25,70\r\n";
      console::WriteFile(files.back(), bytes);
    }
    return files;
  }
  // A file that ends inside its first record.
  std::string Cut() {
    const std::string cut = (dir_.path() / "CUT.MAL").string();
    console::WriteFile(cut, "\"SHORT\",30\r\n");
    return cut;
  }
  // `command` and 3,000 good classes after it, the run held still for over a second once the bad
  // file's message is out, so that the line must come.
  testing_support::BinaryRun HeldAtTheBadFile(std::vector<std::string> command) {
    std::vector<std::string> args = Classes(3000);
    args.insert(args.begin(), command.begin(), command.end());
    bool held = false;
    return testing_support::RunWithTerminalErr(TALVENA_BINARY, args, scratch_.path(),
                                               [&](pid_t pid, const std::string& received) {
      if (held || received.find("error 62") == std::string::npos) return;
      held = true;
      ::kill(pid, SIGSTOP);
      ::usleep(1'200'000);
      ::kill(pid, SIGCONT);
    });
  }
  testing_support::TempDir dir_, scratch_;
};

// The bad file first gives the moment to hold the run at.
TEST_F(ProgressRunTest, ALongRunShowsTheLineOnStandardErrorAndTakesItAway) {
  const std::string cut = Cut();
  const auto run = HeldAtTheBadFile({"report", cut});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "") << "a bad file still prints nothing";
  EXPECT_TRUE(std::regex_search(run.err, std::regex("\rtalvena report: [0-9]+ of 3001 files, [0-9]+ students a second\x1b\\[K")))
      << run.err.substr(0, 300);
  EXPECT_EQ(ShownAtTheEnd(run.err), "talvena report: " + cut + ": record 1: the file ends inside the record (error 62)\n")
      << "only the message stays";
}

// history add shows the line too while it reads a long call's files, and takes it away.
TEST_F(ProgressRunTest, ALongHistoryAddShowsTheLineWhileReading) {
  const std::string cut = Cut();
  const auto run = HeldAtTheBadFile({"history", "add", "--db", (scratch_.path() / "h.db").string(), cut});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(std::regex_search(run.err, std::regex("\rtalvena history add \\(reading\\): [0-9]+ of 3001 files, [0-9]+ "
                                                    "students a second\x1b\\[K")))
      << run.err.substr(0, 300);
  EXPECT_EQ(ShownAtTheEnd(run.err),
            "talvena history add: " + cut + ": record 1: the file ends inside the record (error 62)\n")
      << "only the message stays";
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "h.db")) << "a bad call never opens the database";
}

// Standard output gets the same bytes whether standard error is a terminal or not.
TEST_F(ProgressRunTest, StandardOutputIsTheSameOnATerminal) {
  std::vector<std::string> args = Classes(200);
  args.insert(args.begin(), "report");
  const auto plain = testing_support::RunBinary(TALVENA_BINARY, args, scratch_.path());
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  const std::string want = plain.out;
  const auto onTerminal = testing_support::RunWithTerminalErr(TALVENA_BINARY, args, scratch_.path());
  EXPECT_EQ(onTerminal.status, 0);
  EXPECT_TRUE(onTerminal.out == want);
  EXPECT_EQ(ShownAtTheEnd(onTerminal.err), "");
}

}  // namespace
}  // namespace cli
