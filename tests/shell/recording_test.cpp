// What the screens tell the history's recorder after each save: which students are marked as
// measured, under which class, sex and date, and that a save unmarks them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/recovery.h"
#include "shell/shell_fixture.h"
#include "support/files.h"
#include "support/recorder_double.h"
#include "support/screen_text.h"

namespace shell {
namespace {

using model::Sex;
using std::chrono::year_month_day;
using test::RecorderDouble;
using Names = std::vector<std::string>;

constexpr year_month_day kDay1 = std::chrono::year{2026} / 9 / 14;
constexpr year_month_day kDay2 = std::chrono::year{2026} / 9 / 15;

std::tm NoonOf(year_month_day d) {
  std::tm t{};
  t.tm_year = static_cast<int>(d.year()) - 1900;
  t.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
  t.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return t;
}

Names NamesOf(const std::vector<flow::RecordedStudent>& students) {
  Names names;
  for (const flow::RecordedStudent& s : students) names.push_back(RecorderDouble::Trimmed(s.entry.name));
  return names;
}

const char* SexKey(Sex sex) { return sex == Sex::male ? "m" : "f"; }

class RecordingTest : public shell_test::ShellFixture {
 protected:
  RecordingTest() {
    host.SetIdleLimitMs(10000);
    state.recorder = &recorder;
    Today(kDay1);
  }

  void Today(year_month_day d) { host.SetLocalTime(NoonOf(d)); }

  // A class file as a teacher left it on an earlier day: its time of last change at noon.
  void WriteClass(const std::string& name, const std::string& bytes, year_month_day changed) {
    const std::filesystem::path path = dir.path() / name;
    console::WriteFile(path, bytes);
    std::tm t = NoonOf(changed);
    const utimbuf times{std::mktime(&t), std::mktime(&t)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }

  void TypeStudent(Sex sex, const std::string& name) {
    host.Type(name + "\r");
    host.Type(sex == Sex::male ? "32.5\r15.25\r70\r" : "120\r36\r64\r9\r12.5\r6\r");
    host.Type("y");
  }
  // The empty name, no sort, everything O.K., then the save question answered.
  void EndEntry(bool save) { host.Type(save ? "\rny\ry" : "\rny\rn"); }
  // A record correction from the review question: the name field, then each measurement field.
  void Correct(int record, const std::string& name, const std::vector<std::string>& values) {
    host.Type("n\r" + std::to_string(record) + "\r");
    host.Type(name + "\r");
    for (const std::string& v : values) host.Type(v + "\r");
    host.Type("n");  // the listing's sort question again
  }

  const RecorderDouble::Call& OnlyCall() {
    EXPECT_EQ(recorder.calls.size(), 1u);
    if (recorder.calls.empty()) throw std::runtime_error("no recorder call");
    return recorder.calls.front();
  }

  RecorderDouble recorder;
};

class BeginAndSave : public RecordingTest, public testing::WithParamInterface<Sex> {};

TEST_P(BeginAndSave, EveryStudentMarkedIsPassedOnceThenUnmarked) {
  const Sex sex = GetParam();
  host.Type(SexKey(sex));
  host.Type("1");
  TypeStudent(sex, "smith john");
  TypeStudent(sex, "adams al");
  EndEntry(true);
  host.Type("pe4\r");
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(call.kind, RecorderDouble::Call::Kind::saved);
  EXPECT_EQ(call.recording.className, "PE4");
  EXPECT_EQ(call.recording.sex, sex);
  EXPECT_EQ(call.recording.today, kDay1);
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"SMITH JOHN", "ADAMS AL"}));
  EXPECT_TRUE(call.recording.unmarked.empty());
  EXPECT_TRUE(call.recording.loaded.empty());
  EXPECT_FALSE(call.recording.loadedOn.has_value());
  // The measurements as typed, the composition as computed.
  const model::StudentEntry& first = call.recording.marked.at(0).entry;
  if (sex == Sex::male) {
    EXPECT_FLOAT_EQ(first.abdomen, 32.5f);
  } else {
    EXPECT_FLOAT_EQ(first.weight, 120);
    EXPECT_FLOAT_EQ(first.wrist, 6);
  }
  EXPECT_EQ(first.composition, state.rosterOf(sex).entries[1].composition);
  EXPECT_TRUE(call.recording.marked.at(0).recordedToday.empty());

