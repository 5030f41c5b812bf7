// Saves in the screens recorded in the history: the day's record made of the students marked,
// the first recording keeping what was loaded, and students kept pending (a busy database, two
// of one name key, a recovery file) until a later recording or drain.
#include "history/recording.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "history/database.h"
#include "history/held_records.h"
#include "history/names.h"
#include "history/pending.h"
#include "history/sql.h"
#include "history/student_numbers.h"
#include "support/history_db.h"
#include "support/temp_dir.h"

namespace history {
namespace {

namespace fs = std::filesystem;

model::StudentEntry Male(const std::string& name, float abdomen, float neck = 15, float height = 70) {
  model::StudentEntry e;
  e.name = name;
  e.abdomen = abdomen;
  e.neck = neck;
  e.height = height;
  return e;
}

MarkedStudent Marked(const std::string& name, float abdomen, const std::string& former = {}) {
  return {Male(name, abdomen), former};
}

class RecordingTest : public ::testing::Test {
 protected:
  SaveRecord Save(const std::string& date, std::vector<MarkedStudent> marked, const std::string& className = "PE4") {
    return {className, model::Sex::male, date, std::move(marked), {}, {}};
  }
  // "DATE: NAME abdomen, ..." per session of the class, by date; names without blanks at the end.
  std::map<std::string, std::string> Held(const std::string& className = "PE4") const {
    std::map<std::string, std::string> held;
    if (!fs::exists(db_)) return held;
    for (const history_testing::HeldRecord& h : history_testing::HeldRecords(db_)) {
      if (h.className != className) continue;
      std::string& line = held[h.date];
      char abdomen[32];
      std::snprintf(abdomen, sizeof abdomen, "%g", static_cast<double>(h.record.entry.abdomen));
      line += (line.empty() ? "" : ", ") + MatchKey(h.record.entry.name) + " " + abdomen;
    }
    return held;
  }
  fs::path PendingFile() const { return pendingDir_ / kPendingFileName; }
  // A connection of another run holding the write lock until released.
  void HoldWriteLock() {
    { Database made(db_, Opening::mayCreate); }
    holder_ = std::make_unique<Connection>(db_, OpenOptions{});
    holder_->Exec("BEGIN IMMEDIATE");
  }
  void Release() { holder_.reset(); }

  testing_support::TempDir dir_;
  std::string db_ = (dir_.path() / "history.db").string();
  fs::path pendingDir_ = dir_.path() / "state" / "talvena";
  Recorder recorder_{db_, pendingDir_};
  std::unique_ptr<Connection> holder_;
};

// Nothing a family would call private: no name and no measurement in a line for talvena.log.
void ExpectNoStudentData(const std::vector<std::string>& lines, const std::vector<std::string>& words) {
  for (const std::string& line : lines) {
    for (const std::string& word : words) EXPECT_EQ(line.find(word), std::string::npos) << line;
  }
}

TEST_F(RecordingTest, EachDayRecordsOnlyTheStudentsMeasuredThatDay) {
  struct Step {
    const char* what;
    SaveRecord save;
    std::map<std::string, std::string> held;  // after the save
  };
  const Step steps[] = {
      {"day 1: the whole class begun and saved",
       Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31), Marked("CAL", 32), Marked("DEE", 33)}),
       {{"2026-09-01", "ANN 30, BOB 31, CAL 32, DEE 33"}}},
      {"day 2: two corrected and one added",
       Save("2026-09-02", {Marked("BOB", 35), Marked("DEE", 36), Marked("EVE", 29)}),
       {{"2026-09-01", "ANN 30, BOB 31, CAL 32, DEE 33"}, {"2026-09-02", "BOB 35, DEE 36, EVE 29"}}},
      {"day 3: loaded and saved unchanged",
       Save("2026-09-03", {}),
       {{"2026-09-01", "ANN 30, BOB 31, CAL 32, DEE 33"}, {"2026-09-02", "BOB 35, DEE 36, EVE 29"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const RecordingResult result = RecordSave(recorder_, step.save);
    EXPECT_EQ(result.recorded, step.save.marked.size());
    EXPECT_EQ(result.pending, 0u);
    EXPECT_EQ(Held(), step.held);
  }
  // Numbers as add gives them: by first appearance, kept across days.
  const auto numbers = history_testing::StudentNumbers(db_);
  EXPECT_EQ(numbers.at("PE4 male BOB"), 2);
  EXPECT_EQ(numbers.at("PE4 male EVE"), 5);
  EXPECT_FALSE(fs::exists(PendingFile()));
}

TEST_F(RecordingTest, ALaterSaveTheSameDayMakesTheDaysRecordTheStudentsStillMarked) {
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31), Marked("CAL", 32)}));
  // BOB deleted before the second save: he drops out of the day, and his number with him.
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("CAL", 34)}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN 30, CAL 34"}}));
  EXPECT_EQ(history_testing::StudentNumbers(db_).count("PE4 male BOB"), 0u);
  // Every marked student deleted: the day holds no session.
  RecordSave(recorder_, Save("2026-09-01", {}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{}));
  EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM sessions"), 0);
}

