// `talvena history remove` and `rename`: what each form takes out or renames, the one line it
// prints, a dry run that changes nothing, and refusals that change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "history/roster_blob.h"
#include "history/student_numbers.h"
#include "cli/history_run.h"
#include "support/history_db.h"

namespace cli {
namespace {

using cli_testing::Outcome;
using history_testing::StudentNumbers;
using Numbers = std::map<std::string, int64_t>;

constexpr const char* kListHead = "class\tsex\tdate\tstudents\n";

struct Case {
  std::vector<std::string> args;
  std::string line;  // as done; a dry run says "would ..." and ends " (dry run: nothing was changed)"
  std::string dry;
  std::string list;  // `list` afterwards
  Numbers numbers;   // every student's number afterwards
  std::vector<std::string> inReport = {};  // text `report --format csv` holds afterwards
  std::string notInReport = {};
};

// A command refused with status 1: ARGS after its verb, and the problem it names.
struct Refusal {
  std::vector<std::string> args;
  std::string problem;
};

const Numbers kNumbers = {{"PE4 male SMITH JOHN", 1}, {"PE4 male JONES BOB", 2}, {"PE4 female DOE JANE", 1},
                          {"PE5 male DOE JOE", 1}};

// PE4 boys on two dates (SMITH JOHN in both), PE4 girls on the first, PE5 boys on the first.
class HistoryEditTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
    Add("PE4.MAL", "2026-04-01", "\"smith john\",32,15.25,70\r\n");
    Add("PE4.FML", "2026-03-01", "\"DOE JANE\",120,36,64,9,12.5,5.75\r\n");
    Add("PE5.MAL", "2026-03-01", "\"DOE JOE\",30,14,68\r\n");
  }
  std::string List() { return History({"list"}).out; }

  // Runs each case as a dry run first (nothing changes), then for good, each on the fixture afresh.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      std::filesystem::remove(db_);
      SetUp();
      const Numbers before = StudentNumbers(db_);
      std::vector<std::string> dry = c.args;
      dry.push_back("--dry-run");
      const Outcome tried = History(dry);
      EXPECT_EQ(tried.status, 0) << c.line << tried.err;
      EXPECT_EQ(tried.out, c.dry + " (dry run: nothing was changed)\n");
      EXPECT_EQ(List(), kAll) << c.line;
      EXPECT_EQ(StudentNumbers(db_), before) << c.line;
      const Outcome done = History(c.args);
      EXPECT_EQ(done.status, 0) << c.line << done.err;
      EXPECT_EQ(done.out, c.line + "\n");
      EXPECT_EQ(done.err, "");
      EXPECT_EQ(List(), std::string(kListHead) + c.list) << c.line;
      EXPECT_EQ(StudentNumbers(db_), c.numbers) << c.line;
      const std::string report = History({"report", "--format", "csv"}).out;
      for (const std::string& text : c.inReport) EXPECT_NE(report.find(text), std::string::npos) << c.line << ": " << text;
      if (!c.notInReport.empty()) {
        EXPECT_EQ(report.find(c.notInReport), std::string::npos) << c.line << report;
      }
    }
  }

  // Each refusal of `verb` (remove or rename), done and as a dry run: one line on standard error
  // and nothing changed.
  void ExpectRefused(const std::string& verb, const std::string& nothing, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      for (const bool dry : {false, true}) {
        std::vector<std::string> args = {verb};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (dry) args.push_back("--dry-run");
        const Outcome run = History(args);
        EXPECT_EQ(run.status, 1) << c.problem;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "talvena history " + verb + ": " + c.problem + "; " + nothing + "\n");
      }
    }
    EXPECT_EQ(List(), kAll);
    EXPECT_EQ(StudentNumbers(db_), kNumbers);
  }

  const std::string kAll = std::string(kListHead) +
                           "\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n"
                           "\"PE5\"\tmale\t2026-03-01\t1\n";
};

Numbers Without(Numbers n, const std::vector<std::string>& gone) {
  for (const std::string& who : gone) n.erase(who);
  return n;
}

