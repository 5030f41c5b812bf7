// `talvena history add` on roster files in a fresh directory: what a call adds, and that a bad
// file or a refused one adds nothing at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/cli_run.h"
#include "history/held_records.h"
#include "history/recording.h"
#include "support/history_db.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;

const std::string kMale =
    "\"SMITH JOHN     \",32.5,15.25,70\r\n"
    "\"JONES BOB      \",34,15,70\r\n";

class HistoryAddTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  Outcome History(std::vector<std::string> args) {
    args.insert(args.begin(), {"history", "--db", db_});
    return cli_testing::Run(RunHistoryCommand, args);
  }
  long long N(const std::string& sql) const { return history_testing::Count(db_, sql); }

  testing_support::TempDir dir_;
  std::string db_ = (dir_.path() / "history.db").string();
};

TEST_F(HistoryAddTest, AddsEachFileAsASessionOfItsClassSexAndDate) {
  const std::string male = Write("pe4.mal", kMale);
  const std::string female = Write("PE4.FML", "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n");
  fs::last_write_time(male, fs::file_time_type::clock::now());
  const Outcome run = History({"add", male, female, "--date", "2026-03-01"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, male + ": PE4 male 2026-03-01: 2 students added\n" + female +
                         ": PE4 female 2026-03-01: 1 student added\n");
  EXPECT_EQ(N("SELECT count(*) FROM sessions WHERE class = 'PE4'"), 2);
  // The weight in whole pounds, as the report shows it.
  EXPECT_EQ(history_testing::MeasurementsWhere(
                db_, [](const history_testing::HeldRecord& h) { return h.sex == 1 && h.record.entry.weight == 120; }),
            1);

  const Outcome renamed = History({"add", male, "--class", "pe4-b", "--date", "2026-03-01"});
  EXPECT_EQ(renamed.out, male + ": PE4-B male 2026-03-01: 2 students added\n");
}

TEST_F(HistoryAddTest, TheDefaultDateIsTheFilesLastChangeInLocalTime) {
  const std::string file = Write("PE4.MAL", kMale);
  setenv("TZ", "UTC", 1);
  tzset();
  // 2026-05-04 23:30 UTC.
  const std::time_t when = 1777937400;
  fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-05-04: 2 students added\n");
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // A database of its own: in this one the same roster under its file's new date is that session again.
  std::filesystem::remove(db_);
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-05-05: 2 students added\n");
  unsetenv("TZ");
  tzset();
}

TEST_F(HistoryAddTest, AddingAgainIsNoChangeAndAnotherRosterIsRefusedUnlessReplacing) {
  const std::string file = Write("PE4.MAL", kMale);
  ASSERT_EQ(History({"add", file, "--date", "2026-03-01"}).status, 0);
  const Outcome again = History({"add", file, "--date", "2026-03-01"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, file + ": PE4 male 2026-03-01: already held, unchanged\n");

  Write("PE4.MAL", "\"SMITH JOHN     \",33,15.25,70\r\n");
  const Outcome refused = History({"add", file, "--date", "2026-03-01"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "talvena history add: " + file +
                             ": the session PE4 male 2026-03-01 is held with other measurements (--replace "
                             "replaces it):\n"
                             "  \"SMITH JOHN\": abdomen 32.5 held, 33 in the file\n"
                             "  \"JONES BOB\" is held but not in the file\n"
                             "talvena history add: nothing was added\n");
  EXPECT_EQ(history_testing::Measurements(db_), 2);

  const Outcome replaced = History({"add", file, "--date", "2026-03-01", "--replace"});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_EQ(replaced.out, file + ": PE4 male 2026-03-01: 1 student replaced\n");
  EXPECT_EQ(history_testing::MeasurementsWhere(
                db_, [](const history_testing::HeldRecord& h) { return h.record.entry.abdomen == 33; }), 1);
  EXPECT_EQ(history_testing::Students(db_), 1);
}

// A roster saved again unchanged gets a new date of last change: under that date it is the
// latest session once more, not a second one (whose changes would all be 0). A date given with
// --date is the teacher's own and is taken.
TEST_F(HistoryAddTest, AFileDatedRosterEqualToTheLatestSessionIsLeftAsItIs) {
  const auto dated = [](const std::string& file, const char* day) {
    std::tm when{};
    ASSERT_NE(strptime(day, "%Y-%m-%d", &when), nullptr);
    when.tm_hour = 12;
    fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&when))));
  };
  const std::string file = Write("PE4.MAL", kMale);
  const std::string other = Write("PE5.MAL", "\"DOE JOE\",30,14,68\r\n");
  dated(file, "2026-03-01");
  dated(other, "2026-03-06");
  ASSERT_EQ(History({"add", file}).status, 0);
  // The same students and measurements, in another order and spelling.
  Write("PE4.MAL", "\"jones bob\",34,15,70\r\n\"Smith John\",32.5,15.25,70\r\n");
  dated(file, "2026-03-06");
  const Outcome same = History({"add", file, other});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, file + ": the same measurements as the session of 2026-03-01, left as it is\n" + other +
                          ": PE5 male 2026-03-06: 1 student added\n");
  EXPECT_EQ(N("SELECT count(*) FROM sessions WHERE class = 'PE4'"), 1);

  // Not the latest one: a roster equal to an older session is a session of its own.
  const std::string changed = "\"SMITH JOHN\",32,15.25,70\r\n\"JONES BOB\",34,15,70\r\n";
  Write("PE4.MAL", changed);
  dated(file, "2026-04-01");
  ASSERT_EQ(History({"add", file}).status, 0);
  Write("PE4.MAL", kMale);
  dated(file, "2026-05-01");
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-05-01: 2 students added\n");
  // One measurement apart from the latest: added.
  Write("PE4.MAL", "\"SMITH JOHN\",32.5,15.25,70.25\r\n\"JONES BOB\",34,15,70\r\n");
  dated(file, "2026-05-02");
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-05-02: 2 students added\n");
  // A student fewer: added.
  Write("PE4.MAL", "\"SMITH JOHN\",32.5,15.25,70.25\r\n");
  dated(file, "2026-05-03");
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-05-03: 1 student added\n");
  // The same roster under --date: the teacher's date is a session.
  EXPECT_EQ(History({"add", file, "--date", "2026-05-04"}).out, file + ": PE4 male 2026-05-04: 1 student added\n");
  EXPECT_EQ(N("SELECT count(*) FROM sessions WHERE class = 'PE4'"), 6);
}

