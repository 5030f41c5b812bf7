// Nothing read back from a history is taken on trust: a session changed behind the program's back
// is named with its problem (never an abort, never numbers made up from it), every composition
// comes from the measurements held, and whatever a session holds comes out escaped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "history/roster_blob.h"
#include "history/sql.h"
#include "cli/history_run.h"
#include "support/history_db.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;

// The students of the sessions of CLASS, decoded, changed by `change` and written back behind
// the program's back.
void ChangeStudents(const std::string& db, const std::string& className,
                    const std::function<void(std::vector<model::RosterRecord>&)>& change) {
  history::Connection handle(db, {});
  history::Statement read(handle, "SELECT id, roster FROM sessions WHERE class = ?1 ORDER BY date");
  read.Bind(1, std::string_view(className));
  std::vector<std::pair<int64_t, std::string>> rosters;
  while (read.Step()) rosters.emplace_back(read.Int(0), read.Text(1));
  ASSERT_FALSE(rosters.empty()) << className;
  history::Statement write(handle, "UPDATE sessions SET roster = ?2 WHERE id = ?1");
  for (auto& [id, blob] : rosters) {
    std::vector<model::RosterRecord> records = history::DecodeRoster(blob);
    change(records);
    write.Bind(1, id).BindBytes(2, history::EncodeRoster(records)).Run();
  }
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every page of a directory, one after another.
std::string PagesText(const fs::path& dir) {
  std::string all;
  if (!fs::is_directory(dir)) return all;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) all += Contents(entry.path());
  return all;
}

class HistoryReadTest : public cli_testing::HistoryTest {
 protected:
  // Two classes: PE4 measured twice, PE5 once.
  void TwoClasses() {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
    Add("PE4.MAL", "2026-05-01", "\"SMITH JOHN     \",32,15.25,70\r\n\"JONES BOB      \",34.5,15,70\r\n");
    Add("PE5.MAL", "2026-03-01", "\"DOE JOE\",30,14,68\r\n");
  }
  // A damage for a table of cases: `change` done behind the program's back to the students of
  // PE4's session of 2026-05-01.
  std::function<void()> Students(std::function<void(std::vector<model::RosterRecord>&)> change) {
    return [this, change] {
      ChangeStudents(db_, "PE4", [&](std::vector<model::RosterRecord>& records) {
        if (records[0].entry.abdomen == 32) change(records);  // the session of 2026-05-01
      });
    };
  }
  std::string Pages() const { return (dir_.path() / "pages").string(); }
  std::vector<std::vector<std::string>> Readers() const {
    return {{"report"},         {"report", "--format", "csv"}, {"report", "--format", "html"}, {"students", "--out", Pages()},
            {"export"},         {"export", "--anonymise"},     {"list"}};
  }
};