  const model::Roster& r = state.rosterOf(sex);
  ASSERT_EQ(r.count, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FALSE(r.marks[k].marked) << k;
    EXPECT_EQ(r.marks[k].recordedName, r.entries[k].name) << k;
    EXPECT_EQ(r.marks[k].recordedOn, kDay1) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Sexes, BeginAndSave, testing::Values(Sex::male, Sex::female));

constexpr const char* kThreeBoys = "\"SMITH JOHN     \",32.5,15.25,70\r\n"
                                   "\"ADAMS AL       \",33,15,69\r\n"
                                   "\"JONES ED       \",34,15.5,71\r\n";

TEST_F(RecordingTest, NextDayOnlyTheCorrectedAndTheAddedArePassed) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  Today(kDay2);
  host.Type("m2PE4\rn");           // loaded, not sorted
  Correct(1, "", {"33", "", ""});  // the abdomen typed
  Correct(3, "", {"", "16", ""});  // the neck typed
  host.Type("y\r");
  TypeStudent(Sex::male, "lee al");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(call.recording.className, "PE4");
  EXPECT_EQ(call.recording.today, kDay2);
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"SMITH JOHN", "JONES ED", "LEE AL"}));
  EXPECT_FLOAT_EQ(call.recording.marked.at(0).entry.abdomen, 33);
  EXPECT_FLOAT_EQ(call.recording.marked.at(1).entry.neck, 16);
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"ADAMS AL"}));
  // Recorded on an earlier day: no name of today to replace.
  for (const auto& s : call.recording.marked) EXPECT_TRUE(s.recordedToday.empty()) << s.entry.name;
  // The class as the load read it, under the file's date, before any correction.
  ASSERT_TRUE(call.recording.loadedOn.has_value());
  EXPECT_EQ(*call.recording.loadedOn, kDay1);
  ASSERT_EQ(call.recording.loaded.size(), 3u);
  EXPECT_EQ(call.recording.loaded[0].name, "SMITH JOHN     ");
  EXPECT_FLOAT_EQ(call.recording.loaded[0].abdomen, 32.5f);
  EXPECT_FLOAT_EQ(call.recording.loaded[2].neck, 15.5f);
  EXPECT_GT(call.recording.loaded[0].composition, 0);
}

TEST_F(RecordingTest, LoadedAndSavedUnchangedPassesNoStudent) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  Today(kDay2);
  host.Type("m2PE4\rny\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_TRUE(call.recording.marked.empty());
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"SMITH JOHN", "ADAMS AL", "JONES ED"}));
  EXPECT_EQ(console::ReadFile(dir.path() / "PE4.MAL"), kThreeBoys);
}

// Quit's save question, like every other save, tells the recorder, for each roster saved.
TEST_F(RecordingTest, QuitSavesAreRecordedToo) {
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  EndEntry(false);
  host.Esc();  // the main menu
  host.Type("f1");
  TypeStudent(Sex::female, "doe jane");
  EndEntry(false);
  host.Esc();
  host.Type("q");
  host.Type("y\rPE4\ry\rPE4G\r");  // SAVE MALE FILE, its name; SAVE FEMALE FILE, its name
  EXPECT_TRUE(RunMenusUntilIdle());

  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].recording.sex, Sex::male);
  EXPECT_EQ(recorder.calls[0].recording.className, "PE4");
  EXPECT_EQ(RecorderDouble::MarkedNames(recorder.calls[0]), (Names{"SMITH JOHN"}));
  EXPECT_EQ(recorder.calls[1].recording.sex, Sex::female);
  EXPECT_EQ(recorder.calls[1].recording.className, "PE4G");
  EXPECT_EQ(RecorderDouble::MarkedNames(recorder.calls[1]), (Names{"DOE JANE"}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "PE4G.FML"));
}

