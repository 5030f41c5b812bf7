// The data-drive dialog in the running program: the drive answers and which of them ask for a
// path, the path question's repeat, paths kept inside their drive, and drives that are not there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "diskutil/data_drive.h"
#include "flow/hotkeys.h"
#include "shell/app.h"
#include "shell/shell_fixture.h"

namespace shell {
namespace {

using flow::Jump;
using flow::Target;
namespace hotkey = flow::hotkey;
namespace fs = std::filesystem;

// With its trailing space this text fills 65 columns, so the answer starts at column 66. The path
// question below fills 38, which puts its answer at column 39. The cursor checks in the first test
// depend on both lengths.
constexpr const char* kDriveQuestion = "Which Disk Drive will you be using for your DATA (A:, B: etc..)? ";
constexpr const char* kPathQuestion = "Set the path for the selected drive.? ";

class DataDriveTest : public shell_test::ShellFixture {
 protected:
  // Frames are recorded because most tests look for questions and messages after the main menu has
  // already replaced them on the screen. CLASSES\PE4 gives drive C a real directory two levels
  // deep to change to.
  DataDriveTest() {
    host.SetIdleLimitMs(3000);
    host.RecordFrames(true);
    fs::create_directories(dir.path() / "CLASSES" / "PE4");
  }
  // The dialog from the main menu with these lines typed.
  bool Dialog(const std::vector<std::string>& lines) {
    // The key s opens the dialog from the main menu. Each line gets its own Enter, so an empty
    // string in the list is a bare Enter.
    host.Type("s");
    for (const auto& l : lines) host.Type(l + "\r");
    return RunMenusUntilIdle();
  }
  // Row 12 holds only the first path question; repeats after a refusal appear further down, on
  // rows 14 and 16.
  bool PathAsked() const { return host.Showed(12, kPathQuestion); }
};

// The script runs out while a question is still open, so the live screen can be compared cell by
// cell. The second run jumps back into the dialog, where the waiting Enter answers the drive
// question.
TEST_F(DataDriveTest, TheQuestionsStandWhereTheOldAnswersAre) {
  state.dataDrive = "C:";
  state.dataPath = "\\CLASSES";
  host.Type("s");
  EXPECT_FALSE(RunMenusUntilIdle());
  std::vector<std::string> expected(25, std::string(80, ' '));
  expected[9] = std::string(kDriveQuestion) + "C:";
  expected[9].resize(80, ' ');
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), expected[static_cast<size_t>(r - 1)]) << "row " << r;
  EXPECT_EQ(con.display().CursorRow(), 10);
  EXPECT_EQ(con.display().CursorColumn(), 66);

  // Enter keeps the drive; the path question stands on row 12 over the old path.
  host.Type("\r");
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kDataDrive}));
  EXPECT_EQ(Row(12).substr(0, 46), std::string(kPathQuestion) + "\\CLASSES");
  EXPECT_EQ(con.display().CursorRow(), 12);
  EXPECT_EQ(con.display().CursorColumn(), 39);
}

// The typed text is expected back unchanged in state.dataDrive, even where it selects nothing. The
// field selected is the default drive afterwards, which stays C when the answer changes nothing.
struct DriveAnswer {
  const char* name;
  const char* typed;
  char selected;
  bool pathAsked;
};

// Googletest finds this by argument lookup and prints the case's name in failures instead of the
// struct's bytes.
void PrintTo(const DriveAnswer& c, std::ostream* os) { *os << c.name; }

class DriveAnswerTest : public DataDriveTest, public ::testing::WithParamInterface<DriveAnswer> {};

TEST_P(DriveAnswerTest, SelectsTheDriveAndAsksThePathFromCOn) {
  const DriveAnswer& c = GetParam();
  std::vector<std::string> lines = {c.typed};
  // The root is a path that is accepted at once. It is typed only where the question is expected,
  // since otherwise it would reach the main menu as a stray key.
  if (c.pathAsked) lines.push_back("\\");
  EXPECT_FALSE(Dialog(lines));
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(disk.defaultDrive(), c.selected);
  EXPECT_EQ(PathAsked(), c.pathAsked);
  EXPECT_EQ(state.dataDrive, c.typed);
  EXPECT_EQ(mainMenuShown, 2);
}