// Each kind of damage in each command that reads sessions: the session named with its problem,
// exit 1; list shows the good sessions all the same, export writes nothing.
TEST_F(HistoryReadTest, ADamagedSessionIsNamedWithItsProblemByEveryReader) {
  const auto date = [this](const char* to) {
    return [this, to] { history_testing::Exec(db_, std::string("UPDATE sessions SET date = '") + to + "' WHERE class = 'PE4' AND date = '2026-05-01'"); };
  };
  const struct {
    const char* how;
    std::function<void()> damage;
    std::string session, what;
  } kDamage[] = {
      // 0x30 ^ 0x01: one bit of the month's first digit.
      {"a flipped bit in the month", date("2026-13-01"), "2026-13-01", "its date is not a day of the calendar written YYYY-MM-DD"},
      // 0x30 ^ 0x40: a letter where a digit was (the chart's day count once aborted on it).
      {"a letter in the month", date("2026-p5-01"), "2026-p5-01", "its date is not a day of the calendar written YYYY-MM-DD"},
      // 0x2d ^ 0x01: one bit of a dash.
      {"a flipped bit in a dash", date("2026,05-01"), "2026,05-01", "its date is not a day of the calendar written YYYY-MM-DD"},
      {"no such day", date("2026-02-29"), "2026-02-29", "its date is not a day of the calendar written YYYY-MM-DD"},
      {"a script", date("<script>alert(1)</script>"), "<script>alert(1)</script>",
       "its date is not a day of the calendar written YYYY-MM-DD"},
      {"two entries of one key", Students([](auto& r) { r[1].entry.name = "smith john"; }), "2026-05-01",
       "students 1 and 2 are both \"SMITH JOHN\""},
      {"an infinite measurement", Students([](auto& r) { r[1].entry.neck = std::numeric_limits<float>::infinity(); }),
       "2026-05-01", "student 2 \"JONES BOB\": the neck is not a finite number"},
      {"an infinite weight on a boy", Students([](auto& r) { r[0].entry.weight = -std::numeric_limits<float>::infinity(); }),
       "2026-05-01", "student 1 \"SMITH JOHN\": the weight is not a finite number"},
      {"an end-of-file byte in a name", Students([](auto& r) { r[1].entry.name = "JONES\x1a" "BOB"; }), "2026-05-01",
       "student 2 \"JONES\u2192BOB\": the name holds a byte no roster file can (26)"},
  };
  for (const auto& d : kDamage) {
    TwoClasses();
    d.damage();
    for (const std::vector<std::string>& command : Readers()) {
      fs::remove_all(Pages());
      const Outcome run = History(command);
      const std::string label = std::string(d.how) + ": " + command[0] + (command.size() > 1 ? " " + command[1] : "");
      const std::string named =
          "talvena history " + command[0] + ": " + db_ + ": session PE4 male " + d.session + " is damaged: " + d.what + "\n";
      EXPECT_EQ(run.status, 1) << label;
      if (command[0] == "list") {
        EXPECT_EQ(run.err, named) << label;
        EXPECT_EQ(run.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n\"PE5\"\tmale\t2026-03-01\t1\n") << label;
      } else if (command[0] == "export") {
        EXPECT_EQ(run.err, named + "talvena history export: nothing was written\n") << label;
        EXPECT_EQ(run.out, "") << label;
      } else {
        EXPECT_EQ(run.err, named) << label;
        EXPECT_EQ(run.out.find("PE4"), std::string::npos) << label;
      }
      // Nothing of a script in a date reaches a page.
      EXPECT_EQ(run.out.find("<script"), std::string::npos) << label;
      EXPECT_EQ(PagesText(Pages()).find("<script"), std::string::npos) << label;
    }
    fs::remove(db_);
  }
}

