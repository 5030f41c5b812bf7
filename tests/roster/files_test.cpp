// Roster files on their own: the save question, saving with the naming screen, loading and
// reloading, with the console's file channel on a temporary drive.
#include "roster/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "flow/hotkeys.h"
#include "support/console_fixture.h"
#include "support/files.h"
#include "support/screen_text.h"
#include "support/students.h"

namespace roster {
namespace {

using console::ReadFile;
using console::WriteFile;
using model::Roster;
using model::Sex;
using model::StudentEntry;
using testing_support::Boy;
namespace fs = std::filesystem;

// The bytes a save of GiveMaleTwoStudents must give, and the input for several loads. A record is
// the quoted name, blank-padded to 15 characters, then abdomen, neck and height, ended by CR LF. A
// value carries no padding or trailing zeros: 34 stays "34" and 32.5f becomes "32.5".
constexpr const char* kMaleLines = "\"SMITH JOHN     \",32.5,15.25,70\r\n\"ADAMS AL       \",34,15,70\r\n";

class FilesTest : public testing_support::ConsoleFixture {
 protected:
  // The Context works on the roster inside state, so a test may set state.male before or after
  // building it and read the results there after the call.
  Context Male() { return Context(con, state, Sex::male); }
  Context Female() { return Context(con, state, Sex::female); }

  void GiveMaleTwoStudents() {
    state.male.entries[1] = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
    state.male.entries[2] = Boy("ADAMS AL       ", 34, 15, 70);
    state.male.count = 2;
  }
  // The names of the directory's entries, as the host spells them.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // n male records, named by their number.
  static std::string MaleFile(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += "\"S" + std::to_string(i) + "\",30,14,68\r\n";
    return bytes;
  }