// The path question depends on the text as typed, not on the drive it selects: "A:" and "a:" both
// select A, but only the lower-case one asks. "Q:" selects nothing and still asks.
INSTANTIATE_TEST_SUITE_P(Answers, DriveAnswerTest,
                         ::testing::Values(DriveAnswer{"CapitalA", "A:", 'A', false},
                                           DriveAnswer{"CapitalB", "B:", 'C', false},  // B names no drive
                                           DriveAnswer{"LowerA", "a:", 'A', true},
                                           DriveAnswer{"Digit", "1", 'A', false},
                                           DriveAnswer{"CapitalC", "C:", 'C', true},
                                           DriveAnswer{"LetterAlone", "c", 'C', true},
                                           DriveAnswer{"WithAPath", "C:\\DATA", 'C', true},
                                           DriveAnswer{"UnmappedLetter", "Q:", 'C', true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(DataDriveTest, ADriveChosenIsWhereRosterFilesAreListed) {
  std::ofstream(driveA.path() / "PE4.MAL") << "\r\n";
  host.Type("s");
  host.Type("a:\r\\\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(disk.defaultDrive(), 'A');
  const auto listing = disk.List("*.*");
  EXPECT_EQ(listing.directory, "A:\\");
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "PE4");
}

// A is selected beforehand so that an unwanted selection of C would show. A typed "B:" asks for no
// path, but an empty answer over the old "B:" does.
TEST_F(DataDriveTest, AnEmptyDriveAnswerKeepsTheOldOneAndAsksThePath) {
  state.dataDrive = "B:";
  con.files().SelectDrive(0);  // A: chosen earlier
  EXPECT_FALSE(Dialog({"", "\\"}));
  EXPECT_EQ(state.dataDrive, "B:");
  EXPECT_EQ(disk.defaultDrive(), 'A');  // no drive selected
  EXPECT_TRUE(PathAsked());
}

// Each refusal takes two rows: questions on 12, 14 and 16, messages on 13 and 15. Two empty
// answers therefore give two bells before the third is accepted.
TEST_F(DataDriveTest, AnEmptyPathAtTheFirstUseIsNotADirectoryUntilOneIsTyped) {
  EXPECT_FALSE(Dialog({"C:", "", "", "\\CLASSES"}));
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(host.bells(), 2);
  EXPECT_TRUE(host.Showed(13, "Not a Directory"));
  EXPECT_TRUE(host.Showed(14, kPathQuestion));
  EXPECT_TRUE(host.Showed(15, "Not a Directory"));
  EXPECT_TRUE(host.Showed(16, std::string(kPathQuestion) + "\\CLASSES"));
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\CLASSES");
  EXPECT_EQ(state.dataPath, "\\CLASSES");
  EXPECT_EQ(mainMenuShown, 2);
}

TEST_F(DataDriveTest, AnEmptyPathRetriesTheRememberedOne) {
  state.dataPath = "\\CLASSES\\PE4";
  EXPECT_FALSE(Dialog({"C:", ""}));
  EXPECT_EQ(host.bells(), 0);
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\CLASSES\\PE4");
}

struct RefusedPath {
  const char* name;
  const char* typed;  // "@" stands for the name of a directory beside the drive's
};

void PrintTo(const RefusedPath& c, std::ostream* os) { *os << c.name; }

class RefusedPathTest : public DataDriveTest, public ::testing::WithParamInterface<RefusedPath> {
 protected:
  RefusedPathTest() {
    // A directory with a name the drive could hold, beside the drive's, and a link inside the
    // drive that leads to it.
    outsideName = "TV" + std::to_string(::getpid() % 1000000);
    outside = dir.path().parent_path() / outsideName;
    fs::create_directory(outside);
    fs::create_directory_symlink(outside, dir.path() / "OUT");
  }
  // The directory lies outside the test's own temporary directory, so it is removed here. The
  // error_code overload keeps a failed removal from throwing in a destructor.
  ~RefusedPathTest() override {
    std::error_code ec;
    fs::remove_all(outside, ec);
  }
  std::string outsideName;
  fs::path outside;
};

TEST_P(RefusedPathTest, IsNotADirectoryAndTheDriveStaysInside) {
  std::string typed = GetParam().typed;
  if (const size_t at = typed.find('@'); at != std::string::npos) typed.replace(at, 1, outsideName);
  // Starting in \CLASSES gives the relative case its meaning: in "..\..\@" the first step reaches
  // the drive's root and the second leaves it, ending at a directory that really exists. Its
  // refusal therefore cannot come from a missing target.
  ASSERT_EQ(con.files().ChangeDirectory("\\CLASSES"), 0);
  EXPECT_FALSE(Dialog({"C:", typed, "\\CLASSES\\PE4"}));
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(host.bells(), 1);
  EXPECT_TRUE(host.Showed(13, "Not a Directory"));
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\CLASSES\\PE4");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(RefusedPath{"Missing", "\\NOPE"}, RefusedPath{"UpAndOut", "..\\..\\@"},
                      RefusedPath{"FromTheRootUp", "\\..\\@"}, RefusedPath{"HostAbsolute", "/etc"},
                      RefusedPath{"LinkLeadingOut", "\\OUT"}, RefusedPath{"DriveNotMapped", "Q:\\"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(DataDriveTest, AMappedDriveWhoseDirectoryIsGoneIsDriveNotReady) {
  host.Type("s");
  host.Type("D:\r\\\r");
  // The answer comes eight seconds later, while the Retry or Abort prompt waits. Abort returns to
  // the main menu on 80 columns but leaves D selected.
  host.Type("a", 8000);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "DRIVE NOT READY"));
  EXPECT_TRUE(host.Showed(14, "(R)etry or (A)bort"));
  EXPECT_EQ(disk.defaultDrive(), 'D');
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(con.display().screen().width(), 80);
}

TEST_F(DataDriveTest, RetryAfterTheDriveCameBackChangesTheDirectory) {
  host.Type("s");
  host.Type("D:\r\\\r");
  host.Type("r", 8000);
  // The first 40-column frame shows that the first attempt has failed, so the directory is made
  // only then; made earlier, there would be no error to retry. The callback runs for every frame,
  // hence the exists check.
  host.onPresent = [this](const console::Screen& s) {
    if (s.width() == 40 && !fs::exists(driveA.path() / "gone")) fs::create_directory(driveA.path() / "gone");
  };
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "DRIVE NOT READY"));
  EXPECT_EQ(disk.CurrentDirectoryText('D'), "D:\\");
  EXPECT_EQ(mainMenuShown, 2);
}

// Esc arrives between "A" and ":". A completed "A:" would normally select A, so the default drive
// still being C shows where the dialog was left.
TEST_F(DataDriveTest, EscDuringTheQuestionActsAfterEnter) {
  host.Type("s");
  host.Type("A");
  host.Esc();
  host.Type(":\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(state.dataDrive, "A:");  // the line was taken whole before the hot key
  EXPECT_EQ(disk.defaultDrive(), 'C');  // and abandoned the dialog before the drive was selected
  EXPECT_EQ(mainMenuShown, 2);
}

}  // namespace
}  // namespace shell