// A composition held that its measurements do not give is not shown, and no change comes from it.
TEST_F(HistoryReadTest, TheCompositionHeldIsComputedAgainFromTheMeasurements) {
  TwoClasses();
  // SMITH JOHN's first session gives 14.74 and his second 13.76.
  ChangeStudents(db_, "PE4", [](std::vector<model::RosterRecord>& records) {
    if (records[0].entry.abdomen == 32.5f) records[0].composition = 55.5f;
  });
  const Outcome csv = History({"report", "--format", "csv", "--class", "PE4", "--student", "SMITH JOHN"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "class,sex,student,date,abdomen,neck,height,composition,change,change_since_first,in_range\n"
            "\"PE4\",male,\"SMITH JOHN\",2026-03-01,32.5,15.25,70,14.74,,,yes\n"
            "\"PE4\",male,\"SMITH JOHN\",2026-05-01,32,15.25,70,13.76,-0.98,-0.98,yes\n");
  const Outcome exported = History({"export"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find(",\"SMITH JOHN\",\"PE4\",male,2026-03-01,abdomen,32.5,in,14.74,table,yes\n"), std::string::npos);
  for (const std::vector<std::string>& command : Readers()) {
    fs::remove_all(Pages());
    const Outcome run = History(command);
    EXPECT_EQ(run.status, 0) << command[0] << ": " << run.err;
    EXPECT_EQ((run.out + PagesText(Pages())).find("55.5"), std::string::npos) << command[0];
  }
}

// An entry the program cannot stand behind though its composition lies between 0 and 100 (an
// empty neck gives 35.77, a height of 70.1 between the table's keys 92.07) is out of range: its
// composition printed, marked, and no change to or from it.
TEST_F(HistoryReadTest, AnEntryOutOfRangeByItsMeasurementsIsMarkedAndHasNoChange) {
  Add("PE4.MAL", "2026-03-01", "\"EMPTY NECK\",32.5,15.25,70\r\n\"TALL\",30,14,70\r\n");
  Add("PE4.MAL", "2026-04-01", "\"EMPTY NECK\",32.5,0,70\r\n\"TALL\",30,14,70.1\r\n");
  Add("PE4.MAL", "2026-05-01", "\"EMPTY NECK\",32,15.25,70\r\n\"TALL\",30,14,70\r\n");
  const Outcome csv = History({"report", "--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "class,sex,student,date,abdomen,neck,height,composition,change,change_since_first,in_range\n"
            "\"PE4\",male,\"EMPTY NECK\",2026-03-01,32.5,15.25,70,14.74,,,yes\n"
            "\"PE4\",male,\"EMPTY NECK\",2026-04-01,32.5,0,70,35.77,,,no\n"
            "\"PE4\",male,\"EMPTY NECK\",2026-05-01,32,15.25,70,13.76,,-0.98,yes\n"
            "\"PE4\",male,\"TALL\",2026-03-01,30,14,70,12.24,,,yes\n"
            "\"PE4\",male,\"TALL\",2026-04-01,30,14,70.1,92.07,,,no\n"
            "\"PE4\",male,\"TALL\",2026-05-01,30,14,70,12.24,,0.00,yes\n");
  const Outcome text = History({"report"});
  EXPECT_NE(text.out.find("    2026-04-01     32.5        0       70        35.77                        out of range\n"), std::string::npos) << text.out;
  const Outcome exported = History({"export"});
  EXPECT_NE(exported.out.find(",\"TALL\",\"PE4\",male,2026-04-01,height,70.1,in,92.07,table,no\n"), std::string::npos);
  EXPECT_NE(exported.out.find(",\"EMPTY NECK\",\"PE4\",male,2026-04-01,neck,0,in,35.77,table,no\n"), std::string::npos);
  const Outcome html = History({"report", "--format", "html"});
  EXPECT_NE(html.out.find("<td class=\"num\">35.77</td><td class=\"num\"></td><td class=\"num\"></td>"
                          "<td class=\"note\">OUT OF RANGE</td>"),
            std::string::npos);
  ASSERT_EQ(History({"students", "--out", Pages()}).status, 0);
  const std::string page = PagesText(Pages());
  EXPECT_NE(page.find("<td class=\"num\">92.07</td><td class=\"num\"></td><td class=\"num\"></td>"
                      "<td class=\"note\">OUT OF RANGE</td>"),
            std::string::npos);
  // The chart draws no point for it.
  EXPECT_EQ(page.find("data-value=\"92.07\""), std::string::npos);
  EXPECT_NE(page.find("data-value=\"12.24\""), std::string::npos);
}

// What a roster file can give in a name (a double quote, a CR, an LF) is held and comes out
// quoted and escaped: no line of a report or the export is broken by it.
TEST_F(HistoryReadTest, NamesWithQuotesAndLineEndsComeOutEscaped) {
  Add("PE4.MAL", "2026-03-01", "O\"NEIL BOB,36,13,62.5\r\n\"TWO\r\nLINES\",30,14,70\r\n\"LF\nONLY\",31,14,70\r\n");
  const Outcome csv = History({"report", "--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(cli_testing::Lines(csv.out), 4) << csv.out;
  EXPECT_NE(csv.out.find("\"PE4\",male,\"O\"\"NEIL BOB\","), std::string::npos);
  const Outcome exported = History({"export"});
  EXPECT_EQ(cli_testing::Lines(exported.out), 1 + 3 * 3) << exported.out;
  const Outcome text = History({"report"});
  EXPECT_EQ(text.out.find('\r'), std::string::npos);
  const Outcome html = History({"report", "--format", "html"});
  EXPECT_NE(html.out.find("<td class=\"name\">O&quot;NEIL BOB</td>"), std::string::npos);
  EXPECT_EQ(html.out.find("TWO\r"), std::string::npos);
  EXPECT_EQ(html.out.find("LF\nONLY"), std::string::npos);
}

// A class may be any text given to --class: in the list, the reports and the export it is
// quoted and never a formula.
TEST_F(HistoryReadTest, AClassIsQuotedAndNeverAFormula) {
  const std::string file = (dir_.path() / "PE4.MAL").string();
  std::ofstream(file, std::ios::binary) << "\"DOE JOE\",30,14,68\r\n";
  const struct {
    const char* given;
    const char* written;
  } kClasses[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"HTTP://X\"\")\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM", "\"'@SUM\""},
      {"A\tB", "\"A\u25CBB\""},
  };
  for (const auto& c : kClasses) {
    ASSERT_EQ(History({"add", file, "--class", c.given, "--date", "2026-03-01"}).status, 0) << c.given;
    const Outcome list = History({"list"});
    EXPECT_EQ(list.out, std::string("class\tsex\tdate\tstudents\n") + c.written + "\tmale\t2026-03-01\t1\n") << c.given;
    const Outcome exported = History({"export"});
    EXPECT_NE(exported.out.find(std::string(",\"DOE JOE\",") + c.written + ",male,"), std::string::npos) << exported.out;
    const Outcome csv = History({"report", "--format", "csv"});
    EXPECT_NE(csv.out.find(std::string("\n") + c.written + ",male,"), std::string::npos) << csv.out;
    fs::remove(db_);
  }
}

// The export of a sound history is byte for byte what the program wrote before it checked what
// it reads: the fixture's files, added as then, against the export made then.
TEST_F(HistoryReadTest, TheExportOfASoundHistoryIsUnchanged) {
  const fs::path fixture = fs::path(TALVENA_SOURCE_DIR) / "tests/cli/export_before";
  const struct {
    const char *file, *className, *date;
  } kAdded[] = {{"PE4-A.MAL", "PE4", "2026-01-15"}, {"PE4-B.MAL", "PE4", "2026-03-01"}, {"PE4-C.MAL", "PE4", "2026-05-20"},
                {"PE5-A.FML", "pe 5", "2026-01-16"}, {"PE5-B.FML", "pe 5", "2026-03-02"}};
  for (const auto& a : kAdded) {
    const Outcome run = History({"add", (fixture / a.file).string(), "--class", a.className, "--date", a.date});
    ASSERT_EQ(run.status, 0) << a.file << ": " << run.err;
  }
  history_testing::Exec(db_, "UPDATE meta SET value = x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f' "
                             "WHERE key = 'pseudonym key'");
  const struct {
    std::vector<std::string> command;
    const char* golden;
  } kOutputs[] = {
      {{"export"}, "named.csv"},
      {{"export", "--anonymise", "--school", "=North School"}, "anonymised.csv"},
      {{"report", "--format", "csv"}, "progress.csv"},
  };
  for (const auto& o : kOutputs) {
    const Outcome run = History(o.command);
    EXPECT_EQ(run.status, 0) << o.golden << ": " << run.err;
    EXPECT_EQ(run.out, Contents(fixture / o.golden)) << o.golden;
  }
}

// Without a temporary directory the export and add keep what they hold in memory, and give the
// same.
TEST_F(HistoryReadTest, WithoutATemporaryDirectoryTheSameIsWritten) {
  TwoClasses();
  const Outcome exported = History({"export", "--anonymise"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string other = (dir_.path() / "other.db").string();
  const char* kept = std::getenv("TMPDIR");
  const std::string was = kept ? kept : "";
  setenv("TMPDIR", (dir_.path() / "none").c_str(), 1);
  const Outcome added = History({"add", (dir_.path() / "PE4.MAL").string(), (dir_.path() / "PE5.MAL").string(), "--date",
                                 "2026-05-01"},
                                other);
  const Outcome again = History({"export"});
  if (kept) setenv("TMPDIR", was.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, (dir_.path() / "PE4.MAL").string() + ": PE4 male 2026-05-01: 2 students added\n" +
                           (dir_.path() / "PE5.MAL").string() + ": PE5 male 2026-05-01: 1 student added\n");
  EXPECT_EQ(history_testing::Count(other, "SELECT count(*) FROM sessions"), 2);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, History({"export"}).out);
}

// Many rosters go through add's temporary file a window at a time: blobs that cross from one
// window to the next, and one nearly a window long (the largest roster file, of long names),
// come back whole, as the same files added one call each give.
TEST_F(HistoryReadTest, RostersPastAWindowOfTheTemporaryFileComeBackWhole) {
  const auto roster = [&](const std::string& name, int shift, size_t nameBytes) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
      const int k = i + shift;
      std::string student = "STUDENT " + std::to_string(i) + " ";
      student.resize(nameBytes, 'X');
      bytes += "\"" + student + "\"," + std::to_string(28 + k % 40) + "," + std::to_string(13 + k % 12) + "," +
               std::to_string(60 + k % 24) + "\r\n";
    }
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // About 5 kB of blob each, and one of about 240 kB.
  std::vector<std::string> files;
  for (int c = 0; c < 150; ++c) files.push_back(roster("C" + std::to_string(c) + ".MAL", c, 12));
  files.insert(files.begin() + 70, roster("LONG.MAL", 7, 2400));
  std::vector<std::string> all{"add"};
  all.insert(all.end(), files.begin(), files.end());
  all.insert(all.end(), {"--date", "2026-05-01"});
  const Outcome together = History(all);
  ASSERT_EQ(together.status, 0) << together.err;
  const std::string apart = (dir_.path() / "apart.db").string();
  for (const std::string& file : files) {
    const Outcome one = History({"add", file, "--date", "2026-05-01"}, apart);
    ASSERT_EQ(one.status, 0) << one.err;
  }
  const Outcome exported = History({"export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, History({"export"}, apart).out);
  EXPECT_EQ(cli_testing::Lines(exported.out), 1 + 3 * 100 * 151);
  EXPECT_NE(exported.out.find(",\"STUDENT 99 XXX"), std::string::npos);
  EXPECT_NE(exported.out.find(",\"C149\",male,2026-05-01,height,"), std::string::npos);
}

// add compares a file with the session held under its date through the same checks as every
// reader: a held session that is damaged, though its students can still be decoded, is named
// with its problem and nothing of the call is added (not a list of made-up differences); with
// --replace the file's roster takes its place.
TEST_F(HistoryReadTest, AddNamesADamagedHeldSessionAndReplaceMendsIt) {
  const struct {
    const char* how;
    std::function<void()> damage;
    std::string what;
  } kDamage[] = {
      {"two entries of one key", Students([](auto& r) { r[1].entry.name = "smith john"; }),
       "students 1 and 2 are both \"SMITH JOHN\""},
      {"an infinite measurement", Students([](auto& r) { r[1].entry.neck = std::numeric_limits<float>::infinity(); }),
       "student 2 \"JONES BOB\": the neck is not a finite number"},
      {"an end-of-file byte in a name", Students([](auto& r) { r[1].entry.name = "JONES\x1a" "BOB"; }),
       "student 2 \"JONES\u2192BOB\": the name holds a byte no roster file can (26)"},
  };
  const std::string file = (dir_.path() / "PE4.MAL").string();
  const std::string other = (dir_.path() / "PE6.MAL").string();
  for (const auto& d : kDamage) {
    TwoClasses();  // PE4.MAL now holds the roster of 2026-05-01
    d.damage();
    std::ofstream(other, std::ios::binary) << "\"NEW KID\",30,14,68\r\n";
    const Outcome again = History({"add", other, file, "--date", "2026-05-01"});
    EXPECT_EQ(again.status, 1) << d.how;
    EXPECT_EQ(again.out, "") << d.how;
    EXPECT_EQ(again.err, "talvena history add: " + db_ + ": session PE4 male 2026-05-01 is damaged: " + d.what + "\n")
        << d.how;
    EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM sessions"), 3) << d.how;
    const Outcome replaced = History({"add", file, "--date", "2026-05-01", "--replace"});
    EXPECT_EQ(replaced.status, 0) << d.how << ": " << replaced.err;
    EXPECT_EQ(replaced.out, file + ": PE4 male 2026-05-01: 2 students replaced\n") << d.how;
    const Outcome read = History({"report", "--format", "csv", "--class", "PE4"});
    EXPECT_EQ(read.status, 0) << d.how << ": " << read.err;
    EXPECT_NE(read.out.find("\"PE4\",male,\"JONES BOB\",2026-05-01,34.5,15,70,"), std::string::npos) << d.how << read.out;
    fs::remove(db_);
  }
}

// Several damaged sessions among good ones: list shows every good one and names each damaged
// one; export names each and writes nothing.
TEST_F(HistoryReadTest, EveryDamagedSessionIsNamedAndEveryGoodOneListed) {
  TwoClasses();
  history_testing::Exec(db_, "UPDATE sessions SET date = '2026-02-30' WHERE class = 'PE4' AND date = '2026-03-01'");
  history_testing::Exec(db_, "UPDATE sessions SET roster = x'01' WHERE class = 'PE5'");
  const std::string head = ": " + db_ + ": session ";
  const std::string bad = "PE4 male 2026-02-30 is damaged: its date is not a day of the calendar written YYYY-MM-DD\n";
  const std::string cut = "PE5 male 2026-03-01 is damaged: its students cannot be read\n";
  const Outcome list = History({"list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-05-01\t2\n");
  EXPECT_EQ(list.err, "talvena history list" + head + bad + "talvena history list" + head + cut);
  for (const char* how : {"", "--anonymise"}) {
    std::vector<std::string> command{"export"};
    if (*how) command.push_back(how);
    const Outcome exported = History(command);
    EXPECT_EQ(exported.status, 1) << how;
    EXPECT_EQ(exported.out, "") << how;
    EXPECT_EQ(exported.err, "talvena history export" + head + bad + "talvena history export" + head + cut +
                                "talvena history export: nothing was written\n")
        << how;
  }
}

// The family pages go on past a damaged session: each student it may hold (those named in it,
// or every student of its class and sex when its names cannot be read; of both sexes when its
// sex cannot) gets no page and is not listed, even with a page of an earlier call in the folder;
// every other student's page is written and listed, the session is named, exit 1.
TEST_F(HistoryReadTest, FamilyPagesGoOnPastADamagedSession) {
  const auto session = [this](const std::string& set) {
    return [this, set] {
      // The schema's own checks off, as a hand edit could have them.
      history_testing::Exec(db_, "PRAGMA ignore_check_constraints = ON; UPDATE sessions SET " + set +
                                     " WHERE class = 'PE4' AND sex = 0 AND date = '2026-05-01'");
    };
  };
  const std::string smith = "PE4-male-0001-SMITH_JOHN.html", jones = "PE4-male-0002-JONES_BOB.html",
                    jane = "PE4-female-0001-DOE_JANE.html", doe = "PE5-male-0001-DOE_JOE.html";
  const struct {
    const char* how;
    std::function<void()> damage;
    std::string session, what;
    std::set<std::string> pages;  // written and listed, the others neither
  } kDamage[] = {
      {"a date that is no day", session("date = '2026-02-30'"), "PE4 male 2026-02-30",
       "its date is not a day of the calendar written YYYY-MM-DD", {jones, jane, doe}},
      {"an infinite measurement",
       [this] {
         ChangeStudents(db_, "PE4", [](std::vector<model::RosterRecord>& r) {
           if (r.size() == 1 && r[0].entry.name.starts_with("SMITH")) r[0].entry.neck = std::numeric_limits<float>::infinity();
         });
       },
       "PE4 male 2026-05-01", "student 1 \"SMITH JOHN\": the neck is not a finite number", {jones, jane, doe}},
      {"a sex of neither", session("sex = 7"), "PE4 of sex 7 2026-05-01", "its sex is neither male nor female",
       {jones, jane, doe}},
      {"students that cannot be read", session("roster = x'01'"), "PE4 male 2026-05-01", "its students cannot be read",
       {jane, doe}},
      {"an end-of-file byte in a name",
       [this] {
         ChangeStudents(db_, "PE4", [](std::vector<model::RosterRecord>& r) {
           if (r.size() == 1 && r[0].entry.name.starts_with("SMITH")) r[0].entry.name = "SMITH\x1aJOHN";
         });
       },
       "PE4 male 2026-05-01", "student 1 \"SMITH\u2192JOHN\": the name holds a byte no roster file can (26)", {jane, doe}},
  };
  const fs::path out = Pages();
  for (const auto& d : kDamage) {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN\",32.5,15.25,70\r\n\"JONES BOB\",34,15,70\r\n");
    Add("PE4.MAL", "2026-05-01", "\"SMITH JOHN\",32,15.25,70\r\n");
    Add("PE4.FML", "2026-05-01", "\"DOE JANE\",120,36,64,9,12.5,5.75\r\n");
    Add("PE5.MAL", "2026-03-01", "\"DOE JOE\",30,14,68\r\n");
    fs::remove_all(out);
    // Every page written once while all was well: SMITH JOHN's page has both sessions.
    ASSERT_EQ(History({"students", "--out", out.string()}).status, 0) << d.how;
    const std::string before = Contents(out / smith);
    ASSERT_NE(before.find("2026-05-01"), std::string::npos) << d.how;
    // Each page's time set back, to tell a page written again from one left as it was.
    std::map<std::string, fs::file_time_type> old;
    for (const std::string& page : {smith, jones, jane, doe}) {
      old[page] = fs::last_write_time(out / page) - std::chrono::hours(24 * 400);
      fs::last_write_time(out / page, old[page]);
    }
    d.damage();
    const Outcome run = History({"students", "--out", out.string()});
    EXPECT_EQ(run.status, 1) << d.how;
    EXPECT_EQ(run.err, "talvena history students: " + db_ + ": session " + d.session + " is damaged: " + d.what + "\n")
        << d.how;
    EXPECT_EQ(run.out, std::to_string(d.pages.size()) + " pages and index.html written to " + out.string() + "\n")
        << d.how;
    const std::string index = Contents(out / "index.html");
    std::set<std::string> listed;
    const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(index.begin(), index.end(), href); it != std::sregex_iterator(); ++it)
      listed.insert((*it)[1]);
    EXPECT_EQ(listed, d.pages) << d.how;
    for (const std::string& page : {smith, jones, jane, doe}) {
      // Written again now, or left as the earlier call wrote it.
      const bool rewritten = fs::last_write_time(out / page) != old[page];
      EXPECT_EQ(rewritten, d.pages.count(page) == 1) << d.how << ": " << page;
    }
    EXPECT_EQ(Contents(out / smith), before) << d.how;
    fs::remove(db_);
  }
}

}  // namespace
}  // namespace cli
