// `talvena import ... --history` through the real binary (the history module is found beside
// it): the students recorded as a save in the screens records them, the dates refused as `add`
// refuses them, and what becomes of them when the database is busy or cannot be used.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "history/recording.h"
#include "history/sql.h"
#include "support/binary_run.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using testing_support::BinaryRun;
using testing_support::FileText;

// The local date `days` from now, YYYY-MM-DD, as the program reads today.
std::string LocalDate(int days = 0) {
  const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(days) * 24 * 60 * 60;
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

const std::string kBoys = "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\nLee Bob,30,14,66\n";
const std::string kGirls = "Name,Weight,Hips,Height,Forearm,Neck,Wrist\nRay Ann,120,36,64,9.5,12.5,6\n";

class ImportHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_);
    std::ofstream(boys_, std::ios::binary) << kBoys;
    std::ofstream(girls_, std::ios::binary) << kGirls;
  }

  // The binary with a HOME, state directory and screens' database of the test's own; `env`
  // entries come last and win. A run that has not ended within 20 s (one that waits on a FIFO)
  // is stopped: status -1.
  BinaryRun Run(std::vector<std::string> args, std::vector<std::string> env = {},
                const std::string& binary = TALVENA_BINARY) {
    env.insert(env.begin(), {"HOME=" + home_.string(), "XDG_STATE_HOME=" + (dir_.path() / "state").string(),
                             "XDG_DATA_HOME=", "TALVENA_HISTORY=" + db_});
    const pid_t pid = testing_support::StartBinary(binary, args, dir_.path(), env);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return testing_support::FinishedRun(-1, dir_.path());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return testing_support::FinishedRun(WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir_.path());
  }
  BinaryRun Import(const fs::path& sheet, const std::string& sex, const fs::path& out, std::vector<std::string> more,
                   std::vector<std::string> env = {}) {
    std::vector<std::string> args = {"import", sheet.string(), "--sex", sex, "--out", out.string()};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args, env);
  }
  BinaryRun History(std::vector<std::string> args) {
    args.insert(args.begin(), "history");
    return Run(args);
  }
  std::string List() {
    const BinaryRun list = History({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    return list.out;
  }
  fs::path PendingFile() const { return state_ / history::kPendingFileName; }
  std::vector<std::string> ExportLinesOf(const std::string& name) {
    const BinaryRun run = History({"export"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream in(run.out); std::getline(in, line);)
      if (line.find("\"" + name + "\"") != std::string::npos) lines.push_back(line);
    return lines;
  }

  testing_support::TempDir dir_;
  const fs::path home_ = dir_.path() / "home";
  const fs::path state_ = dir_.path() / "state" / "talvena";
  const std::string db_ = (dir_.path() / "history.db").string();
  const fs::path boys_ = dir_.path() / "boys.csv";
  const fs::path girls_ = dir_.path() / "girls.csv";
};

// Each sheet recorded in the class its file names, upper case, on today or --date: `history add`
// of the file written finds the session held with the very same students and measurements.
TEST_F(ImportHistoryTest, RecordsTheStudentsWrittenInTheClassTheFileNames) {
  const struct {
    fs::path sheet;
    std::string sex, file, dateOption, date, line;
  } cases[] = {
      {boys_, "male", "pe4.mal", "", LocalDate(), "\"PE4\"\tmale\t" + LocalDate() + "\t2\n"},
      {girls_, "female", "Pe10-b.FML", "2026-09-15", "2026-09-15", "\"PE10-B\"\tfemale\t2026-09-15\t1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(db_);
    const fs::path out = dir_.path() / "class" / c.file;
    fs::create_directories(out.parent_path());
    std::vector<std::string> more = {"--history"};
    if (!c.dateOption.empty()) more.insert(more.end(), {"--date", c.dateOption});
    const BinaryRun run = Import(c.sheet, c.sex, out, more);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string className = c.line.substr(1, c.line.find('"', 1) - 1);
    const std::string recorded = className + " " + c.sex + " " + c.date + ": " + (c.sex == "male" ? "2 students" : "1 student") +
                                 " recorded in the history\n";
    ASSERT_GE(run.out.size(), recorded.size());
    EXPECT_EQ(run.out.substr(run.out.size() - recorded.size()), recorded) << run.out;
    EXPECT_TRUE(fs::is_regular_file(out));
    EXPECT_EQ(List(), "class\tsex\tdate\tstudents\n" + c.line);
    const BinaryRun again = History({"add", out.string(), "--date", c.date});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, out.string() + ": " + className + " " + c.sex + " " + c.date + ": already held, unchanged\n");
  }
  EXPECT_EQ(ExportLinesOf("RAY ANN").size(), 6u);  // one line a measurement of a girl
  EXPECT_FALSE(fs::exists(PendingFile()));
}

// The same class imported again on the same date: that day's record is the students of the
// later sheet, as for a second save in the screens the same day; another date is a session more.
TEST_F(ImportHistoryTest, TheClassImportedAgainTheSameDayIsThatDaysRecord) {
  const fs::path out = dir_.path() / "PE4.MAL";
  ASSERT_EQ(Import(boys_, "male", out, {"--history", "--date", "2026-09-15"}).status, 0);
  ASSERT_EQ(Import(boys_, "male", out, {"--history", "--date", "2026-10-01", "--force"}).status, 0);
  std::ofstream(boys_, std::ios::binary) << "Name,Abdomen,Neck,Height\nSmith John,31,15.25,70\n";
  const BinaryRun again = Import(boys_, "male", out, {"--history", "--date", "2026-09-15", "--force"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(List(), "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-09-15\t1\n\"PE4\"\tmale\t2026-10-01\t2\n");
  const std::vector<std::string> smith = ExportLinesOf("SMITH JOHN");
  ASSERT_EQ(smith.size(), 6u);
  EXPECT_NE(smith[0].find(",2026-09-15,abdomen,31,"), std::string::npos) << smith[0];
  EXPECT_NE(smith[3].find(",2026-10-01,abdomen,32.5,"), std::string::npos) << smith[3];
  EXPECT_TRUE(ExportLinesOf("LEE BOB").size() == 3u);  // 2026-10-01 only
}

// A date `history add` refuses is refused with its words and status, and so is --date or --db
// without --history: nothing is written, neither the roster file nor the history.
TEST_F(ImportHistoryTest, ADateAddRefusesOrDateWithoutHistoryWritesNothing) {
  const fs::path out = dir_.path() / "PE4.MAL";
  const struct {
    std::vector<std::string> options;
    std::string problem;
    bool asAdd;  // the same words as `history add --date` gives
  } cases[] = {
      {{"--history", "--date", LocalDate(1)}, "--date " + LocalDate(1) + " is after today", true},
      {{"--history", "--date", "2099-01-01"}, "--date 2099-01-01 is after today", true},
      {{"--history", "--date", "2026-02-29"}, "--date must be a day as YYYY-MM-DD, not '2026-02-29'", true},
      {{"--history", "--date", "0000-01-01"}, "--date must be a day as YYYY-MM-DD, not '0000-01-01'", true},
      {{"--history", "--date", "2026-9-15"}, "--date must be a day as YYYY-MM-DD, not '2026-9-15'", true},
      {{"--date", "2026-09-15"}, "--date is for --history", false},
      {{"--db", db_}, "--db is for --history", false},
  };
  ASSERT_EQ(Import(boys_, "male", dir_.path() / "OTHER.MAL", {}).status, 0);  // a roster file for add
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const BinaryRun run = Import(boys_, "male", out, c.options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "talvena import: " + c.problem + ". Try 'talvena import --help'.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(db_));
    EXPECT_FALSE(fs::exists(PendingFile()));
    if (!c.asAdd) continue;
    const BinaryRun add = History({"add", (dir_.path() / "OTHER.MAL").string(), "--date", c.options.back()});
    EXPECT_EQ(add.status, run.status);
    EXPECT_EQ(add.err, "talvena history add: " + c.problem + ". Try 'talvena history add --help'.\n");
  }
}

// The database the screens record into held by another run: the file is written, the students
// kept with the screens' pending ones within the screens' second, and the next history command
// records them. Another database named by --db cannot keep them: not recorded, status 1.
TEST_F(ImportHistoryTest, ABusyDatabaseKeepsTheStudentsPendingUntilTheNextHistoryCommand) {
  ASSERT_EQ(Import(girls_, "female", dir_.path() / "PE10.FML", {"--history"}).status, 0);  // the database made
  const std::string other = (dir_.path() / "other.db").string();
  fs::copy_file(db_, other);
  const std::string today = LocalDate();
  {
    history::Connection writer(db_, {});
    writer.Exec("BEGIN IMMEDIATE");
    const auto start = std::chrono::steady_clock::now();
    const BinaryRun busy = Import(boys_, "male", dir_.path() / "PE4.MAL", {"--history"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(busy.status, 0) << busy.err;
    EXPECT_EQ(busy.err, "talvena import: PE4 male " + today +
                            ": 2 students kept pending: the history database is busy; the next recording or talvena "
                            "history command records them\n");
    EXPECT_EQ(busy.out.find("recorded in the history"), std::string::npos) << busy.out;
    EXPECT_TRUE(fs::is_regular_file(dir_.path() / "PE4.MAL"));
    EXPECT_TRUE(fs::is_regular_file(PendingFile()));
    writer.Exec("ROLLBACK");
  }
  {
    history::Connection writer(other, {});
    writer.Exec("BEGIN IMMEDIATE");
    const BinaryRun busy = Import(boys_, "male", dir_.path() / "PE5.MAL", {"--history", "--db", other});
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.err, "talvena import: PE5 male " + today + ": 2 students not recorded in " + other +
                            ": the history database is busy\ntalvena import: " + (dir_.path() / "PE5.MAL").string() +
                            " is written; import the sheet again with --force --history to record its students\n");
    EXPECT_TRUE(fs::is_regular_file(dir_.path() / "PE5.MAL"));
    writer.Exec("ROLLBACK");
  }
  // The other database took none of the screens' kept students, and they are kept still.
  const BinaryRun otherList = Run({"history", "--db", other, "list"});
  EXPECT_EQ(otherList.out, "class\tsex\tdate\tstudents\n\"PE10\"\tfemale\t" + today + "\t1\n");
  EXPECT_TRUE(fs::is_regular_file(PendingFile()));

  EXPECT_EQ(List(), "class\tsex\tdate\tstudents\n\"PE10\"\tfemale\t" + today + "\t1\n\"PE4\"\tmale\t" + today + "\t2\n");
  EXPECT_FALSE(fs::exists(PendingFile()));
  // The log names the class and a count, never a student.
  const std::string log = FileText(state_ / "talvena.log");
  EXPECT_NE(log.find("history: PE4 male: 2 students pending: the history database is busy"), std::string::npos) << log;
  EXPECT_EQ(log.find("SMITH"), std::string::npos) << log;
}

// A FIFO where the database is named is never opened (the run would wait on it): named by --db,
// the students are not recorded; as the screens' database, they are kept pending as a save's.
TEST_F(ImportHistoryTest, AFifoAsTheDatabaseIsRefusedUnopened) {
  const fs::path fifo = dir_.path() / "history.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string why = "the history is a FIFO, not a database file; it was not opened";
  const fs::path named = dir_.path() / "PE4.MAL";
  const BinaryRun run = Import(boys_, "male", named, {"--history", "--db", fifo.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena import: PE4 male " + LocalDate() + ": 2 students not recorded in " + fifo.string() + ": " +
                         why + "\ntalvena import: " + named.string() +
                         " is written; import the sheet again with --force --history to record its students\n");
  EXPECT_TRUE(fs::is_regular_file(named));
  EXPECT_FALSE(fs::exists(PendingFile()));

  const BinaryRun screens =
      Import(boys_, "male", dir_.path() / "PE5.MAL", {"--history"}, {"TALVENA_HISTORY=" + fifo.string()});
  EXPECT_EQ(screens.status, 0) << screens.err;
  EXPECT_EQ(screens.err, "talvena import: PE5 male " + LocalDate() + ": 2 students kept pending: " + why +
                             "; the next recording or talvena history command records them\n");
  EXPECT_EQ(history::PendingLines(state_).size(), 2u);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Without the history module beside the program, or with no database to name, --history writes
// nothing at all: the import can be run again as it was.
TEST_F(ImportHistoryTest, NoHistoryToBeHadWritesNothing) {
  const fs::path alone = dir_.path() / "alone" / "talvena";
  fs::create_directories(alone.parent_path());
  fs::copy_file(TALVENA_BINARY, alone);
  const fs::path out = dir_.path() / "PE4.MAL";
  std::vector<std::string> args = {"import", boys_.string(), "--sex", "male", "--out", out.string(), "--history"};
  const BinaryRun noModule = Run(args, {}, alone.string());
  EXPECT_EQ(noModule.status, 1);
  EXPECT_NE(noModule.err.find("talvena import: the history module talvena-history.so is not installed"), std::string::npos)
      << noModule.err;
  EXPECT_NE(noModule.err.find("; nothing written\n"), std::string::npos) << noModule.err;
  EXPECT_FALSE(fs::exists(out));

  const BinaryRun noPlace = Run(args, {"HOME=", "TALVENA_HISTORY="});
  EXPECT_EQ(noPlace.status, 1);
  EXPECT_EQ(noPlace.err,
            "talvena import: no history database: give --db PATH, or set TALVENA_HISTORY or HOME; nothing written\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(db_));
}

}  // namespace
}  // namespace cli