TEST_F(RecordingTest, ANameCorrectedTodayReplacesTheOldNameAndOnALaterDayRecordsNothing) {
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN SMYTH", 30), Marked("BOB", 31)}));
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN SMITH", 30, "ANN SMYTH"), Marked("BOB", 31)}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN SMITH 30, BOB 31"}}));
  // Her number stays hers; none is given twice.
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN SMITH", 30), Marked("BOB", 31), Marked("CAL", 32)}));
  EXPECT_EQ(history_testing::StudentNumbers(db_),
            (std::map<std::string, int64_t>{{"PE4 male ANN SMITH", 1}, {"PE4 male BOB", 2}, {"PE4 male CAL", 3}}));
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN SMITH", 30), Marked("BOB", 31)}));
  // A name corrected alone on the next day marks nobody: the day gets no session, the old
  // record stays as it was.
  RecordSave(recorder_, Save("2026-09-02", {}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN SMITH 30, BOB 31"}}));
  // Measured again on a later day and her name corrected then: that day's record has the new
  // name, the old day keeps its own and its number.
  RecordSave(recorder_, Save("2026-09-03", {Marked("BOB", 30)}));
  RecordSave(recorder_, Save("2026-09-03", {Marked("BOBBY", 30, "BOB")}));
  EXPECT_EQ(Held().at("2026-09-01"), "ANN SMITH 30, BOB 31");
  EXPECT_EQ(Held().at("2026-09-03"), "BOBBY 30");
  EXPECT_EQ(history_testing::StudentNumbers(db_).at("PE4 male BOB"), 2);
  EXPECT_EQ(history_testing::StudentNumbers(db_).at("PE4 male BOBBY"), 4);
}

TEST_F(RecordingTest, TheFirstRecordingOfAClassKeepsTheLoadedStudentsUnderTheFilesDate) {
  SaveRecord first = Save("2026-10-01", {Marked("BOB", 35)});
  first.loaded = {Male("ANN", 30), Male("BOB", 31), Male("CAL", 32)};
  first.loadedDate = "2026-09-15";
  EXPECT_EQ(RecordSave(recorder_, first).recorded, 4u);
  const std::map<std::string, std::string> expected{{"2026-09-15", "ANN 30, BOB 31, CAL 32"}, {"2026-10-01", "BOB 35"}};
  EXPECT_EQ(Held(), expected);
  EXPECT_EQ(history_testing::StudentNumbers(db_).at("PE4 male CAL"), 3);
  // Once the class is held the loaded students are not recorded again, whatever they are.
  SaveRecord later = Save("2026-10-02", {Marked("ANN", 29)});
  later.loaded = {Male("ANN", 99), Male("ZED", 98)};
  later.loadedDate = "2026-09-20";
  RecordSave(recorder_, later);
  EXPECT_EQ(Held().count("2026-09-20"), 0u);
  EXPECT_EQ(Held().at("2026-09-15"), "ANN 30, BOB 31, CAL 32");

  // A file last changed the same day: the loaded students and the marked ones are that day's.
  SaveRecord sameDay = Save("2026-10-01", {Marked("BOB", 36)}, "PE5");
  sameDay.loaded = {Male("ANN", 30), Male("BOB", 31)};
  sameDay.loadedDate = "2026-10-01";
  RecordSave(recorder_, sameDay);
  EXPECT_EQ(Held("PE5"), (std::map<std::string, std::string>{{"2026-10-01", "ANN 30, BOB 36"}}));
}

TEST_F(RecordingTest, StudentsOutOfRangeAreRecordedAsTheyAre) {
  const MarkedStudent empty{Male("NOHEIGHT", 30, 15, 0), {}};
  ASSERT_FALSE(bodyfat::EntryInRange(model::Sex::male, empty.entry));
  RecordSave(recorder_, Save("2026-09-01", {empty, Marked("ANN", 30)}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "NOHEIGHT 30, ANN 30"}}));
}