// The date of last change of a file from a machine whose clock runs ahead is no session's date.
TEST_F(HistoryAddTest, AFileDatedAfterTodayIsRefused) {
  const std::string file = Write("PE4.MAL", kMale);
  const std::string good = Write("PE5.MAL", "\"DOE JOE\",30,14,68\r\n");
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(24 * 40));
  const std::string day = [&] {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(fs::last_write_time(file)));
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return std::string(text);
  }();
  const Outcome run = History({"add", good, file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena history add: " + file + ": its date of last change, " + day +
                         ", is after today; give --date\n");
  EXPECT_FALSE(fs::exists(db_));
  EXPECT_EQ(History({"add", good, file, "--date", "2026-03-01"}).status, 0);
}

TEST_F(HistoryAddTest, TwoStudentsOfOneNameAreRefusedWithBothRecords) {
  const std::string file = Write("PE4.MAL", "\"M\x81LLER ANN    \",30,14,68\r\n" + kMale + "\"m\x9Aller ann\",31,14,68\r\n");
  const Outcome run = History({"add", file, "--date", "2026-03-01"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena history add: " + file +
                         ": records 1 and 4 are both \"M\u00DCLLER ANN\": the history could not tell them apart\n");
  EXPECT_FALSE(fs::exists(db_));
}

// Whatever is wrong with one file, the others of the call are not added either.
TEST_F(HistoryAddTest, ABadFileAddsNothingWithTheMessageAndStatusOfReport) {
  std::string tooMany;
  for (int i = 0; i < 101; ++i) tooMany += "\"S" + std::to_string(i) + "\",30,14,68\r\n";
  const struct {
    std::string name, bytes;
  } bad[] = {
      {"CUT.MAL", "\"SMITH JOHN     \",32.5\r\n"},
      {"MANY.MAL", tooMany},
      {"PE4.TXT", kMale},
      {"sub/ROSTER.MAL/", ""},
      {"NUMBER.FML", "\"DOE\",1e39,36,64,9,12.5,5.75\r\n"},
  };
  const std::string good = Write("GOOD.MAL", kMale);
  for (const auto& b : bad) {
    std::string file;
    if (b.name.back() == '/') {
      file = (dir_.path() / b.name.substr(0, b.name.size() - 1)).string();
      fs::create_directories(file);
    } else {
      file = Write(b.name, b.bytes);
    }
    const Outcome reported = cli_testing::Run(cli_testing::ReportCommand, {"report", file});
    const Outcome added = History({"add", good, file, "--date", "2026-03-01"});
    EXPECT_EQ(added.status, reported.status) << b.name;
    // The same words, with the command's own name wherever report names itself.
    std::string expected = reported.err;
    for (size_t at; (at = expected.find("talvena report")) != std::string::npos;)
      expected.replace(at, std::string("talvena report").size(), "talvena history add");
    ASSERT_FALSE(reported.err.empty()) << b.name;
    EXPECT_EQ(added.err, expected) << b.name;
    EXPECT_EQ(added.out, "") << b.name;
    EXPECT_FALSE(fs::exists(db_)) << b.name;
  }
  // A missing file too.
  const Outcome missing = History({"add", good, (dir_.path() / "GONE.MAL").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(fs::exists(db_));
}

TEST_F(HistoryAddTest, ARefusedFileAddsNothingOfTheCall) {
  const std::string held = Write("PE4.MAL", kMale);
  ASSERT_EQ(History({"add", held, "--date", "2026-03-01"}).status, 0);
  const std::string other = Write("PE5.MAL", kMale);
  Write("PE4.MAL", "\"SMITH JOHN     \",32.5,15.25,71\r\n");
  const Outcome run = History({"add", other, held, "--date", "2026-03-01"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(N("SELECT count(*) FROM sessions"), 1);
  EXPECT_EQ(history_testing::Students(db_), 2);
}

TEST_F(HistoryAddTest, UsageErrors) {
  const std::string file = Write("PE4.MAL", kMale);
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"add"}, "no roster file named"},
      {{"add", file, "--date", "2026-02-30"}, "--date must be a day as YYYY-MM-DD, not '2026-02-30'"},
      {{"add", file, "--date", "1.3.2026"}, "--date must be a day as YYYY-MM-DD, not '1.3.2026'"},
      {{"add", file, "--db", "x.db"}, "--db is given twice"},
      {{"add", file, "--class="}, "--class needs a class name"},
      {{"add", file, "--date", "2023-02-29"}, "--date must be a day as YYYY-MM-DD, not '2023-02-29'"},
      {{"add", file, "--date", "2100-02-29"}, "--date must be a day as YYYY-MM-DD, not '2100-02-29'"},
      {{"add", file, "--date", "2026-13-01"}, "--date must be a day as YYYY-MM-DD, not '2026-13-01'"},
      {{"add", file, "--date", "2026-04-31"}, "--date must be a day as YYYY-MM-DD, not '2026-04-31'"},
      {{"add", file, "--date", "0000-01-01"}, "--date must be a day as YYYY-MM-DD, not '0000-01-01'"},
      {{"add", file, "--date", "2026-1-011"}, "--date must be a day as YYYY-MM-DD, not '2026-1-011'"},
      {{"add", file, "--date", "2026-+3-01"}, "--date must be a day as YYYY-MM-DD, not '2026-+3-01'"},
      {{"add", file, "--date", "-026-03-01"}, "--date must be a day as YYYY-MM-DD, not '-026-03-01'"},
      {{"add", file, "--date", "2062-09-15"}, "--date 2062-09-15 is after today"},
  };
  for (const auto& c : cases) {
    const Outcome run = History(c.args);
    EXPECT_EQ(run.status, 2) << c.problem;
    EXPECT_EQ(run.err, "talvena history add: " + c.problem + ". Try 'talvena history add --help'.\n");
    EXPECT_FALSE(fs::exists(db_)) << c.problem;
  }
  const Outcome leap = History({"add", file, "--date", "2024-02-29"});
  EXPECT_EQ(leap.status, 0) << leap.err;
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "frobnicate"}).status, 2);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history"}).status, 2);
}