// A correction that types no measurement leaves the student unmarked, whatever it does to the name.
struct KeptCase {
  const char* name;
  std::string typedName;
  std::vector<std::string> values;
  const char* nameAfter;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class CorrectionKeeps : public RecordingTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(CorrectionKeeps, NoMeasurementTypedNoMark) {
  const KeptCase& c = GetParam();
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  Today(kDay2);
  host.Type("m2PE4\rn");
  Correct(2, c.typedName, c.values);
  host.Type("y\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_TRUE(call.recording.marked.empty()) << testing::PrintToString(RecorderDouble::MarkedNames(call));
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"SMITH JOHN", c.nameAfter, "JONES ED"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionKeeps,
                         testing::Values(KeptCase{"EnterAlone", "", {"", "", ""}, "ADAMS AL"},
                                         KeptCase{"ZeroTyped", "", {"0", "0", "0"}, "ADAMS AL"},
                                         KeptCase{"NameOnly", "adams bo", {"", "", ""}, "ADAMS BO"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RecordingTest, NewNameOfAStudentReplacesTheOneRecordedToday) {
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  TypeStudent(Sex::male, "adams al");
  // Before the first save: the marked student goes under its new name.
  host.Type("\rn");
  Correct(1, "smith jon", {"", "", ""});
  host.Type("y\ry");
  host.Type("PE4\r");
  // Later the same day: a name-only correction of a student recorded today.
  host.Type("3\rn");
  Correct(2, "adams alan", {"", "", ""});
  host.Type("y\ry");
  EXPECT_FALSE(RunMenusUntilIdle());

  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(RecorderDouble::MarkedNames(recorder.calls[0]), (Names{"SMITH JON", "ADAMS AL"}));
  const flow::Recording& later = recorder.calls[1].recording;
  EXPECT_TRUE(later.marked.empty());
  ASSERT_EQ(later.unmarked.size(), 2u);
  EXPECT_EQ(later.unmarked[1].entry.name, "ADAMS ALAN     ");
  EXPECT_EQ(later.unmarked[1].recordedToday, "ADAMS AL       ");
  EXPECT_EQ(later.unmarked[0].recordedToday, "SMITH JON      ");
  // Once told, the new name is the one recorded.
  EXPECT_EQ(state.male.marks[2].recordedName, "ADAMS ALAN     ");
}

// A file saved earlier today was recorded under the names it holds, in this run or another.
TEST_F(RecordingTest, NamesOfAFileOfTodayAreTheNamesRecordedToday) {
  WriteClass("PE4.MAL", kThreeBoys, kDay2);
  Today(kDay2);
  host.Type("m2PE4\rn");
  Correct(2, "adams bo", {"", "", ""});
  host.Type("y\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_TRUE(call.recording.marked.empty());
  ASSERT_EQ(call.recording.unmarked.size(), 3u);
  EXPECT_EQ(call.recording.unmarked[1].entry.name, "ADAMS BO       ");
  EXPECT_EQ(call.recording.unmarked[1].recordedToday, "ADAMS AL       ");
  EXPECT_EQ(call.recording.unmarked[0].recordedToday, "SMITH JOHN     ");
}

TEST_F(RecordingTest, RecordedTodayIsNotTodayOnTheNextDay) {
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  EndEntry(true);
  host.Type("PE4\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  Today(kDay2);
  host.Type("3\rn");
  Correct(1, "smith jon", {"", "", ""});
  host.Type("y\ry");
  EXPECT_FALSE(RunMenusUntilIdle(flow::Jump{flow::Target::kRosterMenu, Sex::male}));

  ASSERT_EQ(recorder.calls.size(), 2u);
  const flow::Recording& later = recorder.calls[1].recording;
  EXPECT_EQ(later.today, kDay2);
  ASSERT_EQ(later.unmarked.size(), 1u);
  EXPECT_TRUE(later.unmarked[0].recordedToday.empty());
}

// A deleted student is in neither list of the save that follows.
class DeleteThenSave : public RecordingTest, public testing::WithParamInterface<bool> {};

TEST_P(DeleteThenSave, TheDeletedOneIsNotPassed) {
  const bool savedFirst = GetParam();
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  TypeStudent(Sex::male, "adams al");
  TypeStudent(Sex::male, "jones ed");
  EndEntry(savedFirst);
  if (savedFirst) host.Type("PE4\r");
  host.Type("6n2\rny");  // delete number 2 (the listing's sort question before and after), O.K.
  host.Type("1y");      // Begin a new File: the unsaved question answered Y
  if (!savedFirst) host.Type("PE4\r");
  EXPECT_FALSE(RunMenusUntilIdle());

  ASSERT_EQ(recorder.calls.size(), savedFirst ? 2u : 1u);
  const flow::Recording& last = recorder.calls.back().recording;
  if (savedFirst) {
    EXPECT_TRUE(last.marked.empty());
    EXPECT_EQ(NamesOf(last.unmarked), (Names{"SMITH JOHN", "JONES ED"}));
    for (const auto& s : last.unmarked) EXPECT_EQ(s.recordedToday, s.entry.name);
  } else {
    EXPECT_EQ(RecorderDouble::MarkedNames(recorder.calls.back()), (Names{"SMITH JOHN", "JONES ED"}));
    EXPECT_TRUE(last.unmarked.empty());
  }
  // Begin a new File leaves nothing of the class to be told.
  EXPECT_FALSE(state.male.marks[2].marked);
  EXPECT_TRUE(state.male.marks[2].recordedName.empty());
}

INSTANTIATE_TEST_SUITE_P(SavedOrNot, DeleteThenSave, testing::Bool());

TEST_F(RecordingTest, MarksMoveWithTheStudentsWhenSorted) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  Today(kDay2);
  host.Type("m2PE4\rn");
  host.Type("n\r1\r\r33\r\r\r");  // SMITH corrected, then the listing sorted
  host.Type("y");
  host.Type("y\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  ASSERT_EQ(state.male.entries[3].name, "SMITH JOHN     ");
  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"SMITH JOHN"}));
  EXPECT_FLOAT_EQ(call.recording.marked.at(0).entry.abdomen, 33);
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"ADAMS AL", "JONES ED"}));
}