TEST_F(RecordingTest, ABusyDatabaseSendsTheStudentsPendingUntilTheNextRecording) {
  HoldWriteLock();
  const auto start = std::chrono::steady_clock::now();
  const RecordingResult busy = RecordSave(recorder_, Save("2026-09-01", {Marked("ANN SMITH", 30.5f), Marked("BOB", 31)}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(busy.recorded, 0u);
  EXPECT_EQ(busy.pending, 2u);
  ASSERT_EQ(busy.logLines.size(), 1u);
  EXPECT_EQ(busy.logLines[0], "history: PE4 male: 2 students pending: the history database is busy");
  ExpectNoStudentData(busy.logLines, {"ANN", "SMITH", "BOB", "30.5", "31"});
  struct stat st {};
  ASSERT_EQ(::lstat(PendingFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(::stat(pendingDir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PendingLines(pendingDir_),
            (std::vector<std::string>{"pending: PE4 male 2026-09-01 ANN SMITH", "pending: PE4 male 2026-09-01 BOB"}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{}));

  // Still busy: a second save waits with the first.
  EXPECT_EQ(RecordSave(recorder_, Save("2026-09-01", {Marked("CAL", 32)}, "PE5")).pending, 3u);
  Release();
  // The next recording takes the kept students first.
  const RecordingResult next = RecordSave(recorder_, Save("2026-09-02", {Marked("DEE", 33)}, "PE6"));
  EXPECT_EQ(next.recorded, 4u);
  EXPECT_EQ(next.pending, 0u);
  ExpectNoStudentData(next.logLines, {"ANN", "BOB", "CAL", "DEE", "30.5", "32"});
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN SMITH 30.5, BOB 31"}}));
  EXPECT_EQ(Held("PE5"), (std::map<std::string, std::string>{{"2026-09-01", "CAL 32"}}));
  EXPECT_EQ(Held("PE6"), (std::map<std::string, std::string>{{"2026-09-02", "DEE 33"}}));
  EXPECT_FALSE(fs::exists(PendingFile()));
  EXPECT_TRUE(PendingLines(pendingDir_).empty());
}

// The save's own students are counted apart from the kept ones recorded with them, and say why
// those not recorded were not.
TEST_F(RecordingTest, TheSavesOwnOutcomeIsCountedApart) {
  const struct {
    const char* what;
    bool busy;
    std::vector<MarkedStudent> marked;
    SaveOutcome outcome;
  } cases[] = {
      {"all recorded", false, {Marked("ANN", 30), Marked("BOB", 31)}, {2, 0, 0, ""}},
      {"busy", true, {Marked("ANN", 30), Marked("BOB", 31)}, {0, 2, 0, "the history database is busy"}},
      {"two of one name", false, {Marked("ANN", 30), Marked("ann ", 31), Marked("BOB", 32)}, {1, 2, 0, "two students of one name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_);
    fs::remove(PendingFile());
    if (c.busy) HoldWriteLock();
    const SaveOutcome got = RecordSave(recorder_, Save("2026-09-01", c.marked)).save;
    Release();
    EXPECT_EQ(got.recorded, c.outcome.recorded);
    EXPECT_EQ(got.pending, c.outcome.pending);
    EXPECT_EQ(got.notKept, c.outcome.notKept);
    EXPECT_EQ(got.why, c.outcome.why);
  }
  // Kept students recorded with a later save are not the save's.
  fs::remove(db_);
  fs::remove(PendingFile());
  HoldWriteLock();
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31)}));
  Release();
  const RecordingResult next = RecordSave(recorder_, Save("2026-09-02", {Marked("CAL", 32)}, "PE5"));
  EXPECT_EQ(next.recorded, 3u);
  EXPECT_EQ(next.save.recorded, 1u);
  EXPECT_EQ(next.save.pending, 0u);
  EXPECT_EQ(next.save.why, "");
}

// A database the screens do not record into never takes their kept students, and what it cannot
// record now is not kept for it either (the pending file is theirs).
TEST_F(RecordingTest, ARecorderThatKeepsNothingLeavesThePendingFileAlone) {
  HoldWriteLock();
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31)}));
  Release();
  const std::vector<std::string> kept = PendingLines(pendingDir_);
  ASSERT_EQ(kept.size(), 2u);

  const std::string other = (dir_.path() / "other.db").string();
  const Recorder alone{other, pendingDir_, false};
  const RecordingResult recorded = RecordSave(alone, Save("2026-09-02", {Marked("CAL", 32)}, "PE5"));
  EXPECT_EQ(recorded.recorded, 1u);
  EXPECT_EQ(recorded.save.recorded, 1u);
  EXPECT_EQ(PendingLines(pendingDir_), kept);
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{}));  // the screens' database has none yet

  // Busy: not recorded, not kept, and the screens' kept students are as they were.
  { Database made(other, Opening::mayCreate); }
  Connection holder(other, OpenOptions{});
  holder.Exec("BEGIN IMMEDIATE");
  const RecordingResult busy = RecordSave(alone, Save("2026-09-03", {Marked("DEE", 33)}, "PE5"));
  holder.Exec("ROLLBACK");
  EXPECT_EQ(busy.recorded, 0u);
  EXPECT_EQ(busy.pending, 0u);
  EXPECT_EQ(busy.save.notKept, 1u);
  EXPECT_EQ(busy.save.pending, 0u);
  EXPECT_EQ(busy.save.why, "the history database is busy");
  EXPECT_EQ(busy.logLines, (std::vector<std::string>{"history: PE5 male: 1 student not recorded: the history database is busy"}));
  EXPECT_EQ(PendingLines(pendingDir_), kept);
}