TEST_F(HistoryAddTest, TheDatabaseIsNamedByOptionEnvironmentOrTheDataDirectory) {
  const std::string file = Write("PE4.MAL", kMale);
  const std::string after = (dir_.path() / "after.db").string();
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", "--db", after, file}).status, 0);
  EXPECT_TRUE(fs::exists(after));

  const std::string named = (dir_.path() / "env.db").string();
  setenv("TALVENA_HISTORY", named.c_str(), 1);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", file}).status, 0);
  EXPECT_TRUE(fs::exists(named));
  unsetenv("TALVENA_HISTORY");

  const fs::path data = dir_.path() / "data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", file}).status, 0);
  EXPECT_TRUE(fs::exists(data / "talvena" / "history.db"));
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string kept = home ? home : "";
  setenv("HOME", dir_.path().c_str(), 1);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", file}).status, 0);
  EXPECT_TRUE(fs::exists(dir_.path() / ".local/share/talvena/history.db"));
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "list"}).status, 0);
  if (home) setenv("HOME", kept.c_str(), 1);
}

TEST_F(HistoryAddTest, ListShowsTheSessionsHeld) {
  Write("PE4.MAL", kMale);
  ASSERT_EQ(History({"add", (dir_.path() / "PE4.MAL").string(), "--date", "2026-06-01"}).status, 0);
  ASSERT_EQ(History({"add", (dir_.path() / "PE4.MAL").string(), "--date", "2026-03-01"}).status, 0);
  const Outcome run = History({"list"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-06-01\t2\n");
}

// The screens record only the students measured on the day: `add` of the whole roster then
// completes that day's session, and a roster whose students each have the measurements they were
// last recorded with is the same roster saved again.
class HistoryAddAfterScreensTest : public HistoryAddTest {
 protected:
  void Recorded(const std::string& className, const std::string& date,
                const std::vector<std::pair<std::string, float>>& students) {
    history::SaveRecord save{className, model::Sex::male, date, {}, {}, {}};
    for (const auto& [name, abdomen] : students) {
      model::StudentEntry e;
      e.name = name;
      e.abdomen = abdomen;
      e.neck = 15.25f;
      e.height = 70;
      save.marked.push_back({e, {}});
    }
    const history::RecordingResult result = history::RecordSave({db_, dir_.path() / "state"}, save);
    ASSERT_EQ(result.recorded, students.size());
  }
  void Dated(const std::string& file, const char* day) {
    std::tm when{};
    ASSERT_NE(strptime(day, "%Y-%m-%d", &when), nullptr);
    when.tm_hour = 12;
    when.tm_isdst = -1;
    fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&when))));
  }
  long long Held(const std::string& date) const {
    return history_testing::MeasurementsWhere(db_, [&](const history_testing::HeldRecord& h) { return h.date == date; });
  }
};