TEST_F(RecordingTest, EntryCutByF5AfterItsNameIsNeverPassed) {
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  TypeStudent(Sex::male, "adams al");
  EndEntry(false);
  host.Type("6n2\rny");  // the slot the next student takes held a marked one
  host.Type("3");
  host.Type("bob\r32\r");
  host.F(5);        // at the neck: acted on as its line ends, off to the female menu
  host.Enter();
  host.Esc();       // the main menu
  host.Type("m3");  // male, continue adding
  EndEntry(true);
  host.Type("PE4\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(std::any_of(rosterMenus.begin(), rosterMenus.end(), [](const flow::Jump& j) { return j.sex == Sex::female; }));
  EXPECT_FLOAT_EQ(state.male.entries[2].abdomen, 32);  // cut after its first measurement

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"SMITH JOHN"}));
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"BOB"}));
}

TEST_F(RecordingTest, LoadLeavesNoMarkOfTheRosterBefore) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  host.Type("m1");
  TypeStudent(Sex::male, "lee al");
  TypeStudent(Sex::male, "kim su");
  EndEntry(false);
  host.Type("2n");  // load, not saving the two typed
  host.Type("PE4\rny\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_TRUE(call.recording.marked.empty()) << testing::PrintToString(RecorderDouble::MarkedNames(call));
  EXPECT_EQ(NamesOf(call.recording.unmarked), (Names{"SMITH JOHN", "ADAMS AL", "JONES ED"}));
}

TEST_F(RecordingTest, OutOfRangeAtLoadCorrectedMarksTheStudent) {
  // A neck longer than the abdomen: no composition in the table.
  WriteClass("PE4.MAL", "\"SMITH JOHN     \",20,25,70\r\n\"ADAMS AL       \",33,15,69\r\n", kDay1);
  Today(kDay2);
  host.Type("m2PE4\r");
  host.Type("y\r");          // CORRECT IT
  host.Type("\r32.5\r15.25\r\r");  // the entry correction: name kept, abdomen and neck typed
  host.Type("ny\r");
  EndEntry(true);
  EXPECT_FALSE(RunMenusUntilIdle());

  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"SMITH JOHN"}));
  ASSERT_EQ(call.recording.loaded.size(), 2u);
  EXPECT_FLOAT_EQ(call.recording.loaded[0].abdomen, 20);  // as the file had it
}

TEST_F(RecordingTest, RecoveryFilePassesTheMarkedStudentsAsPending) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  host.Type("m2PE4\rn");
  Correct(2, "", {"34", "", ""});
  host.Type("y\r");
  TypeStudent(Sex::male, "lee al");
  EXPECT_FALSE(RunMenusUntilIdle());  // left in entry, unsaved
  ASSERT_TRUE(recorder.calls.empty());

  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "RECOVER1.MAL"));
  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(call.kind, RecorderDouble::Call::Kind::pending);
  EXPECT_EQ(call.recording.className, "PE4");
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"ADAMS AL", "LEE AL"}));
  EXPECT_EQ(call.recording.today, flow::LocalDate(std::time(nullptr)));
}