TEST_F(RecordingTest, DrainPendingRecordsWhatWasKeptAndAKeptSaveIsReplacedByALaterOne) {
  HoldWriteLock();
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31)}));
  Release();
  EXPECT_EQ(DrainPending(recorder_).recorded, 2u);
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN 30, BOB 31"}}));
  EXPECT_FALSE(fs::exists(PendingFile()));
  // Nothing kept: a drain changes nothing and makes no database.
  fs::remove(db_);
  EXPECT_EQ(DrainPending(recorder_).recorded, 0u);
  EXPECT_FALSE(fs::exists(db_));

  // A save kept while busy, then a later save of that day: the later one is the day's record.
  HoldWriteLock();
  RecordSave(recorder_, Save("2026-09-03", {Marked("ANN", 30), Marked("BOB", 31)}));
  Release();
  RecordSave(recorder_, Save("2026-09-03", {Marked("ANN", 28)}));
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-03", "ANN 28"}}));
}

TEST_F(RecordingTest, TwoStudentsOfOneNameKeyArePendingAndTheOthersRecorded) {
  const RecordingResult result =
      RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31), Marked("ann  ", 32)}));
  EXPECT_EQ(result.recorded, 1u);
  EXPECT_EQ(result.pending, 2u);
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "BOB 31"}}));
  EXPECT_EQ(PendingLines(pendingDir_),
            (std::vector<std::string>{"pending: PE4 male 2026-09-01 ANN", "pending: PE4 male 2026-09-01 ann"}));
  ASSERT_FALSE(result.logLines.empty());
  EXPECT_EQ(result.logLines[0], "history: PE4 male: 2 students pending: two students of one name");
  ExpectNoStudentData(result.logLines, {"ANN", "ann", "BOB", "30", "31", "32"});
  // Still two of one key at the next recording: still pending, BOB untouched.
  EXPECT_EQ(DrainPending(recorder_).pending, 2u);
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "BOB 31"}}));
}

TEST_F(RecordingTest, ARecoveryFilesMarkedStudentsAreAddedToTheDayAtTheNextRecording) {
  RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30), Marked("BOB", 31)}));
  const RecordingResult kept =
      RecordPending(recorder_, Save("2026-09-01", {Marked("BOBBY", 33, "BOB"), Marked("CAL", 32)}));
  EXPECT_EQ(kept.pending, 2u);
  ExpectNoStudentData(kept.logLines, {"BOB", "CAL", "33", "32"});
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN 30, BOB 31"}}));
  EXPECT_EQ(DrainPending(recorder_).recorded, 2u);
  // Added to what the day held, BOB's record taken over by his corrected name.
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN 30, BOBBY 33, CAL 32"}}));
}