TEST_F(HistoryAddAfterScreensTest, AddCompletesASessionRecordedFromTheScreens) {
  Recorded("PE4", "2026-03-01", {{"SMITH JOHN", 32.5f}});
  const std::string file = Write("PE4.MAL", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15.25,70\r\n");
  const Outcome completed = History({"add", file, "--date", "2026-03-01"});
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_EQ(completed.out, file + ": PE4 male 2026-03-01: 1 added, 1 already held\n");
  EXPECT_EQ(Held("2026-03-01"), 2);
  EXPECT_EQ(History({"add", file, "--date", "2026-03-01"}).out, file + ": PE4 male 2026-03-01: already held, unchanged\n");

  // A student held with other measurements than the file's: refused, naming it, nothing added.
  Recorded("PE5", "2026-03-01", {{"SMITH JOHN", 33}});
  const std::string other = Write("PE5.MAL", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15.25,70\r\n");
  const Outcome refused = History({"add", other, "--date", "2026-03-01"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("\"SMITH JOHN\": abdomen 33 held, 32.5 in the file"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing was added"), std::string::npos) << refused.err;
  EXPECT_EQ(history_testing::MeasurementsWhere(db_, [](const history_testing::HeldRecord& h) { return h.className == "PE5"; }),
            1);
}

TEST_F(HistoryAddAfterScreensTest, TheSameMeasurementsTestIsPerStudent) {
  Recorded("PE4", "2026-03-01", {{"SMITH JOHN", 32.5f}, {"JONES BOB", 34}, {"DOE JOE", 30}});
  Recorded("PE4", "2026-03-02", {{"JONES BOB", 35}});
  // Each student as last recorded, though no one session holds them so: the roster saved again.
  const std::string file = Write("PE4.MAL",
                                 "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",35,15.25,70\r\n"
                                 "\"DOE JOE        \",30,15.25,70\r\n");
  Dated(file, "2026-03-05");
  const Outcome same = History({"add", file});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, file + ": the same measurements as the session of 2026-03-02, left as it is\n");
  EXPECT_EQ(N("SELECT count(*) FROM sessions"), 2);

  // A file dated on a day the screens recorded: the students not measured that day are passed
  // over, a new one is added.
  Recorded("PE4", "2026-03-07", {{"DOE JOE", 29}});
  Write("PE4.MAL",
        "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",35,15.25,70\r\n"
        "\"DOE JOE        \",29,15.25,70\r\n\"NEW ONE        \",31,15.25,70\r\n");
  Dated(file, "2026-03-07");
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-03-07: 1 added, 1 already held\n");
  EXPECT_EQ(Held("2026-03-07"), 2);

  // One student measured again: a session of its own, as before.
  Write("PE4.MAL",
        "\"SMITH JOHN     \",32,15.25,70\r\n\"JONES BOB      \",35,15.25,70\r\n"
        "\"DOE JOE        \",29,15.25,70\r\n\"NEW ONE        \",31,15.25,70\r\n");
  Dated(file, "2026-03-09");
  EXPECT_EQ(History({"add", file}).out, file + ": PE4 male 2026-03-09: 4 students added\n");
}

}  // namespace
}  // namespace cli