TEST_F(HistoryEditTest, RemoveTakesOutASessionAClassOrAStudent) {
  ASSERT_EQ(List(), kAll);
  ASSERT_EQ(StudentNumbers(db_), kNumbers);
  const std::vector<Case> cases = {
      {{"remove", "--class", "pe4", "--date", "2026-03-01", "--sex", "male"},
       "removed the session PE4 male 2026-03-01 (2 students)",
       "would remove the session PE4 male 2026-03-01 (2 students)",
       "\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       Without(kNumbers, {"PE4 male JONES BOB"})},
      // Both sexes of that day.
      {{"remove", "--class", "PE4", "--date", "2026-03-01"},
       "removed 2 sessions of PE4 on 2026-03-01",
       "would remove 2 sessions of PE4 on 2026-03-01",
       "\"PE4\"\tmale\t2026-04-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       Without(kNumbers, {"PE4 male JONES BOB", "PE4 female DOE JANE"})},
      {{"remove", "--class", "PE4"},
       "removed 3 sessions of PE4",
       "would remove 3 sessions of PE4",
       "\"PE5\"\tmale\t2026-03-01\t1\n",
       Without(kNumbers, {"PE4 male SMITH JOHN", "PE4 male JONES BOB", "PE4 female DOE JANE"})},
      {{"remove", "--class", "PE4", "--sex", "female"},
       "removed the session PE4 female 2026-03-01 (1 student)",
       "would remove the session PE4 female 2026-03-01 (1 student)",
       "\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       Without(kNumbers, {"PE4 female DOE JANE"})},
      // Everywhere in the class: the session that held only him goes.
      {{"remove", "--class", "PE4", "--student", "Smith John"},
       "removed \"Smith John\" from 2 sessions of PE4; 1 session left with no student went too",
       "would remove \"Smith John\" from 2 sessions of PE4; 1 session left with no student would go too",
       "\"PE4\"\tmale\t2026-03-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       Without(kNumbers, {"PE4 male SMITH JOHN"})},
      // One session only: he is still held on the other, with his number.
      {{"remove", "--class", "PE4", "--student", "SMITH JOHN", "--date", "2026-03-01"},
       "removed \"SMITH JOHN\" from 1 session of PE4 on 2026-03-01",
       "would remove \"SMITH JOHN\" from 1 session of PE4 on 2026-03-01",
       "\"PE4\"\tmale\t2026-03-01\t1\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       kNumbers},
  };
  RunCases(cases);
}

TEST_F(HistoryEditTest, RemoveRefusesWhenNothingMatchesAndChangesNothing) {
  const std::vector<Refusal> cases = {
      {{"--class", "PE9"}, "no session of PE9"},
      {{"--class", "PE4", "--date", "2026-05-01"}, "no session of PE4 on 2026-05-01"},
      {{"--class", "PE5", "--sex", "female"}, "no session of PE5 female"},
      {{"--class", "PE4", "--student", "NOBODY"}, "no session of PE4 holds \"NOBODY\""},
      {{"--class", "PE5", "--student", "smith john"}, "no session of PE5 holds \"smith john\""},
      {{"--class", "PE4", "--student", "JONES BOB", "--date", "2026-04-01"},
       "no session of PE4 on 2026-04-01 holds \"JONES BOB\""},
  };
  ExpectRefused("remove", "nothing was removed", cases);
}

TEST_F(HistoryEditTest, UsageErrorsOfRemoveAndRename) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"remove"}, "--class NAME is needed"},
      {{"remove", "--class", "PE4", "--sex", "boys"}, "--sex must be male or female, not 'boys'"},
      {{"remove", "--class", "PE4", "--date", "2026-02-30"}, "--date must be a day as YYYY-MM-DD, not '2026-02-30'"},
      {{"rename", "--to", "PE5"}, "--class NAME is needed"},
      {{"rename", "--class", "PE4"}, "--to NEW is needed"},
      {{"rename", "--class", "PE4", "--to="}, "--to needs a class name"},
      {{"rename", "--class", "PE4", "--student", "JONES BOB", "--to", "JONES \"B\""},
       "--to: a name cannot hold a double quote"},
      {{"rename", "--class", "PE4", "--student", "JONES BOB", "--to", "   "}, "--to: a name cannot be blank"},
      {{"rename", "--class", "PE4", "--student", "JONES BOB", "--to", "JONES\nBOB"},
       "--to: a name cannot hold a line end or the end-of-file character"},
      {{"rename", "--class", "PE4", "--student", "JONES BOB", "--to", "JONES \xe2\x82\xac"},
       "--to: a name cannot hold a character that no roster can"},
  };
  for (const auto& c : cases) {
    const Outcome run = History(c.args);
    EXPECT_EQ(run.status, 2) << c.problem;
    EXPECT_EQ(run.err, "talvena history " + c.args[0] + ": " + c.problem + ". Try 'talvena history " + c.args[0] +
                           " --help'.\n");
  }
  EXPECT_EQ(List(), kAll);
}

TEST_F(HistoryEditTest, RenameGivesAClassOrAStudentItsNameAndTheNumbersGoWithThem) {
  const std::vector<Case> cases = {
      {{"rename", "--class", "pe4", "--to", "pe6"},
       "renamed the class PE4 to PE6 (3 sessions)",
       "would rename the class PE4 to PE6 (3 sessions)",
       "\"PE5\"\tmale\t2026-03-01\t1\n\"PE6\"\tmale\t2026-03-01\t2\n\"PE6\"\tmale\t2026-04-01\t1\n\"PE6\"\tfemale\t2026-03-01\t1\n",
       {{"PE6 male SMITH JOHN", 1}, {"PE6 male JONES BOB", 2}, {"PE6 female DOE JANE", 1}, {"PE5 male DOE JOE", 1}}},
      // PE5 holds no girls: theirs may move there.
      {{"rename", "--class", "PE4", "--sex", "female", "--to", "PE5"},
       "renamed the class PE4 female to PE5 (1 session)",
       "would rename the class PE4 female to PE5 (1 session)",
       "\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n\"PE5\"\tfemale\t2026-03-01\t1\n",
       {{"PE4 male SMITH JOHN", 1}, {"PE4 male JONES BOB", 2}, {"PE5 female DOE JANE", 1}, {"PE5 male DOE JOE", 1}}},
      {{"rename", "--class", "PE4", "--student", "smith john", "--to", "SMITH JON"},
       "renamed \"smith john\" to \"SMITH JON\" in PE4 (2 sessions)",
       "would rename \"smith john\" to \"SMITH JON\" in PE4 (2 sessions)",
       "\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       {{"PE4 male SMITH JON", 1}, {"PE4 male JONES BOB", 2}, {"PE4 female DOE JANE", 1}, {"PE5 male DOE JOE", 1}},
       {"\"PE4\",male,\"SMITH JON\",2026-03-01,32.5,", "\"PE4\",male,\"SMITH JON\",2026-04-01,32,"},
       "JOHN"},
      // Only the spelling: the same name key, the same student.
      {{"rename", "--class", "PE4", "--sex", "male", "--student", "JONES BOB", "--to", "Jones Bob"},
       "renamed \"JONES BOB\" to \"Jones Bob\" in PE4 male (1 session)",
       "would rename \"JONES BOB\" to \"Jones Bob\" in PE4 male (1 session)",
       "\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n",
       kNumbers,
       {"\"PE4\",male,\"Jones Bob\",2026-03-01,34,"},
       "JONES BOB"},
  };
  RunCases(cases);
}

TEST_F(HistoryEditTest, RenameRefusesAMergeAndWhatMatchesNothing) {
  const std::vector<Refusal> cases = {
      {{"--class", "PE4", "--to", "PE5"}, "PE5 holds male sessions already: a class is renamed, not merged"},
      {{"--class", "PE5", "--to", "pe4", "--sex", "male"}, "PE4 holds male sessions already: a class is renamed, not merged"},
      {{"--class", "PE4", "--to", "pe4"}, "the class is PE4 already"},
      {{"--class", "PE9", "--to", "PE8"}, "no session of PE9"},
      {{"--class", "PE5", "--sex", "female", "--to", "PE8"}, "no session of PE5 female"},
      {{"--class", "PE4", "--student", "smith john", "--to", "jones bob   "},
       "\"jones bob\" is another student of PE4 male already: a student is renamed, not merged"},
      {{"--class", "PE4", "--student", "NOBODY", "--to", "SOMEBODY"}, "no session of PE4 holds \"NOBODY\""},
      {{"--class", "PE4", "--sex", "female", "--student", "SMITH JOHN", "--to", "X"},
       "no session of PE4 female holds \"SMITH JOHN\""},
  };
  ExpectRefused("rename", "nothing was renamed", cases);
}

// Numbers given in a class before a rename are not given again, under either name.
TEST_F(HistoryEditTest, NumbersAreNeverGivenAgainAfterARemoveOrARename) {
  ASSERT_EQ(History({"remove", "--class", "PE4", "--student", "JONES BOB"}).status, 0);
  Add("PE4.MAL", "2026-05-01", "\"NEW ONE\",30,14,68\r\n\"JONES BOB\",34,15,70\r\n");
  EXPECT_EQ(StudentNumbers(db_).at("PE4 male NEW ONE"), 3);
  EXPECT_EQ(StudentNumbers(db_).at("PE4 male JONES BOB"), 4);
  // A whole class removed and made again goes on from its last number.
  ASSERT_EQ(History({"remove", "--class", "PE5"}).status, 0);
  Add("PE5.MAL", "2026-05-01", "\"DOE JOE\",30,14,68\r\n");
  EXPECT_EQ(StudentNumbers(db_).at("PE5 male DOE JOE"), 2);

  ASSERT_EQ(History({"rename", "--class", "PE4", "--sex", "male", "--to", "PE7"}).status, 0);
  Add("PE7.MAL", "2026-06-01", "\"LATE COMER\",30,14,68\r\n");
  Add("PE4.MAL", "2026-06-01", "\"OTHER ONE\",30,14,68\r\n");
  const Numbers numbers = StudentNumbers(db_);
  EXPECT_EQ(numbers.at("PE7 male SMITH JOHN"), 1);
  EXPECT_EQ(numbers.at("PE7 male LATE COMER"), 5);
  EXPECT_EQ(numbers.at("PE4 male OTHER ONE"), 5);
  EXPECT_EQ(numbers.at("PE4 female DOE JANE"), 1);
}

// add refuses a date after today now; one taken before (2062 for 2026) is what remove is for.
TEST_F(HistoryEditTest, ASessionUnderADateAfterTodayCanBeRemoved) {
  history_testing::Exec(db_, "UPDATE sessions SET date = '2062-09-15' WHERE class = 'PE5'");
  const Outcome run = History({"remove", "--class", "PE5", "--date", "2062-09-15"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "removed the session PE5 male 2062-09-15 (1 student)\n");
  EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM sessions WHERE class = 'PE5'"), 0);
}

// A session whose blob cannot be read is removed whole; a student is not taken out of it, nor
// renamed in its class, while it is held.
TEST_F(HistoryEditTest, ADamagedSessionIsRemovedWholeAndBlocksOnlyWhatWouldReadIt) {
  history_testing::Exec(db_, "UPDATE sessions SET roster = substr(roster, 1, 20) WHERE class = 'PE4' AND sex = 0 AND "
                             "date = '2026-03-01'");
  const std::string blocked =
      "the session PE4 male 2026-03-01 cannot be read (it is damaged): remove it, or replace it with add "
      "--replace, first";
  const Outcome student = History({"remove", "--class", "PE4", "--student", "SMITH JOHN"});
  EXPECT_EQ(student.status, 1);
  EXPECT_EQ(student.err, "talvena history remove: " + blocked + "; nothing was removed\n");
  const Outcome renamed = History({"rename", "--class", "PE4", "--student", "SMITH JOHN", "--to", "SMITH JON"});
  EXPECT_EQ(renamed.status, 1);
  EXPECT_EQ(renamed.err, "talvena history rename: " + blocked + "; nothing was renamed\n");
  EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM sessions"), 4);

  const Outcome removed = History({"remove", "--class", "PE4", "--date", "2026-03-01", "--sex", "male"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed the session PE4 male 2026-03-01 (damaged)\n");
  EXPECT_EQ(List(), std::string(kListHead) +
                        "\"PE4\"\tmale\t2026-04-01\t1\n\"PE4\"\tfemale\t2026-03-01\t1\n\"PE5\"\tmale\t2026-03-01\t1\n");
  // With it gone, JONES BOB's number goes as well: no session holds him.
  EXPECT_EQ(StudentNumbers(db_), Without(kNumbers, {"PE4 male JONES BOB"}));
  EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM student_numbers WHERE class = 'PE4' AND sex = 0"), 1);
}

// A session from before σ and Σ were one name key may hold both spellings ("σ X" and "Σ X"): it
// is left as it is, list names it, and a rename of the one spelled as asked tells the two apart,
// the renamed one a student of its own with a number never given before.
TEST_F(HistoryEditTest, ASessionHoldingTwoSpellingsOfOneKeyIsNamedByListAndRenamedApart) {
  Add("PE6.MAL", "2026-03-01", "\"\xE4 X\",30,14,68\r\n\"BEA\",30,14,68\r\n");
  Add("PE6.MAL", "2026-04-01", "\"\xE4 X\",31,14,68\r\n");
  const auto named = [](const char* name) {
    model::RosterRecord r;
    r.entry.name = name;
    r.entry.abdomen = 30, r.entry.neck = 14, r.entry.height = 68;
    return r;
  };
  const std::string hex = history_testing::Hex(history::EncodeRoster({named("\xE5 X"), named("\xE4 X"), named("BEA")}));
  history_testing::Exec(db_, "UPDATE sessions SET roster = X'" + hex + "' WHERE class = 'PE6' AND date = '2026-03-01'");

  const Outcome listed = History({"list"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out, kAll + "\"PE6\"\tmale\t2026-04-01\t1\n");
  EXPECT_NE(listed.err.find("session PE6 male 2026-03-01 is damaged: students 1 and 2 are both \"\u03A3 X\""),
            std::string::npos)
      << listed.err;
  // Another student of the class is not renamed while the session cannot be read whole.
  const Outcome other = History({"rename", "--class", "PE6", "--student", "BEA", "--to", "BEATRICE"});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("the session PE6 male 2026-03-01 cannot be read (it is damaged)"), std::string::npos)
      << other.err;
  const Outcome same = History({"rename", "--class", "PE6", "--student", "\u03C3 X", "--to", "\u03A3 x"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "talvena history rename: \"\u03A3 x\" is \"\u03C3 X\" in other capitals: give a name that tells the two "
            "apart; nothing was renamed\n");
  const Outcome renamed = History({"rename", "--class", "PE6", "--student", "\u03C3 x", "--to", "SIGMA X"});
  EXPECT_EQ(renamed.status, 0) << renamed.err;
  EXPECT_EQ(renamed.out, "renamed \"\u03C3 x\" to \"SIGMA X\" in PE6 (1 session)\n");
  EXPECT_EQ(renamed.err, "");
  const Outcome after = History({"list"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, kAll + "\"PE6\"\tmale\t2026-03-01\t3\n\"PE6\"\tmale\t2026-04-01\t1\n");
  Numbers want = kNumbers;
  want.insert({{"PE6 male \xE4 X", 1}, {"PE6 male BEA", 2}, {"PE6 male SIGMA X", 3}});
  EXPECT_EQ(StudentNumbers(db_), want);
  EXPECT_EQ(history_testing::Count(db_, "SELECT next FROM next_numbers WHERE class = 'PE6'"), 4);
  // The session's other spelling stays the student of both dates.
  const Outcome report = History({"report", "--class", "PE6", "--format", "csv"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("SIGMA X"), std::string::npos) << report.out;
}

}  // namespace
}  // namespace cli