// The database is checked as `talvena history` checks it: a FIFO there is never opened (nor
// waited on); the students wait in the pending file.
TEST_F(RecordingTest, ADatabaseThatIsAFifoIsRefusedAndTheStudentsKept) {
  ASSERT_EQ(::mkfifo(db_.c_str(), 0600), 0);
  const RecordingResult result = RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30)}));
  EXPECT_EQ(result.recorded, 0u);
  EXPECT_EQ(result.pending, 1u);
  ASSERT_EQ(result.logLines.size(), 1u);
  EXPECT_EQ(result.logLines[0], "history: PE4 male: 1 student pending: the history is a FIFO, not a database file; it was not opened");
  EXPECT_EQ(fs::status(db_).type(), fs::file_type::fifo);
  fs::remove(db_);
  EXPECT_EQ(DrainPending(recorder_).recorded, 1u);
  EXPECT_EQ(Held(), (std::map<std::string, std::string>{{"2026-09-01", "ANN 30"}}));
}

// Another account may plant a link or a FIFO where the pending file goes: never followed,
// opened for reading, waited on or replaced.
TEST_F(RecordingTest, ALinkOrFifoInThePendingFilesPlaceIsRefused) {
  struct Case {
    const char* what;
    bool fifo;
  };
  for (const Case c : {Case{"a symbolic link", false}, Case{"a FIFO", true}}) {
    SCOPED_TRACE(c.what);
    fs::create_directories(pendingDir_);
    fs::permissions(pendingDir_, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path elsewhere = dir_.path() / "elsewhere";
    std::ofstream(elsewhere) << "theirs";
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(PendingFile().c_str(), 0666), 0);
    } else {
      fs::create_symlink(elsewhere, PendingFile());
    }
    HoldWriteLock();
    const RecordingResult result = RecordSave(recorder_, Save("2026-09-01", {Marked("ANN", 30)}));
    Release();
    EXPECT_EQ(result.pending, 0u);
    ASSERT_GE(result.logLines.size(), 2u);
    EXPECT_NE(result.logLines.back().find("not kept"), std::string::npos) << result.logLines.back();
    EXPECT_FALSE(WritePendingFile(pendingDir_, {{PendingKind::added, Save("2026-09-01", {Marked("ANN", 30)})}}).empty());
    EXPECT_EQ(fs::symlink_status(PendingFile()).type(), c.fifo ? fs::file_type::fifo : fs::file_type::symlink);
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    EXPECT_FALSE(PendingLines(pendingDir_).empty());
    // The database is still recorded into while the file is in the way.
    EXPECT_EQ(RecordSave(recorder_, Save("2026-09-02", {Marked("BOB", 31)})).recorded, 1u);
    fs::remove(PendingFile());
    fs::remove(db_);
  }
}

// Day `i` of a run of days from 2026-01-01, 28 to a month.
std::string Day(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-%02d-%02d", 1 + i / 28, 1 + i % 28);
  return text;
}