// Begun and never saved: no file name, so no class the history could hold them under. They are
// safe in the recovery file and nothing goes pending; a named roster's marked students still do.
TEST_F(RecordingTest, RecoveryFileOfARosterNeverNamedPassesNothing) {
  host.Type("f1");
  TypeStudent(Sex::female, "doe jane");
  EndEntry(false);
  host.Esc();
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  host.Type("m2PE4\rny\r");
  TypeStudent(Sex::male, "lee al");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(state.rosterOf(Sex::female).fileName.empty());
  ASSERT_TRUE(recorder.calls.empty());

  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "RECOVER1.MAL"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "RECOVER1.FML"));
  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(call.kind, RecorderDouble::Call::Kind::pending);
  EXPECT_EQ(call.recording.sex, Sex::male);
  EXPECT_EQ(call.recording.className, "PE4");
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"LEE AL"}));
}

TEST_F(RecordingTest, RecoveryFileNotWrittenPassesNothing) {
  host.Type("m1");
  TypeStudent(Sex::male, "smith john");
  EXPECT_FALSE(RunMenusUntilIdle());
  // Every recovery name taken: the roster goes nowhere, and nothing is pending either.
  console::Disk full({{'C', dir.path()}});
  for (int n = 1; n <= 9; ++n) console::WriteFile(dir.path() / ("RECOVER" + std::to_string(n) + ".MAL"), "");
  for (int n = 10; n <= 999; ++n) {
    const std::string num = std::to_string(n);
    console::WriteFile(dir.path() / ("RECOV" + std::string(n < 100 ? "0" : "") + num + ".MAL"), "");
  }
  const auto said = WriteRecoveryFiles(full, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("could not be written"), std::string::npos) << said[0];
  EXPECT_TRUE(recorder.calls.empty());
}

// Renaming a class file in the utility menu is no save: nothing recorded, before or after the
// roster's own save, and the marks it holds wait for that save.
TEST_F(RecordingTest, RenameOfAClassFileRecordsNothing) {
  WriteClass("PE4.MAL", kThreeBoys, kDay1);
  host.Type("m2PE4\rn");
  Correct(2, "", {"34", "", ""});
  host.Type("y\r");
  EndEntry(false);
  host.Esc();
  host.Type("u2\rM\rpe4\rpe11\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "PE11.MAL"));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(state.rosterOf(Sex::male).marks[2].marked);

  // A class saved, then its file renamed: the save's call only.
  host.Type("f1");
  TypeStudent(Sex::female, "doe jane");
  EndEntry(true);
  host.Type("pe4g\r");
  host.Esc();
  host.Type("u2\rF\rpe4g\rpe11g\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "PE11G.FML"));
  const RecorderDouble::Call& call = OnlyCall();
  EXPECT_EQ(call.recording.className, "PE4G");
  EXPECT_EQ(RecorderDouble::MarkedNames(call), (Names{"DOE JANE"}));
}

// Without a recorder the same keys give the same screen and the same file: nothing else happens.
TEST_F(RecordingTest, WithoutRecorderTheScreensAndFileAreTheSame) {
  const auto run = [&](flow::Recorder* r) {
    state.recorder = r;
    host.Type("m1");
    TypeStudent(Sex::male, "smith john");
    TypeStudent(Sex::male, "adams al");
    EndEntry(true);
    host.Type("PE4\r");
    EXPECT_FALSE(RunMenusUntilIdle());
    return std::make_pair(testing_support::PageText(screen()), console::ReadFile(dir.path() / "PE4.MAL"));
  };
  const auto with = run(&recorder);
  std::filesystem::remove(dir.path() / "PE4.MAL");
  state.male = model::Roster{};
  const auto without = run(nullptr);
  EXPECT_EQ(with, without);
  EXPECT_FALSE(with.second.empty());
  EXPECT_EQ(recorder.calls.size(), 1u);  // the run with it; none without
}

TEST(ClassOfFileName, DirectoryAndExtensionGoCaseDoesNot) {
  struct Case {
    const char* fileName;
    Sex sex;
    const char* want;
  };
  for (const Case& c : {Case{"pe4", Sex::male, "PE4"}, Case{"A:\\CLASSES\\pe10-4", Sex::male, "PE10-4"},
                        Case{"sub/pe4", Sex::female, "PE4"}, Case{"pe4.fml", Sex::female, "PE4"},
                        Case{"pe4.fml", Sex::male, "PE4.FML"}, Case{"", Sex::male, ""}})
    EXPECT_EQ(flow::ClassOfFileName(c.fileName, c.sex), c.want) << c.fileName;
}

}  // namespace
}  // namespace shell
