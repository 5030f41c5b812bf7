// The program started with --history, driven as a teacher would in tmux on a scratch database
// and a day of its own: each save recorded, a busy database never holding the screen, a closed
// window's marked students kept pending, and those recorded by the next history command.
// Over several days: the next day records only the students measured then, an unchanged save nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "history/database.h"
#include "history/sql.h"
#include "support/tmux.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Quote;
using testing_support::Shell;
using testing_support::Tmux;

constexpr const char* kHead = "class\tsex\tdate\tstudents\n";

struct Scenario {
  const char* name;
  bool busy;         // another run holds the write lock through the save
  bool closed;       // the first student saved as PE4, the second typed, then the window closed
  std::string listedAfter;  // `history list` once the program has ended (the lock still held)
  std::string pendingAfter;  // its standard error then
  std::string listedLast;    // `history list` after the lock is let go
};

class RecordingTmuxBase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
    if (Shell("command -v faketime").status != 0) GTEST_SKIP() << "faketime is not installed";
    if (Shell("infocmp tmux-256color").status != 0) GTEST_SKIP() << "no terminfo entry for tmux-256color";
  }
  std::string Env(const Tmux& tmux) const {
    const std::string dir = tmux.dir().string();
    return "HOME=" + Quote(dir) + " XDG_STATE_HOME=" + Quote(dir + "/state") + " TALVENA_HISTORY=" +
           Quote(dir + "/h.db") + " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
  }
  // `talvena history list` as the teacher runs it later: standard output, then standard error.
  std::pair<std::string, std::string> List(const Tmux& tmux) const {
    const std::string dir = tmux.dir().string();
    const std::string run = "(" + Env(tmux) + Quote(TALVENA_BINARY) + " history list 2>" + Quote(dir + "/list.err") + ")";
    const std::string out = Shell(run).out;
    return {out, Shell("cat " + Quote(dir + "/list.err")).out};
  }
};

class RecordingTmuxTest : public RecordingTmuxBase, public ::testing::WithParamInterface<Scenario> {};

TEST_P(RecordingTmuxTest, EachSaveIsRecorded) {
  const Scenario& s = GetParam();
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  std::optional<history::Connection> holder;
  if (s.busy) {
    { history::Database made(dir + "/h.db", history::Opening::mayCreate); }
    holder.emplace(dir + "/h.db", history::OpenOptions{});
    holder->Exec("BEGIN IMMEDIATE");
  }
  tmux.Type("cd " + Quote(dir) + " && HISTFILE= exec bash --norc --noprofile -i");
  tmux.Type("clear; " + Env(tmux) + "TERM=tmux-256color faketime '2027-01-04 10:00:00' " + Quote(TALVENA_BINARY) +
            " --history 2>err; echo program-ended");
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  tmux.Literal("x");
  ASSERT_TRUE(tmux.WaitForText("M A I N   M E N U"));
  tmux.Literal("m");
  ASSERT_TRUE(tmux.WaitForText("M A L E   M E N U"));
  tmux.Literal("1");
  ASSERT_TRUE(tmux.WaitForText("MALE NAME (Last - First NO Commas)"));
  const std::vector<std::vector<const char*>> students = {{"smith john", "32.5", "15.25", "70"},
                                                          {"jones bob", "34", "15", "70"}};
  int n = 1;
  for (const auto& student : students) {
    for (const char* line : student) {
      tmux.Literal(line);
      tmux.Keys("Enter");
    }
    ASSERT_TRUE(tmux.WaitForText("Is this O.K (Y/N)"));
    tmux.Literal("y");
    ASSERT_TRUE(tmux.WaitForText(" " + std::to_string(++n) + " MALE NAME"));
    if (s.closed && n == 2) {
      // Ended and saved as PE4 from the entry, then continued.
      tmux.Keys("Enter");
      ASSERT_TRUE(tmux.WaitForText("SORT THIS FILE Y/N?"));
      tmux.Literal("n");
      ASSERT_TRUE(tmux.WaitForText("IS EVERYTHING O.K Y/N?"));
      tmux.Literal("y");
      tmux.Keys("Enter");
      ASSERT_TRUE(tmux.WaitForText("SAVE THIS FILE Y/N?"));
      tmux.Literal("y");
      ASSERT_TRUE(tmux.WaitForText("FILENAME no extens.ion==>"));
      tmux.Literal("pe4");
      tmux.Keys("Enter");
      ASSERT_TRUE(tmux.WaitForText("MALE   FILE ==> PE4"));
      tmux.Literal("3");
      ASSERT_TRUE(tmux.WaitForText(" 2 MALE NAME")) << tmux.Capture();
    }
  }
  if (s.closed) {
    tmux.Do("kill-window -t t");
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(dir + "/RECOVER1.MAL") && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(std::filesystem::exists(dir + "/RECOVER1.MAL"));
    std::this_thread::sleep_for(500ms);  // the pending file is written after the recovery file
    EXPECT_EQ(Shell("cat " + Quote(dir + "/PE4.MAL")).out, "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  } else {
    // Escape, then Enter: back to the main menu with the class in memory.
    tmux.Keys("Escape");
    std::this_thread::sleep_for(700ms);
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitForText("M A I N   M E N U"));
    tmux.Literal("q");
    ASSERT_TRUE(tmux.WaitForText("SAVE MALE FILE Y/N?"));
    tmux.Literal("y");
    ASSERT_TRUE(tmux.WaitForText("SAVE MALE FILE Y/N? Y"));
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitForText("FILENAME no extens.ion==>")) << tmux.Capture();
    tmux.Literal("pe4");
    const auto saved = std::chrono::steady_clock::now();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitForText("program-ended"));
    // At most a second of waiting for the history, whatever holds it (tmux and the build's
    // sanitizers take the rest).
    EXPECT_LT(std::chrono::steady_clock::now() - saved, 3s);
    EXPECT_EQ(Shell("cat " + Quote(dir + "/PE4.MAL")).out,
              "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
  }
  const auto [listed, pending] = List(tmux);
  EXPECT_EQ(listed, s.listedAfter) << Shell("ls -la " + Quote(dir) + " " + Quote(dir + "/state/talvena") + "; cat " + Quote(dir + "/err") + " " + Quote(dir + "/state/talvena/talvena.log")).out;
  EXPECT_EQ(pending, s.pendingAfter);
  if (holder) holder->Exec("ROLLBACK");
  holder.reset();
  const auto [last, none] = List(tmux);
  EXPECT_EQ(last, s.listedLast);
  EXPECT_EQ(none, "");
  // The log never names a student.
  const std::string log = Shell("cat " + Quote(dir + "/state/talvena/talvena.log") + " 2>/dev/null").out;
  EXPECT_EQ(log.find("SMITH"), std::string::npos) << log;
  EXPECT_EQ(log.find("JONES"), std::string::npos) << log;
  if (s.busy || s.closed) {
    EXPECT_NE(log.find("PE4"), std::string::npos) << log;
  }
}