// Two programs at once (two terminals saving, a save while a `history` command drains): each
// read-modify-write of the pending files is had alone, so no kept student is lost and none is
// recorded twice. Each child keeps its students one save at a time, as a recovery file's, saves
// its own class on a day of its own, and drains now and then; what each call recorded is summed through a pipe.
TEST_F(RecordingTest, TwoProgramsKeepingAndDrainingAtOnceLoseNoStudentAndRecordNoneTwice) {
  constexpr int kChildren = 2;
  constexpr int kEach = 60;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      uint64_t recorded = 0;
      uint64_t unkept = 0;
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "S" + std::to_string(c) + "-" + std::to_string(i);
        const RecordingResult kept = RecordPending(recorder_, Save("2026-09-01", {Marked(name, 30)}));
        // A save of the child's own class, on a day of its own: recorded, or kept while busy.
        const RecordingResult saved = RecordSave(recorder_, Save(Day(i), {Marked(name, 31)}, "PE" + std::to_string(5 + c)));
        const RecordingResult drained = i % 4 == c ? DrainPending(recorder_) : RecordingResult{};
        for (const RecordingResult* r : {&kept, &saved, &drained}) {
          recorded += r->recorded;
          for (const std::string& line : r->logLines) unkept += line.find("not kept") != std::string::npos;
        }
      }
      const uint64_t sums[2] = {recorded, unkept};
      const bool sent = ::write(pipeFds[1], sums, sizeof sums) == static_cast<ssize_t>(sizeof sums);
      ::_exit(sent ? 0 : 3);
    }
    children.push_back(pid);
  }
  ::close(pipeFds[1]);
  uint64_t recorded = 0;
  uint64_t unkept = 0;
  for (const pid_t pid : children) {
    uint64_t sums[2] = {};
    ASSERT_EQ(::read(pipeFds[0], sums, sizeof sums), static_cast<ssize_t>(sizeof sums));
    recorded += sums[0];
    unkept += sums[1];
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ::close(pipeFds[0]);
  EXPECT_EQ(unkept, 0u);
  recorded += DrainPending(recorder_).recorded;
  EXPECT_EQ(recorded, static_cast<uint64_t>(2 * kChildren * kEach)) << "recorded more than once, or lost";
  const std::string day = Held()["2026-09-01"];
  std::map<std::string, int> seen;
  for (size_t at = 0; at < day.size();) {
    const size_t end = std::min(day.find(", ", at), day.size());
    ++seen[day.substr(at, end - at)];
    at = end + 2;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kChildren * kEach));
  for (int c = 0; c < kChildren; ++c) {
    for (int i = 0; i < kEach; ++i) {
      const std::string student = "S" + std::to_string(c) + "-" + std::to_string(i) + " 30";
      EXPECT_EQ(seen[student], 1) << student;
    }
  }
  for (int c = 0; c < kChildren; ++c) {
    const std::map<std::string, std::string> days = Held("PE" + std::to_string(5 + c));
    EXPECT_EQ(days.size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) {
      const auto held = days.find(Day(i));
      EXPECT_EQ(held == days.end() ? "" : held->second, "S" + std::to_string(c) + "-" + std::to_string(i) + " 31");
    }
  }
  EXPECT_TRUE(PendingLines(pendingDir_).empty());
}