  // GoogleTest builds a new fixture for every test, so rosters, file names and flags start afresh
  // and nothing carries over from one test to the next.
  flow::State state;
};

TEST_F(FilesTest, NamingScreenGivesItsAdviceOnAClearedScreen) {
  con.display().Write("old text");
  Context ctx = Male();
  NamingScreen(ctx);
  const std::vector<std::string> expected = testing_support::NamingAdvice();
  ASSERT_EQ(expected.size(), 8u);
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(Trimmed(r), expected[static_cast<size_t>(r - 1)]) << r;
  EXPECT_EQ(con.display().CursorRow(), 9);
  EXPECT_EQ(con.display().CursorColumn(), 1);
}

// One sex's version of the save: the wording of its file name question and the name the file must
// get from the typed "pe4".
struct SaveCase {
  const char* name;
  Sex sex;
  const char* prompt;
  const char* file;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTest : public FilesTest, public ::testing::WithParamInterface<SaveCase> {};

// A roster without a name asks for one after the naming screen; the new file gets its name in
// capitals while the roster keeps it as typed; a second save goes to the same file unasked.
TEST_P(SaveTest, AsksForANameOnceThenSavesToTheSameFile) {
  const SaveCase& c = GetParam();
  Context ctx(con, state, c.sex);
  StudentEntry e = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
  e.weight = 120;
  e.hips = 36;
  e.forearm = 9;
  e.wrist = 6;
  ctx.roster.entries[1] = e;
  ctx.roster.count = 1;
  host.RecordFrames(true);
  host.Type("pe4\r");
  SaveRoster(ctx);
  EXPECT_TRUE(host.Showed(9, c.prompt));
  EXPECT_TRUE(host.Showed(1, "                               Naming a file"));
  EXPECT_EQ(ctx.roster.fileName, "pe4");
  EXPECT_TRUE(ctx.roster.saved);
  EXPECT_EQ(Files(), std::vector<std::string>{c.file});
  const std::string line = c.sex == Sex::male ? "\"SMITH JOHN     \",32.5,15.25,70\r\n"
                                              : "\"SMITH JOHN     \",120,36,70,9,15.25,6\r\n";
  EXPECT_EQ(ReadFile(dir.path() / c.file), line);

  // Twice: no naming screen, no question, the same file written again.
  const size_t framesBefore = host.frames().size();
  ctx.roster.entries[2] = e;
  ctx.roster.count = 2;
  SaveRoster(ctx);
  for (size_t i = framesBefore; i < host.frames().size(); ++i)
    EXPECT_EQ(host.frames()[i][0].find("Naming a file"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.path() / c.file), line + line);
  EXPECT_EQ(Files(), std::vector<std::string>{c.file});
  EXPECT_FALSE(state.savingRoster);
}

INSTANTIATE_TEST_SUITE_P(Sexes, SaveTest,
                         ::testing::Values(SaveCase{"Male", Sex::male, "FILENAME no extens.ion==>? ", "PE4.MAL"},
                                           SaveCase{"Female", Sex::female, "FILENAME (no extens.ion)? ", "PE4.FML"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The roster's "Pe4" has to find "pe4.mal" whatever the case of the letters. Without that match
// the directory would end up with a second file, PE4.MAL, beside the old one.
TEST_F(FilesTest, AnExistingFileIsReplacedUnderItsOwnSpelling) {
  WriteFile(dir.path() / "pe4.mal", "\"OLD\",1,2,3\r\n");
  GiveMaleTwoStudents();
  state.male.fileName = "Pe4";
  Context ctx = Male();
  SaveRoster(ctx);
  EXPECT_EQ(Files(), std::vector<std::string>{"pe4.mal"});
  EXPECT_EQ(ReadFile(dir.path() / "pe4.mal"), kMaleLines);
}

TEST_F(FilesTest, TheTrailingBlankEntryIsNeverWritten) {
  GiveMaleTwoStudents();
  // A name of 15 blanks marks an entry as unfilled. The save takes it off the roster itself, so
  // the count falls from 3 to 2 as well as the file having two records.
  state.male.entries[3].name = std::string(15, ' ');
  state.male.count = 3;
  state.male.fileName = "PE4";
  Context ctx = Male();
  SaveRoster(ctx);
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(ReadFile(dir.path() / "PE4.MAL"), kMaleLines);
}

// The same call gives two results. With a count of 1 the blank entry is dropped, the count becomes
// 0 and the save stops there, with no file and the flag still down. Called again with a count of 0
// it has nothing to drop and goes on to write.
TEST_F(FilesTest, ARosterOfOneBlankEntryWritesNothingAndNoStudentsWritesAnEmptyFile) {
  state.male.entries[1].name = std::string(15, ' ');
  state.male.count = 1;
  state.male.fileName = "PE4";
  Context ctx = Male();
  SaveRoster(ctx);
  EXPECT_EQ(state.male.count, 0);
  EXPECT_FALSE(state.male.saved);
  EXPECT_TRUE(Files().empty());

  SaveRoster(ctx);  // slot 0 holds no blank name: an empty roster is written as an empty file
  EXPECT_EQ(Files(), std::vector<std::string>{"PE4.MAL"});
  EXPECT_EQ(ReadFile(dir.path() / "PE4.MAL"), "");
  EXPECT_TRUE(state.male.saved);
}

TEST_F(FilesTest, AQuoteThatGotIntoANameIsSavedAsAnApostrophe) {
  state.male.entries[1] = Boy("O\"NEIL         ", 30, 14, 68);
  state.male.count = 1;
  state.male.fileName = "Q";
  Context ctx = Male();
  SaveRoster(ctx);
  EXPECT_EQ(ReadFile(dir.path() / "Q.MAL"), "\"O'NEIL         \",30,14,68\r\n");
}

// The roster counts as saved only once its file is closed in place.
TEST_F(FilesTest, ASaveLeftAtTheNamePromptLeavesTheRosterUnsaved) {
  GiveMaleTwoStudents();
  // The trap throws out of the middle of SaveRoster, as a hot key does when it leaves for another
  // menu. The roster has no file name yet, so the save is waiting at its name question when that
  // happens.
  con.keys().TrapKey(flow::hotkey::kF10, [] { throw flow::Jump{flow::Target::kRosterMenu}; });
  con.keys().EnableTrap(flow::hotkey::kF10);
  host.F(10);
  host.Type("PE4\r");  // the hot key acts once the line is ended
  Context ctx = Male();
  EXPECT_THROW(SaveRoster(ctx), flow::Jump);
  EXPECT_FALSE(state.male.saved);
  // The flag must come down on the way out by exception too, not just after a finished save.
  EXPECT_FALSE(state.savingRoster);
  EXPECT_TRUE(Files().empty());
}

TEST_F(FilesTest, ASaveThatFailsOnTheDiskLeavesTheRosterUnsavedAndTheOldFileWhole) {
  WriteFile(dir.path() / "PE4.MAL", "\"OLD\",1,2,3\r\n");
  // Taking write permission from the directory stops files being created or renamed in it, while
  // PE4.MAL itself stays readable for the check at the end. The save therefore has to fail before
  // it touches the old contents.
  fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  GiveMaleTwoStudents();
  state.male.fileName = "PE4";
  Context ctx = Male();
  try {
    SaveRoster(ctx);
    // FAIL returns from the test and throws nothing, so the handler below sees just what
    // SaveRoster threw.
    FAIL() << "the save went through";
  } catch (const console::DeviceError& e) {
    EXPECT_EQ(e.number(), console::err::kPermissionDenied);
  }
  EXPECT_FALSE(state.male.saved);
  EXPECT_FALSE(state.savingRoster);
  EXPECT_EQ(ReadFile(dir.path() / "PE4.MAL"), "\"OLD\",1,2,3\r\n");
}

TEST_F(FilesTest, MaleSaveQuestionStandsUnderTheBannerAndNoClearsTheSavedFlag) {
  state.male.saved = true;
  host.RecordFrames(true);
  // None of these four keys is an answer, so the question must still be standing when the "n"
  // comes at 5000 on the host's clock.
  host.Type("xq \r", 0);
  host.Type("n", 5000);
  Context ctx = Male();
  // Taken just before the question, so that the difference below counts the screen updates of this
  // wait alone.
  const int presents = host.presents();
  AskToSave(ctx);
  // The 69 blanks put the word at column 70 of the banner row; the question stands one row below
  // it.
  EXPECT_TRUE(host.Showed(21, std::string(69, ' ') + "MALE"));
  EXPECT_TRUE(host.Showed(22, "SAVE THIS FILE Y/N?"));
  EXPECT_FALSE(state.male.saved);
  EXPECT_EQ(Row(22), std::string(80, ' '));  // cleared
  EXPECT_EQ(host.NowMs(), 5000);
  // The wait blocks on the keyboard: a handful of looks in five seconds, not a spinning poll.
  EXPECT_LT(host.presents() - presents, 10);
  EXPECT_TRUE(Files().empty());
}

TEST_F(FilesTest, FemaleSaveQuestionStandsAtTheCursorAndYesSaves) {
  state.female.entries[1] = {.name = "DOE JANE       ", .neck = 12.5f, .height = 64, .weight = 120, .hips = 36,
                             .forearm = 9, .wrist = 6};
  state.female.count = 1;
  state.female.fileName = "G";
  // The female question has no row of its own. The cursor is put on row 7 so that the test can
  // tell this from the male question's fixed row 22.
  con.display().Locate(7, 1);
  host.RecordFrames(true);
  // The "a" is passed over and the "y" saves. The roster has its file name already, so no further
  // keys are needed.
  host.Type("ay");
  Context ctx = Female();
  AskToSave(ctx);
  EXPECT_TRUE(host.Showed(7, "SAVE THIS FILE Y/N?"));
  EXPECT_TRUE(state.female.saved);
  EXPECT_EQ(ReadFile(dir.path() / "G.FML"), "\"DOE JANE       \",120,36,64,9,12.5,6\r\n");
}

// The counterpart of the male test above: the same answer leaves saved as it was here, where the
// male question clears it.
TEST_F(FilesTest, FemaleNoLeavesTheSavedFlag) {
  state.female.saved = true;
  host.Type("N");
  Context ctx = Female();
  AskToSave(ctx);
  EXPECT_TRUE(state.female.saved);
}

TEST_F(FilesTest, LoadListsTheFilesAsksForOneAndComputesEveryComposition) {
  WriteFile(dir.path() / "PE4.MAL", kMaleLines);
  WriteFile(dir.path() / "PE5.FML", "");
  for (int i = 1; i <= 10; ++i) state.male.entries[static_cast<size_t>(i)] = Boy("OLD", 1, 1, 1);
  state.male.count = 10;
  state.male.saved = true;
  host.RecordFrames(true);
  host.Type("pe4\r");
  Context ctx = Male();
  LoadRoster(ctx);
  EXPECT_TRUE(host.Showed(1, "C:\\"));
  EXPECT_TRUE(host.Showed(2, "PE4     .MAL      "));
  EXPECT_TRUE(host.Showed(21, std::string(69, ' ') + "MALE"));
  EXPECT_TRUE(host.Showed(4, "WHICH FILE TO LOAD (no extens.ion)==>? pe4"));
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(state.male.fileName, "pe4");
  EXPECT_TRUE(state.male.saved);  // the load itself leaves it
  StudentEntry smith = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
  const float expected = bodyfat::ComputeStoredComposition(Sex::male, smith);
  EXPECT_EQ(state.male.entries[1].name, "SMITH JOHN     ");
  EXPECT_FLOAT_EQ(state.male.entries[1].composition, expected);
  EXPECT_EQ(state.male.entries[2].name, "ADAMS AL       ");
  EXPECT_FLOAT_EQ(state.male.entries[2].composition, 17.95f);
  EXPECT_FALSE(state.openingRoster);
}

// A file that ends where a record would begin is complete, so no records at all is a good load:
// the count goes from 4 to 0 and the new name is kept. Ending inside a record is an error, as the
// cut short cases show.
TEST_F(FilesTest, AnEmptyFileLoadsAsARosterOfNoStudents) {
  WriteFile(dir.path() / "E.FML", "");
  state.female.count = 4;
  state.female.fileName = "OLD";
  host.Type("E\r");
  Context ctx = Female();
  LoadRoster(ctx);
  EXPECT_EQ(state.female.count, 0);
  EXPECT_EQ(state.female.fileName, "E");
}

struct LongFileCase {
  const char* name;
  int records;
  const char* leftOutLine;  // empty: no notice
};

void PrintTo(const LongFileCase& c, std::ostream* os) { *os << c.name; }

class LongFileTest : public FilesTest, public ::testing::WithParamInterface<LongFileCase> {};

// A roster holds 100: the rest of a longer file is left in the file, whose name is forgotten so
// that no save can cut it down; nothing is written past the roster.
TEST_P(LongFileTest, LoadsTheFirstHundredAndSaysHowManyWereLeftOut) {
  const LongFileCase& c = GetParam();
  WriteFile(dir.path() / "BIG.MAL", MaleFile(c.records));
  state.male.entries[101] = Boy("SENTINEL", 1, 2, 3);
  host.RecordFrames(true);
  host.Type("BIG\r");
  host.Type("z", 3000);  // the key that ends the notice
  Context ctx = Male();
  LoadRoster(ctx);
  EXPECT_EQ(state.male.count, std::min(c.records, 100));
  EXPECT_EQ(state.male.entries[100].name, "S100");
  EXPECT_EQ(state.male.entries[101].name, "SENTINEL");
  const bool notice = *c.leftOutLine != '\0';
  EXPECT_EQ(state.male.fileName, notice ? "" : "BIG");
  EXPECT_EQ(host.Showed(10, "          Only the first 100 students of this file were loaded."), notice);
  if (notice) {
    EXPECT_TRUE(host.Showed(12, c.leftOutLine));
    EXPECT_TRUE(host.Showed(14, "          The file keeps them all: the next save asks for a new file name."));
    EXPECT_TRUE(host.Showed(23, "                           press ANYKEY to continue...                       "));
    EXPECT_EQ(host.NowMs(), 3000);
    EXPECT_TRUE(host.scriptEmpty());
  } else {
    EXPECT_FALSE(host.scriptEmpty());  // nothing waited for the key
  }
  EXPECT_EQ(ReadFile(dir.path() / "BIG.MAL"), MaleFile(c.records));
}

// The sizes sit around the limit: 100 just fits, 101 leaves one out and needs the singular
// wording, and 120 leaves 120 - 100 = 20 in the plural.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LongFileTest,
    ::testing::Values(LongFileCase{"Hundred", 100, ""},
                      LongFileCase{"HundredAndOne", 101, "          1 more student in the file was left out."},
                      LongFileCase{"HundredAndTwenty", 120, "          20 more students in the file were left out."}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct CutShortCase {
  const char* name;
  Sex sex;
  const char* file;
  const char* bytes;
};

void PrintTo(const CutShortCase& c, std::ostream* os) { *os << c.name; }

class CutShortTest : public FilesTest, public ::testing::WithParamInterface<CutShortCase> {};

// A load that stops part way keeps the records read whole and forgets the name, so the file is
// never replaced by part of itself; the old entries never mix with the new name.
TEST_P(CutShortTest, KeepsTheWholeRecordsAndForgetsTheName) {
  const CutShortCase& c = GetParam();
  Context ctx(con, state, c.sex);
  for (int i = 1; i <= 10; ++i) ctx.roster.entries[static_cast<size_t>(i)] = Boy("OLD", 1, 1, 1);
  ctx.roster.count = 10;
  ctx.roster.fileName = "OLD";
  WriteFile(dir.path() / c.file, c.bytes);
  host.Type("PART\r");
  try {
    LoadRoster(ctx);
    FAIL() << "the load went through";
  } catch (const console::DeviceError& e) {
    EXPECT_EQ(e.number(), console::err::kInputPastEnd);
  }
  EXPECT_EQ(ctx.roster.count, 2);
  EXPECT_EQ(ctx.roster.entries[2].name, "B");
  EXPECT_EQ(ctx.roster.fileName, "");
  EXPECT_FALSE(state.openingRoster);
}

// Both files hold two whole records and a third that breaks off: the male one lacks its height,
// the female one its forearm, neck and wrist. "C" must therefore not be counted.
INSTANTIATE_TEST_SUITE_P(
    Sexes, CutShortTest,
    ::testing::Values(CutShortCase{"Male", Sex::male, "PART.MAL", "\"A\",30,14,68\r\n\"B\",31,14,68\r\n\"C\",32,14\r\n"},
                      CutShortCase{"Female", Sex::female, "PART.FML",
                                   "\"A\",120,36,64,9,12,6\r\n\"B\",121,36,64,9,12,6\r\n\"C\",122,36,64\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The open fails before the roster is touched, so count and entries stay. The typed "NOPE" must go
// all the same, or a later save would write these students to a file under that name without
// asking.
TEST_F(FilesTest, AFileThatCannotBeOpenedLeavesTheRosterAndForgetsTheTypedName) {
  WriteFile(dir.path() / "PE4.MAL", kMaleLines);
  GiveMaleTwoStudents();
  state.male.entries[1].name = "KEPT";
  host.Type("NOPE\r");
  Context ctx = Male();
  EXPECT_THROW(LoadRoster(ctx), console::DeviceError);
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(state.male.entries[1].name, "KEPT");
  EXPECT_EQ(state.male.fileName, "");
  EXPECT_FALSE(state.openingRoster);
}

TEST_F(FilesTest, ReloadReadsTheNamedFileAgain) {
  WriteFile(dir.path() / "PE4.MAL", kMaleLines);
  state.male.fileName = "PE4";
  // With the count at 0, the two students found afterwards must have come from the file. No keys
  // are queued, because a reload takes the name from the roster and asks nothing.
  state.male.count = 0;
  Context ctx = Male();
  ReloadRoster(ctx);
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(state.male.entries[1].name, "SMITH JOHN     ");
  EXPECT_FLOAT_EQ(state.male.entries[1].neck, 15.25f);
  EXPECT_EQ(state.male.fileName, "PE4");
}

TEST_F(FilesTest, OnlyTheMaleSaveMarksTheScreenWithItsBanner) {
  // A roster that has its file name: no naming screen clears what the save shows.
  const struct {
    Sex sex;
    std::string row21;
    int cursorRow;  // the banner sends the cursor to row 1
  } cases[] = {{Sex::male, std::string(69, ' ') + "MALE", 1}, {Sex::female, "", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row21);
    con.display().ClearScreen();
    con.display().Locate(10, 5);
    Context ctx(con, state, c.sex);
    ctx.roster.entries[1] = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
    ctx.roster.count = 1;
    ctx.roster.fileName = "PE4";
    SaveRoster(ctx);
    EXPECT_TRUE(ctx.roster.saved);
    EXPECT_EQ(Trimmed(21), c.row21);
    EXPECT_EQ(con.display().CursorRow(), c.cursorRow);
  }
}

TEST_F(FilesTest, OnlyTheMaleLoadScreenShowsTheBanner) {
  WriteFile(dir.path() / "PE4.MAL", kMaleLines);
  WriteFile(dir.path() / "PE4.FML", "");
  const struct {
    Sex sex;
    bool banner;
  } cases[] = {{Sex::male, true}, {Sex::female, false}};
  for (const auto& c : cases) {
    const std::string word(model::ConstantsFor(c.sex).bannerWord);
    SCOPED_TRACE(word);
    host.RecordFrames(true);
    // The host keeps the frames of both loads, so the search must begin where this case's own
    // frames do; otherwise it would run through those of the male load again.
    const size_t before = host.frames().size();
    host.Type("pe4\r");
    Context ctx(con, state, c.sex);
    LoadRoster(ctx);
    bool shown = false;
    for (size_t i = before; i < host.frames().size(); ++i)
      shown = shown || host.frames()[i][20].find(word) != std::string::npos;
    EXPECT_EQ(shown, c.banner);
    EXPECT_EQ(ctx.roster.fileName, "pe4");
  }
}

}  // namespace
}  // namespace roster