const std::string kRecorded = std::string(kHead) + "\"PE4\"\tmale\t2027-01-04\t2\n";
const std::string kPendingBoth = "pending: PE4 male 2027-01-04 SMITH JOHN\npending: PE4 male 2027-01-04 JONES BOB\n";

INSTANTIATE_TEST_SUITE_P(
    Screens, RecordingTmuxTest,
    ::testing::Values(Scenario{"ABegunClassSavedIsRecordedWhole", false, false, kRecorded, "", kRecorded},
                      Scenario{"ABusyDatabaseNeverHoldsTheScreen", true, false, kHead, kPendingBoth, kRecorded},
                      // The window closed: the one typed after the save is pending, then
                      // recorded with the saved one by the next history command.
                      Scenario{"AWindowClosedKeepsItsMarkedStudentsPending", false, true, kRecorded, "", kRecorded}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

namespace {

// One run of the program on a day of its own: keys typed, "~text" waited for, "<Key>" pressed.
struct Day {
  const char* date;
  std::vector<std::string> steps;
};

struct Days {
  const char* name;
  std::vector<Day> days;
  std::string listed;  // `history list` after the last day
};

std::vector<std::string> Student(const char* name, const char* abdomen, const char* neck, const char* height) {
  return {name, "<Enter>", abdomen, "<Enter>", neck, "<Enter>", height, "<Enter>", "~Is this O.K (Y/N)", "y"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kToEntry = {"~Press any key to continue....", "x", "~M A I N   M E N U", "m",
                                           "~M A L E   M E N U"};
// The empty name, no sort, everything O.K., saved; then quit from the main menu.
const std::vector<std::string> kSaveAndQuit = {"<Enter>", "~SORT THIS FILE Y/N?", "n", "~IS EVERYTHING O.K Y/N?", "y",
                                               "<Enter>", "~SAVE THIS FILE Y/N?", "y"};
const std::vector<std::string> kNamedPe4 = {"~FILENAME no extens.ion==>", "pe4", "<Enter>"};
// Quit asks again though the roster is saved: not saved twice.
const std::vector<std::string> kQuit = {"~MALE   FILE ==> ", "<Escape>", "~M A I N   M E N U", "q",
                                        "~SAVE MALE FILE Y/N?", "n", "<Enter>"};
const std::vector<std::string> kLoad = {"2", "~WHICH FILE TO LOAD", "PE4", "<Enter>", "~SORT THIS FILE Y/N?", "n",
                                        "~IS EVERYTHING O.K Y/N?"};
// From the review question: record n's abdomen (or neck) typed, back to the review question.
std::vector<std::string> Correct(const char* record, bool abdomen, const char* value) {
  std::vector<std::string> s = {"n", "<Enter>", "~WHICH ONE", record, "<Enter>", "~TYPE IN THE CORRECTION", "<Enter>"};
  if (!abdomen) s.push_back("<Enter>");
  s = s + std::vector<std::string>{value, "<Enter>", "<Enter>"};
  if (abdomen) s.push_back("<Enter>");
  return s + std::vector<std::string>{"~SORT THIS FILE Y/N?", "n", "~IS EVERYTHING O.K Y/N?"};
}

const std::vector<std::string> kDay1 = kToEntry + std::vector<std::string>{"1", "~MALE NAME (Last - First NO Commas)"} +
                                       Student("smith john", "32.5", "15.25", "70") +
                                       Student("jones bob", "34", "15", "70") + Student("adams al", "33", "15", "69") +
                                       kSaveAndQuit + kNamedPe4 + kQuit;
const std::vector<std::string> kDay2 = kToEntry + kLoad + Correct("1", true, "33") + Correct("3", false, "16") +
                                       std::vector<std::string>{"y", "<Enter>", "~ 4 MALE NAME"} +
                                       Student("lee al", "30", "14", "66") + kSaveAndQuit + kQuit;
const std::vector<std::string> kDay3 = kToEntry + kLoad + std::vector<std::string>{"y", "<Enter>", "~ 5 MALE NAME"} +
                                       kSaveAndQuit + kQuit;

// Later the same day: loaded through the delete, the second student deleted, saved at Quit.
const std::vector<std::string> kDeleteSecond = kToEntry + std::vector<std::string>{
    "6", "~WHICH FILE TO LOAD", "PE4", "<Enter>", "~SORT THIS FILE Y/N?", "n", "~Which one to delete?", "2", "<Enter>",
    "n", "~Is this O.K. Y/N", "y", "~MALE   FILE ==> ", "<Escape>", "~M A I N   M E N U", "q",
    "~SAVE MALE FILE Y/N?", "y", "<Enter>"};

// The second entry cut by F5 at its neck (acted on as the line ends), then the class ended and saved from the male menu.
const std::vector<std::string> kCutByF5 =
    kToEntry + std::vector<std::string>{"1", "~MALE NAME (Last - First NO Commas)"} +
    Student("smith john", "32.5", "15.25", "70") +
    std::vector<std::string>{"~ 2 MALE NAME", "bob", "<Enter>", "32", "<Enter>", "<F5>", "<Enter>", "~F E M A L E   M E N U",
                             "<Escape>", "~M A I N   M E N U", "m", "~M A L E   M E N U", "3", "~ 3 MALE NAME"} +
    kSaveAndQuit + kNamedPe4 + kQuit;

const std::string kListHead = "class\tsex\tdate\tstudents\n";

class RecordingDaysTest : public RecordingTmuxBase, public ::testing::WithParamInterface<Days> {};

TEST_P(RecordingDaysTest, EachDayRecordsItsMeasuredStudents) {
  const Days& d = GetParam();
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  tmux.Type("cd " + Quote(dir) + " && HISTFILE= exec bash --norc --noprofile -i");
  int run = 0;
  for (const Day& day : d.days) {
    const std::string ended = "day-ended-" + std::to_string(++run);
    // The file's time is the real one, given the day it was saved on, as a file saved that day has.
    tmux.Type("clear; " + Env(tmux) + "NO_FAKE_STAT=1 TERM=tmux-256color faketime '" + day.date + " 10:00:00' " +
              Quote(TALVENA_BINARY) + " --history 2>err; touch -d '" + day.date + " 12:00' PE4.MAL; echo " + ended);
    for (const std::string& step : day.steps) {
      if (step.starts_with("~")) {
        ASSERT_TRUE(tmux.WaitForText(step.substr(1))) << day.date << " " << step << "\n" << tmux.Capture();
        continue;
      }
      if (step.starts_with("<")) tmux.Keys(step.substr(1, step.size() - 2));
      else tmux.Literal(step);
      std::this_thread::sleep_for(120ms);
    }
    ASSERT_TRUE(tmux.WaitForText(ended)) << day.date << "\n" << tmux.Capture();
  }
  const auto [listed, pending] = List(tmux);
  EXPECT_EQ(listed, d.listed) << Shell("cat " + Quote(dir + "/state/talvena/talvena.log") + " 2>/dev/null").out;
  EXPECT_EQ(pending, "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RecordingDaysTest,
    ::testing::Values(
        Days{"Day2OnlyTheCorrectedAndTheAdded", {{"2027-01-04", kDay1}, {"2027-01-05", kDay2}},
             kListHead + "\"PE4\"\tmale\t2027-01-04\t3\n\"PE4\"\tmale\t2027-01-05\t3\n"},
        Days{"Day3SavedUnchangedRecordsNothing", {{"2027-01-04", kDay1}, {"2027-01-05", kDay2}, {"2027-01-06", kDay3}},
             kListHead + "\"PE4\"\tmale\t2027-01-04\t3\n\"PE4\"\tmale\t2027-01-05\t3\n"},
        Days{"SameDayDeleteDropsTheDeletedOne", {{"2027-01-04", kDay1}, {"2027-01-04", kDeleteSecond}},
             kListHead + "\"PE4\"\tmale\t2027-01-04\t2\n"},
        Days{"AnEntryCutByF5IsNeverRecorded", {{"2027-01-04", kCutByF5}}, kListHead + "\"PE4\"\tmale\t2027-01-04\t1\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