// Another run holding the pending files' lock for longer than a recording may wait: the save's
// students go to a file of their own, made exclusively, which the next drain takes in. A link or
// FIFO at the lock's name is never followed or waited on: the students are kept apart the same.
TEST_F(RecordingTest, APendingLockNotHadInTimeKeepsTheStudentsApartForTheNextDrain) {
  const auto apartFiles = [&] {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(pendingDir_))
      if (e.path().filename().string().starts_with(kApartPrefix)) files.push_back(e.path());
    return files;
  };
  const fs::path lockPath = pendingDir_ / kPendingLockName;
  const fs::path elsewhere = dir_.path() / "elsewhere";
  std::ofstream(elsewhere) << "theirs";
  struct Case {
    const char* what;
    std::string log;  // the reason in the log line
  };
  const std::string notRegular = "pending, kept apart: the pending file's lock: " + lockPath.string() +
                                 " is not a regular file; it was left as it is";
  const Case cases[] = {
      {"held by another run", "pending, kept apart: the pending file is in use"},
      {"a symbolic link", notRegular},
      {"a FIFO", notRegular},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string date = "2026-09-0" + std::to_string(day++);
    std::optional<PendingLock> other;
    if (c.log.find("in use") != std::string::npos) {
      other.emplace(pendingDir_, std::chrono::steady_clock::now());
      ASSERT_TRUE(other->held()) << other->problem();
      EXPECT_EQ(fs::status(lockPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    } else {
      fs::remove(lockPath);
      if (std::string_view(c.what) == "a symbolic link") fs::create_symlink(elsewhere, lockPath);
      else ASSERT_EQ(::mkfifo(lockPath.c_str(), 0666), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    const RecordingResult kept = RecordSave(recorder_, Save(date, {Marked("ANN", 30), Marked("BOB", 31)}));
    const RecordingResult recovered = RecordPending(recorder_, Save(date, {Marked("CAL", 32)}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * kRecordingBusyMilliseconds + 500));
    EXPECT_EQ(kept.recorded, 0u);
    EXPECT_EQ(kept.pending, 2u);
    EXPECT_EQ(kept.logLines, std::vector<std::string>{"history: PE4 male: 2 students " + c.log});
    EXPECT_EQ(recovered.pending, 1u);
    // The save's own counts say so too, for the import's message.
    EXPECT_EQ(kept.save.pending, 2u);
    EXPECT_EQ(kept.save.notKept, 0u);
    EXPECT_NE(kept.save.why.find(c.log.substr(std::string_view("pending, kept apart: ").size())), std::string::npos)
        << kept.save.why;
    if (other) {
      // A recorder that keeps nothing pending never waits for the screens' lock.
      const Recorder alone{(dir_.path() / "other.db").string(), pendingDir_, false};
      const RecordingResult recorded = RecordSave(alone, Save(date, {Marked("DEE", 33)}, "PE5"));
      EXPECT_EQ(recorded.save.recorded, 1u);
      EXPECT_TRUE(recorded.logLines.empty()) << recorded.logLines.front();
    }
    ExpectNoStudentData(kept.logLines, {"ANN", "BOB", "30", "31"});
    const std::vector<fs::path> apart = apartFiles();
    ASSERT_EQ(apart.size(), 2u);
    for (const fs::path& file : apart) {
      EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(PendingLines(pendingDir_),
              (std::vector<std::string>{"pending: PE4 male " + date + " ANN", "pending: PE4 male " + date + " BOB",
                                        "pending: PE4 male " + date + " CAL"}));
    // Not had by a drain either: nothing is recorded or lost.
    EXPECT_EQ(DrainPending(recorder_).recorded, 0u);
    EXPECT_EQ(apartFiles().size(), 2u);
    EXPECT_EQ(Held().count(date), 0u);
    if (other) {
      other.reset();
    } else {
      EXPECT_EQ(fs::symlink_status(lockPath).type(),
                std::string_view(c.what) == "a symbolic link" ? fs::file_type::symlink : fs::file_type::fifo);
      fs::remove(lockPath);
    }
    // In the order they were kept: the save, then the recovery file's student added to its day.
    EXPECT_EQ(DrainPending(recorder_).recorded, 3u);
    EXPECT_EQ(Held()[date], "ANN 30, BOB 31, CAL 32");
    EXPECT_TRUE(apartFiles().empty());
    EXPECT_FALSE(fs::exists(PendingFile()));
    EXPECT_TRUE(PendingLines(pendingDir_).empty());
  }
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
}

TEST_F(RecordingTest, ThePendingFileGivesBackEveryByteOfANameAndEveryBitOfAMeasurement) {
  std::string name;
  for (int c = 1; c < 256; ++c) name += static_cast<char>(c);
  SaveRecord save{"PE 4", model::Sex::female, "2026-09-01", {}, {}, "2026-08-30"};
  model::StudentEntry odd;
  odd.name = name;
  odd.hips = 0.1f;
  odd.wrist = 1e-30f;
  odd.weight = -3.25f;
  save.marked = {{odd, "WAS"}, {Male("", 0), ""}};
  save.loaded = {Male("ANN", 30.125f)};
  const std::vector<PendingRecord> records{{PendingKind::added, save}, {PendingKind::wholeDay, Save("2026-09-02", {})}};
  const auto back = DecodePending(EncodePending(records));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  const SaveRecord& b = (*back)[0].save;
  EXPECT_EQ((*back)[0].kind, PendingKind::added);
  EXPECT_EQ((*back)[1].kind, PendingKind::wholeDay);
  EXPECT_EQ(b.className, "PE 4");
  EXPECT_EQ(b.sex, model::Sex::female);
  EXPECT_EQ(b.loadedDate, "2026-08-30");
  ASSERT_EQ(b.marked.size(), 2u);
  EXPECT_EQ(b.marked[0].entry.name, name);
  EXPECT_EQ(b.marked[0].formerName, "WAS");
  for (const model::Field& field : model::AllFields())
    EXPECT_EQ(b.marked[0].entry.*field.member, odd.*field.member) << field.name;
  EXPECT_EQ(b.marked[1].entry.name, "");
  ASSERT_EQ(b.loaded.size(), 1u);
  EXPECT_EQ(b.loaded[0].abdomen, 30.125f);

  const std::string good = EncodePending(records);
  for (const std::string& bad : {std::string("not ours\n"), good.substr(0, good.size() - 5),
                                 good + "M x41 x 1 2 3\n", good + "S whole x41 7 x x\n", good + "Q\n"}) {
    EXPECT_FALSE(DecodePending(bad)) << bad;
  }
}

}  // namespace
}  // namespace history
