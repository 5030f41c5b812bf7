#include "console/devices/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

#include "console/devices/regular_file.h"
#include "console/format/error.h"
#include "support/files.h"
#include "support/errors.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using testing_support::ErrorOf;

std::string ReadAll(InputFile& in) {
  std::string s;
  for (int c; (c = in.Get()) >= 0;) s.push_back(static_cast<char>(c));
  return s;
}

std::set<std::string> HostNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::vector<std::string> EntryTexts(const DirectoryListing& l) {
  std::vector<std::string> out;
  for (const auto& e : l.entries)
    out.push_back(e.name + (e.extension.empty() ? "" : "." + e.extension) + (e.isDirectory ? "/" : ""));
  return out;
}

// C: and D: exist; A: is mapped to a directory that is not there (a drive with no disk in it).
class DiskTest : public ::testing::Test {
 protected:
  DiskTest() {
    fs::create_directory(c());
    fs::create_directory(d());
  }
  fs::path c() const { return tmp_.path() / "c"; }
  fs::path d() const { return tmp_.path() / "d"; }
  fs::path a() const { return tmp_.path() / "a"; }
  void Save(std::string_view name, std::string_view text) {
    auto out = disk_.OpenForOutput(name);
    out->Write(text);
    out->Close();
  }
  std::string Load(std::string_view name) {
    auto in = disk_.OpenForInput(name);
    return ReadAll(*in);
  }

  TempDir tmp_;
  Disk disk_{{{'C', tmp_.path() / "c"}, {'D', tmp_.path() / "d"}, {'A', tmp_.path() / "a"}}};
};

TEST(DiskErrorNumberTest, HostErrorsBecomeDosNumbersByOperation) {
  struct Case {
    int host;
    DiskOp op;
    int expected;
  };
  const Case cases[] = {
      {ENOENT, DiskOp::Read, 53},       {ENOENT, DiskOp::Remove, 53},    {ENOENT, DiskOp::Write, 76},
      {ENOTDIR, DiskOp::Read, 76},      {ENOSPC, DiskOp::Write, 61},     {EDQUOT, DiskOp::Write, 61},
      {EFBIG, DiskOp::Write, 61},       {EROFS, DiskOp::Write, 70},      {EROFS, DiskOp::Remove, 70},
      {EACCES, DiskOp::Write, 70},      {EPERM, DiskOp::Write, 70},      {EACCES, DiskOp::Remove, 75},
      {EPERM, DiskOp::Remove, 75},      {EACCES, DiskOp::Read, 75},      {EISDIR, DiskOp::Write, 75},
      {EIO, DiskOp::Read, 57},          {EIO, DiskOp::Write, 57},        {EMFILE, DiskOp::Write, 67},
      {ENFILE, DiskOp::Read, 67},       {ENAMETOOLONG, DiskOp::Write, 64}, {EEXIST, DiskOp::Remove, 58},
      {EXDEV, DiskOp::Remove, 74},      {ENOMEDIUM, DiskOp::Read, 71},   {EMEDIUMTYPE, DiskOp::Read, 72},
      {EOVERFLOW, DiskOp::Read, 57},    {0, DiskOp::Write, 57},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DiskErrorNumber(c.host, c.op), c.expected) << "errno " << c.host << " op " << int(c.op);
}

TEST_F(DiskTest, FailuresRaiseTheirErrorNumbers) {
  fs::create_directory(c() / "CLASSES");
  fs::create_directory(c() / "DIR.MAL");
  WriteFile(c() / "PE4.MAL", "x");
  WriteFile(c() / "PE10.MAL", "y");
  WriteFile(c() / "LOCKED.MAL", "z");
  fs::permissions(c() / "LOCKED.MAL", fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    const char* what;
    std::function<void()> op;
    int expected;
  };
  const Case cases[] = {
      {"open missing", [&] { disk_.OpenForInput("NOPE.MAL"); }, 53},
      {"open extension alone", [&] { disk_.OpenForInput(".MAL"); }, 53},
      {"save extension alone", [&] { disk_.OpenForOutput(".MAL"); }, 64},
      {"list nothing", [&] { disk_.List("*.FML"); }, 53},
      {"list extension alone", [&] { disk_.List(".FML"); }, 53},
      {"erase nothing", [&] { disk_.DeleteFiles("PE?.FML"); }, 53},
      {"erase a directory", [&] { disk_.DeleteFiles("CLASSES"); }, 53},
      {"erase a path alone", [&] { disk_.DeleteFiles("CLASSES\\"); }, 53},
      {"erase extension alone", [&] { disk_.DeleteFiles(".MAL"); }, 53},
      {"rename missing", [&] { disk_.RenameFile("NOPE.MAL", "NEW.MAL"); }, 53},
      {"open wildcard", [&] { disk_.OpenForInput("PE*.MAL"); }, 64},
      {"save wildcard", [&] { disk_.OpenForOutput("PE?.MAL"); }, 64},
      {"rename wildcard target", [&] { disk_.RenameFile("PE4.MAL", "*.MAL"); }, 64},
      {"rename wildcard source", [&] { disk_.RenameFile("PE*.MAL", "NEW.MAL"); }, 64},
      {"save blank", [&] { disk_.OpenForOutput("PE 4.MAL"); }, 64},
      {"save comma", [&] { disk_.OpenForOutput("PE,4.MAL"); }, 64},
      {"save plus", [&] { disk_.OpenForOutput("A+B.MAL"); }, 64},
      {"save bar", [&] { disk_.OpenForOutput("A|B.MAL"); }, 64},
      {"save quote", [&] { disk_.OpenForOutput("A\"B.MAL"); }, 64},
      {"save bracket", [&] { disk_.OpenForOutput("A[1].MAL"); }, 64},
      {"save control", [&] { disk_.OpenForOutput("A\x01.MAL"); }, 64},
      {"save two points", [&] { disk_.OpenForOutput("PE4.5.MAL"); }, 64},
      {"save colon inside", [&] { disk_.OpenForOutput("PE:4.MAL"); }, 64},
      {"save high byte", [&] { disk_.OpenForOutput("M\x81LLER.MAL"); }, 64},
      {"list bad pattern", [&] { disk_.List("A;B.*"); }, 64},
      {"letter with no drive", [&] { disk_.OpenForInput("Q:PE4.MAL"); }, 64},
      {"save on no drive", [&] { disk_.OpenForOutput("Q:PE4.MAL"); }, 64},
      {"missing directory", [&] { disk_.OpenForInput("\\NOPE\\PE4.MAL"); }, 76},
      {"save in missing directory", [&] { disk_.OpenForOutput("NOPE\\PE4.MAL"); }, 76},
      {"file used as directory", [&] { disk_.OpenForInput("PE4.MAL\\X.MAL"); }, 76},
      {"list missing directory", [&] { disk_.List("\\NOPE\\*.MAL"); }, 76},
      {"rename onto existing", [&] { disk_.RenameFile("PE4.MAL", "PE10.MAL"); }, 58},
      {"rename onto other case", [&] { disk_.RenameFile("PE4.MAL", "pe10.mal"); }, 58},
      {"rename onto itself", [&] { disk_.RenameFile("PE4.MAL", "PE4.MAL"); }, 58},
      {"rename onto itself found by another spelling", [&] { disk_.RenameFile("pe4.mal", "PE4.MAL"); }, 58},
      {"rename across drives", [&] { disk_.RenameFile("PE4.MAL", "D:PE5.MAL"); }, 74},
      {"rename from other drive", [&] { disk_.RenameFile("D:PE4.MAL", "C:PE5.MAL"); }, 74},
      {"open directory", [&] { disk_.OpenForInput("DIR.MAL"); }, 75},
      {"save over directory", [&] { disk_.OpenForOutput("dir.mal"); }, 75},
      {"save over read-only", [&] { disk_.OpenForOutput("LOCKED.MAL"); }, 75},
      {"erase read-only", [&] { disk_.DeleteFiles("LOCKED.MAL"); }, 75},
      {"rename directory", [&] { disk_.RenameFile("CLASSES", "OTHER"); }, 75},
      {"free space of no drive", [&] { disk_.FreeBytes('Q'); }, 64},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.op), c.expected) << c.what;
  // None of the failures touched what was there.
  EXPECT_EQ(HostNames(c()),
            (std::set<std::string>{"CLASSES", "DIR.MAL", "LOCKED.MAL", "PE10.MAL", "PE4.MAL"}));
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "x");
}

TEST_F(DiskTest, ADirectoryWithoutWriteAccessIsAWriteProtectedDisk) {
  WriteFile(c() / "PE4.MAL", "x");
  // Checked from the directory's own mode bits, so it holds for root too.
  fs::permissions(c(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const struct {
    const char* what;
    std::function<void()> op;
  } cases[] = {
      {"save a new file", [&] { disk_.OpenForOutput("NEW.MAL"); }},
      {"save over a file", [&] { disk_.OpenForOutput("PE4.MAL"); }},
      {"erase", [&] { disk_.DeleteFiles("*.MAL"); }},
      {"rename", [&] { disk_.RenameFile("PE4.MAL", "PE5.MAL"); }},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.op), err::kPermissionDenied) << c.what;
  // Reading and listing still work, and nothing changed.
  EXPECT_EQ(Load("PE4.MAL"), "x");
  EXPECT_EQ(disk_.List("*.MAL").entries.size(), 1u);
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"PE4.MAL"}));
}

TEST_F(DiskTest, EveryOperationOnADriveWithNoDirectoryIsNotReady) {
  const std::function<void()> ops[] = {
      [&] { disk_.OpenForInput("A:PE4.MAL"); },
      [&] { disk_.OpenForOutput("A:PE4.MAL"); },
      [&] { disk_.List("A:*.MAL"); },
      [&] { disk_.List("A:"); },
      [&] { disk_.DeleteFiles("A:*.MAL"); },
      [&] { disk_.RenameFile("A:PE4.MAL", "A:PE5.MAL"); },
      [&] { disk_.ChangeDirectory("A:\\"); },
      [&] { disk_.FreeBytes('A'); },
  };
  for (size_t i = 0; i < std::size(ops); ++i) EXPECT_EQ(ErrorOf(ops[i]), 71) << "operation " << i;
  // Selecting it is fine, as it was with an empty floppy drive; using it is not.
  disk_.SelectDrive(0);
  EXPECT_EQ(disk_.defaultDrive(), 'A');
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("PE4.MAL"); }), 71);
  EXPECT_EQ(ErrorOf([&] { disk_.ChangeDirectory("\\"); }), 71);
  // The disk goes in: the same drive works.
  fs::create_directory(a());
  WriteFile(a() / "PE4.MAL", "on A");
  EXPECT_EQ(Load("PE4.MAL"), "on A");
}

TEST_F(DiskTest, NamesAreMatchedWithoutRegardToCaseAndNewFilesKeepTheirSpelling) {
  WriteFile(c() / "PE4.MAL", "old");
  EXPECT_EQ(Load("pe4.mal"), "old");
  EXPECT_EQ(Load("Pe4.MaL"), "old");
  Save("pe4.mal", "new");
  Save("Pe7.Fml", "seven");
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"PE4.MAL", "Pe7.Fml"}));
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "new");
  EXPECT_EQ(Load("PE7.FML"), "seven");
}

TEST_F(DiskTest, NamePartsLongerThanEightAndThreeAreCutAsDosDid) {
  Save("PERIOD4CLASS.MALE", "long");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PERIOD4C.MAL"});
  EXPECT_EQ(Load("period4classroom.mal"), "long");
  // A trailing point means no extension.
  Save("NOEXT.", "n");
  EXPECT_EQ(Load("NOEXT"), "n");
}

TEST_F(DiskTest, InputEndsAtTheEndOrAtByte26) {
  WriteFile(c() / "A.MAL", "AB\x1a" "CD");
  auto in = disk_.OpenForInput("A.MAL");
  EXPECT_FALSE(in->AtEnd());
  EXPECT_EQ(in->Peek(), 'A');
  EXPECT_EQ(in->Get(), 'A');
  EXPECT_EQ(in->Get(), 'B');
  EXPECT_TRUE(in->AtEnd());
  EXPECT_EQ(in->Peek(), -1);
  EXPECT_EQ(in->Get(), -1);

  WriteFile(c() / "EMPTY.MAL", "");
  EXPECT_TRUE(disk_.OpenForInput("EMPTY.MAL")->AtEnd());
  WriteFile(c() / "BYTES.MAL", std::string("\xff\x00\r\n", 4));
  EXPECT_EQ(Load("BYTES.MAL"), std::string("\xff\x00\r\n", 4));
}

TEST_F(DiskTest, OutputCountsColumnsAndEndsLinesWithCrLf) {
  auto out = disk_.OpenForOutput("R.MAL");
  EXPECT_EQ(out->Width(), 0);
  EXPECT_EQ(out->Column(), 1);
  out->Write("\"SMITH\"");
  EXPECT_EQ(out->Column(), 8);
  out->Write(",32.5");
  EXPECT_EQ(out->Column(), 13);
  out->LineEnd();
  EXPECT_EQ(out->Column(), 1);
  out->Write("X");
  out->LineEnd();
  out->Close();
  EXPECT_EQ(ReadFile(c() / "R.MAL"), "\"SMITH\",32.5\r\nX\r\n");
  EXPECT_EQ(ErrorOf([&] { out->Write("late"); }), err::kBadFileNumber);
}

TEST_F(DiskTest, TheOldFileStaysUntilTheNewOneIsClosed) {
  WriteFile(c() / "PE4.MAL", "OLD\r\n");
  {
    auto out = disk_.OpenForOutput("PE4.MAL");
    out->Write("NEW");
    out->LineEnd();
    EXPECT_EQ(Load("PE4.MAL"), "OLD\r\n");
    // Abandoned without Close (the error trap left the activity): nothing changes, nothing stays.
  }
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "OLD\r\n");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE4.MAL"});

  // A new file does not exist before Close either.
  {
    auto out = disk_.OpenForOutput("NEW.MAL");
    out->Write("x");
  }
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE4.MAL"});

  auto out = disk_.OpenForOutput("PE4.MAL");
  out->Write("NEW");
  out->LineEnd();
  out->Close();
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "NEW\r\n");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE4.MAL"});
  // The replacement keeps the old file's permissions.
  fs::permissions(c() / "PE4.MAL", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  Save("PE4.MAL", "AGAIN");
  EXPECT_EQ(fs::status(c() / "PE4.MAL").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST_F(DiskTest, AFullDiskAtCloseLeavesTheOldFileAndCloseCanBeRetried) {
  WriteFile(c() / "PE4.MAL", "OLD\r\n");
  auto out = disk_.OpenForOutput("PE4.MAL");
  const std::string record = "\"SOMEONE WITH A NAME\",32.5,15.25,70";
  for (int i = 0; i < 100; ++i) {
    out->Write(record);
    out->LineEnd();
  }
  {
    FileSizeLimit limit(1024);
    EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kDiskFull);
  }
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "OLD\r\n");
  // Room again: Retry runs the Close again and the whole new file is there, once.
  out->Close();
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += record + "\r\n";
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), expected);
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE4.MAL"});
}

TEST_F(DiskTest, ADriveThatGoesAwayBeforeCloseIsNotReady) {
  WriteFile(d() / "PE4.MAL", "OLD");
  auto out = disk_.OpenForOutput("D:PE4.MAL");
  out->Write("NEW");
  fs::remove_all(d());
  EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kDiskNotReady);
}

// "(R)etry with different disk": the Retry of Close writes the file to the disk now in the drive.
TEST_F(DiskTest, CloseRetriedAfterAnotherDiskIsPutInSavesOnThatDisk) {
  auto out = disk_.OpenForOutput("D:PE4.MAL");
  out->Write("NEW");
  out->LineEnd();
  fs::rename(d(), tmp_.path() / "first-disk");
  EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kDiskNotReady);
  fs::create_directory(d());
  WriteFile(d() / "OTHER.MAL", "other");
  EXPECT_EQ(ErrorOf([&] { out->Close(); }), 0);
  EXPECT_EQ(ReadFile(d() / "PE4.MAL"), "NEW\r\n");
  EXPECT_EQ(HostNames(d()), (std::set<std::string>{"OTHER.MAL", "PE4.MAL"}));
}

TEST_F(DiskTest, PathsUseBackslashesOrSlashesAndNeverLeaveTheRoot) {
  fs::create_directories(c() / "Classes" / "Fall");
  WriteFile(c() / "Classes" / "Fall" / "PE4.MAL", "fall");
  WriteFile(c() / "TOP.MAL", "top");
  WriteFile(tmp_.path() / "SECRET.MAL", "outside");
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"\\CLASSES\\FALL\\PE4.MAL", "fall"},
      {"/classes/fall/pe4.mal", "fall"},
      {"C:\\Classes\\Fall\\PE4.MAL", "fall"},
      {"CLASSES\\FALL\\..\\..\\TOP.MAL", "top"},
      {"CLASSES\\.\\FALL\\.\\PE4.MAL", "fall"},
      {"..\\TOP.MAL", "top"},
      {"\\..\\..\\TOP.MAL", "top"},
      {"CLASSES\\\\FALL\\PE4.MAL", "fall"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.name), c.expected) << c.name;
  // Above the root there is only the root.
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("..\\SECRET.MAL"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("\\..\\..\\SECRET.MAL"); }), 53);
  Save("..\\..\\MADE.MAL", "m");
  EXPECT_TRUE(fs::exists(c() / "MADE.MAL"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "MADE.MAL"));
}

TEST_F(DiskTest, LinksThatLeadOutOfTheDriveAreNotThere) {
  fs::create_directory(tmp_.path() / "elsewhere");
  WriteFile(tmp_.path() / "elsewhere" / "X.MAL", "outside");
  WriteFile(tmp_.path() / "SECRET.MAL", "outside");
  fs::create_directory_symlink(tmp_.path() / "elsewhere", c() / "OUT");
  fs::create_symlink(tmp_.path() / "SECRET.MAL", c() / "LEAK.MAL");
  fs::create_directory(c() / "REAL");
  WriteFile(c() / "REAL" / "IN.MAL", "inside");
  fs::create_directory_symlink(c() / "REAL", c() / "ALIAS");
  fs::create_symlink(c() / "REAL" / "IN.MAL", c() / "SAME.MAL");

  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("LEAK.MAL"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("OUT\\X.MAL"); }), 76);
  EXPECT_EQ(disk_.ChangeDirectory("OUT"), 3);
  EXPECT_EQ(ErrorOf([&] { disk_.DeleteFiles("LEAK.MAL"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.RenameFile("LEAK.MAL", "MINE.MAL"); }), 53);
  EXPECT_EQ(ReadFile(tmp_.path() / "SECRET.MAL"), "outside");
  EXPECT_TRUE(fs::is_symlink(c() / "LEAK.MAL"));
  // Links that stay inside work like what they point at.
  EXPECT_EQ(Load("ALIAS\\IN.MAL"), "inside");
  EXPECT_EQ(Load("SAME.MAL"), "inside");
  EXPECT_THAT(EntryTexts(disk_.List("*.*")), ElementsAre("ALIAS/", "REAL/", "SAME.MAL"));
}

TEST_F(DiskTest, ChangeDirectoryMovesTheDrivesCurrentDirectory) {
  fs::create_directories(c() / "Classes" / "Fall");
  WriteFile(c() / "PE4.MAL", "x");
  fs::create_directory(d() / "DATA");
  struct Case {
    const char* path;
    int code;
    const char* cText;
    const char* dText;
  };
  const Case steps[] = {
      {"", 3, "C:\\", "D:\\"},
      {"C:", 3, "C:\\", "D:\\"},
      {"NOPE", 3, "C:\\", "D:\\"},
      {"PE4.MAL", 3, "C:\\", "D:\\"},
      {"CLA*", 3, "C:\\", "D:\\"},
      {"Q:\\", 3, "C:\\", "D:\\"},
      {"..", 0, "C:\\", "D:\\"},
      {"classes", 0, "C:\\Classes", "D:\\"},
      {"FALL\\", 0, "C:\\Classes\\Fall", "D:\\"},
      {"..", 0, "C:\\Classes", "D:\\"},
      {"\\", 0, "C:\\", "D:\\"},
      {"/CLASSES/FALL", 0, "C:\\Classes\\Fall", "D:\\"},
      {"D:DATA", 0, "C:\\Classes\\Fall", "D:\\DATA"},
      {"d:\\", 0, "C:\\Classes\\Fall", "D:\\"},
      {"\\NOPE\\FALL", 3, "C:\\Classes\\Fall", "D:\\"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(disk_.ChangeDirectory(s.path), s.code) << s.path;
    EXPECT_EQ(disk_.CurrentDirectoryText('C'), s.cText) << s.path;
    EXPECT_EQ(disk_.CurrentDirectoryText('d'), s.dText) << s.path;
  }
  // Names without a path are now in C:\Classes\Fall.
  Save("P1.MAL", "p1");
  EXPECT_TRUE(fs::exists(c() / "Classes" / "Fall" / "P1.MAL"));
  EXPECT_EQ(Load("\\CLASSES\\FALL\\P1.MAL"), "p1");
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("PE4.MAL"); }), 53);
  EXPECT_EQ(Load("\\PE4.MAL"), "x");
}

TEST_F(DiskTest, ACurrentDirectoryRemovedFromUnderTheProgramIsAMissingPath) {
  fs::create_directory(c() / "GONE");
  ASSERT_EQ(disk_.ChangeDirectory("GONE"), 0);
  fs::remove(c() / "GONE");
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("PE4.MAL"); }), 76);
  EXPECT_EQ(disk_.ChangeDirectory("SUB"), 3);
  EXPECT_EQ(disk_.ChangeDirectory("\\"), 0);
}

TEST_F(DiskTest, SelectDriveChangesWhereNamesWithoutADriveGo) {
  WriteFile(d() / "PE4.MAL", "on D");
  disk_.SelectDrive(3);
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  EXPECT_EQ(Load("PE4.MAL"), "on D");
  disk_.SelectDrive(16);  // Q: names no drive
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  disk_.SelectDrive(1);  // B: neither
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  disk_.SelectDrive(2);
  EXPECT_EQ(disk_.defaultDrive(), 'C');
  EXPECT_EQ(Load("D:PE4.MAL"), "on D");
}

TEST_F(DiskTest, HelpTextsComeFromTheDataDriveFirstThenTheProgramsOwnFolders) {
  const fs::path first = tmp_.path() / "help1";
  const fs::path second = tmp_.path() / "help2";
  fs::create_directories(first);
  fs::create_directories(second);
  WriteFile(second / "tvhelp.txt", "second\r\n");
  WriteFile(second / "help.txt", "roster help\r\n");
  WriteFile(first / "HELP.TXT", "first\r\n");
  disk_.SetHelpDirectories({first, second});
  // Not on the drive: the first folder that has it, the name matched without regard to case.
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "second\r\n");
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("help.txt")), "first\r\n");
  // The drive's current directory wins.
  fs::create_directory(c() / "CLASSES");
  WriteFile(c() / "CLASSES" / "TVHELP.TXT", "school\r\n");
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "second\r\n");
  ASSERT_EQ(disk_.ChangeDirectory("\\CLASSES"), 0);
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "school\r\n");
}

TEST_F(DiskTest, OnlyAPlainHelpNameThatIsNotFoundLooksElsewhere) {
  const fs::path own = tmp_.path() / "own";
  fs::create_directories(own / "SUB");
  WriteFile(own / "tvhelp.txt", "own\r\n");
  WriteFile(own / "SUB" / "tvhelp.txt", "own\r\n");
  WriteFile(own / "other.txt", "own\r\n");
  fs::create_directory(own / "DIR.TXT");
  disk_.SetHelpDirectories({own});
  fs::create_directory(c() / "HELP.TXT");
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("C:tvhelp.txt"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("\\tvhelp.txt"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("SUB\\tvhelp.txt"); }), 76);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("nothere.txt"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("DIR.TXT"); }), 53);  // a folder is no text
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("HELP.TXT"); }), 75);  // the drive's own answer stands
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("tv*.txt"); }), 64);
  // A data drive that is not ready says so; the program's own texts do not hide it.
  disk_.SelectDrive(0);
  ASSERT_EQ(disk_.defaultDrive(), 'A');
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("tvhelp.txt"); }), 71);
}

TEST_F(DiskTest, ListingShowsMatchingDosNamesInNameOrder) {
  for (const char* n : {"PE4.MAL", "pe10.mal", "PE.FML", "PE4.FML", "PE10.FML", "NOTES", "README.TXT",
                        "LongFileName.mal", ".hidden.mal", "TWO.PT.MAL", "SP ACE.MAL"})
    WriteFile(c() / n, "x");
  fs::create_directory(c() / "CLASSES");
  fs::create_directory(c() / "OLD.MAL");
  ASSERT_EQ(::mkfifo((c() / "PIPE.MAL").c_str(), 0600), 0);

  struct Case {
    const char* pattern;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"*.MAL", {"OLD.MAL/", "pe10.mal", "PE4.MAL"}},
      {"*.mal", {"OLD.MAL/", "pe10.mal", "PE4.MAL"}},
      {"*.MALE", {"OLD.MAL/", "pe10.mal", "PE4.MAL"}},
      {"PE?.FML", {"PE.FML", "PE4.FML"}},
      {"PE??.*", {"PE.FML", "PE10.FML", "pe10.mal", "PE4.FML", "PE4.MAL"}},
      {"P*.F*", {"PE.FML", "PE10.FML", "PE4.FML"}},
      {"*", {"CLASSES/", "NOTES"}},
      {"*.", {"CLASSES/", "NOTES"}},
      {"*.*", {"CLASSES/", "NOTES", "OLD.MAL/", "PE.FML", "PE10.FML", "pe10.mal", "PE4.FML", "PE4.MAL",
               "README.TXT"}},
      {"README.TXT", {"README.TXT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryTexts(disk_.List(c.pattern)), c.entries) << c.pattern;

  const DirectoryListing l = disk_.List("*.MAL");
  EXPECT_EQ(l.directory, "C:\\");
  EXPECT_GT(l.freeBytes, 0u);
  // Other programs write to the same file system meanwhile: the two looks agree only roughly.
  const uint64_t now = disk_.FreeBytes('C');
  EXPECT_LT(l.freeBytes > now ? l.freeBytes - now : now - l.freeBytes, uint64_t{256} << 20);
  ASSERT_EQ(l.entries.size(), 3u);
  EXPECT_EQ(l.entries[2].name, "PE4");
  EXPECT_EQ(l.entries[2].extension, "MAL");
  EXPECT_FALSE(l.entries[2].isDirectory);
  EXPECT_TRUE(l.entries[0].isDirectory);
}

TEST_F(DiskTest, APatternThatNamesADirectoryListsAllOfIt) {
  fs::create_directory(c() / "Classes");
  WriteFile(c() / "Classes" / "PE4.MAL", "x");
  WriteFile(c() / "Classes" / "PE5.FML", "x");
  WriteFile(c() / "TOP.MAL", "x");
  fs::create_directory(d() / "SUB");
  WriteFile(d() / "SUB" / "D.MAL", "x");
  struct Case {
    const char* pattern;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"CLASSES", {"PE4.MAL", "PE5.FML"}},
      {"\\classes\\", {"PE4.MAL", "PE5.FML"}},
      {"\\CLASSES\\*.FML", {"PE5.FML"}},
      {"", {"Classes/", "TOP.MAL"}},
      {"\\", {"Classes/", "TOP.MAL"}},
      {"C:", {"Classes/", "TOP.MAL"}},
      {".", {"Classes/", "TOP.MAL"}},
      {"CLASSES\\..", {"Classes/", "TOP.MAL"}},
      {"D:SUB", {"D.MAL"}},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryTexts(disk_.List(c.pattern)), c.entries) << c.pattern;
  // The first line names the drive's current directory, wherever the pattern looked.
  EXPECT_EQ(disk_.List("\\CLASSES\\*.*").directory, "C:\\");
  EXPECT_EQ(disk_.List("D:SUB").directory, "D:\\");
  ASSERT_EQ(disk_.ChangeDirectory("CLASSES"), 0);
  EXPECT_EQ(disk_.List("*.MAL").directory, "C:\\Classes");
  EXPECT_THAT(EntryTexts(disk_.List("..")), ElementsAre("Classes/", "TOP.MAL"));
}

TEST_F(DiskTest, DeleteFilesErasesEveryFileMatchingThePattern) {
  for (const char* n : {"PE4.MAL", "pe10.mal", "PE4.FML", "PE10.FML", "PE.FML", "KEEP.TXT"})
    WriteFile(c() / n, "x");
  fs::create_directory(c() / "DIR.FML");
  disk_.DeleteFiles("PE?.FML");
  EXPECT_EQ(HostNames(c()),
            (std::set<std::string>{"DIR.FML", "KEEP.TXT", "PE10.FML", "PE4.MAL", "pe10.mal"}));
  disk_.DeleteFiles("pe4.mal");
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"DIR.FML", "KEEP.TXT", "PE10.FML", "pe10.mal"}));
  disk_.DeleteFiles("*.fml");
  // A directory that matches is never erased.
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"DIR.FML", "KEEP.TXT", "pe10.mal"}));
  EXPECT_EQ(ErrorOf([&] { disk_.DeleteFiles("*.FML"); }), 53);
}

TEST_F(DiskTest, DeleteFilesErasesWhatItCanAndReportsAReadOnlyFile) {
  for (const char* n : {"A.FML", "B.FML", "C.FML"}) WriteFile(c() / n, "x");
  fs::permissions(c() / "B.FML", fs::perms::owner_read);
  EXPECT_EQ(ErrorOf([&] { disk_.DeleteFiles("*.FML"); }), 75);
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"B.FML"});
}

TEST_F(DiskTest, RenameFileGivesTheFileItsNewName) {
  WriteFile(c() / "PE4.MAL", "data");
  disk_.RenameFile("pe4.mal", "PE10.mal");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE10.mal"});
  EXPECT_EQ(Load("PE10.MAL"), "data");
  fs::create_directory(c() / "OLD");
  disk_.RenameFile("C:PE10.MAL", "C:\\OLD\\PE10.MAL");
  EXPECT_EQ(ReadFile(c() / "OLD" / "PE10.MAL"), "data");
  // A read-only file may still be renamed.
  fs::permissions(c() / "OLD" / "PE10.MAL", fs::perms::owner_read);
  disk_.RenameFile("OLD\\PE10.MAL", "OLD\\PE11.MAL");
  EXPECT_EQ(HostNames(c() / "OLD"), std::set<std::string>{"PE11.MAL"});
}

TEST_F(DiskTest, RenameToAnotherSpellingOfItsOwnNameRewritesTheName) {
  WriteFile(c() / "girls10.fml", "data");
  disk_.RenameFile("GIRLS10.FML", "GIRLS10.FML");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"GIRLS10.FML"});
  EXPECT_EQ(ReadFile(c() / "GIRLS10.FML"), "data");
  // Another file of that name in another spelling is still a clash.
  WriteFile(c() / "pe4.mal", "one");
  WriteFile(c() / "PE5.MAL", "two");
  EXPECT_EQ(ErrorOf([&] { disk_.RenameFile("PE5.MAL", "PE4.MAL"); }), 58);
  EXPECT_EQ(ReadFile(c() / "pe4.mal"), "one");
}

TEST(DiskSetupTest, DriveOptions) {
  struct Case {
    const char* text;
    bool ok;
    char letter;
    const char* dir;
  };
  const Case cases[] = {
      {"A=/media/usb", true, 'A', "/media/usb"},
      {"b:=/mnt/b", true, 'B', "/mnt/b"},
      {"D=rel/dir", true, 'D', "rel/dir"},
      {"A=", false, 0, ""},
      {"A/media", false, 0, ""},
      {"1=/x", false, 0, ""},
      {"AB=/x", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const auto& c : cases) {
    const auto r = ParseDriveOption(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(r->first, c.letter) << c.text;
    EXPECT_EQ(r->second, fs::path(c.dir)) << c.text;
  }
}

TEST(DiskSetupTest, WithoutCTheStartingDirectoryIsC) {
  TempDir tmp;
  Disk disk({{'d', tmp.path()}}, 'D');
  EXPECT_EQ(disk.defaultDrive(), 'D');
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\");
  WriteFile(tmp.path() / "X.MAL", "x");
  EXPECT_EQ(EntryTexts(disk.List("*.MAL")), std::vector<std::string>{"X.MAL"});
  // C: lists the directory the program runs in; it is there, so it is ready.
  EXPECT_EQ(ErrorOf([&] { disk.FreeBytes('C'); }), 0);
  Disk unknownDefault({}, 'Z');
  EXPECT_EQ(unknownDefault.defaultDrive(), 'C');
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// A directory on the way to a file being saved is swapped for a link that leads out of the
// drive between the open and the Close: nothing is written outside, the outside is untouched.
TEST_F(DiskTest, ADirectorySwappedForALinkBeforeCloseLeadsNowhere) {
  fs::create_directory(c() / "CLASSES");
  fs::create_directory(tmp_.path() / "elsewhere");
  WriteFile(tmp_.path() / "elsewhere" / "PE4.MAL", "outside");
  auto out = disk_.OpenForOutput("CLASSES\\PE4.MAL");
  out->Write("NEW");
  fs::rename(c() / "CLASSES", c() / "MOVED");
  fs::create_directory_symlink(tmp_.path() / "elsewhere", c() / "CLASSES");
  EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kPathNotFound);
  EXPECT_EQ(ReadFile(tmp_.path() / "elsewhere" / "PE4.MAL"), "outside");
  EXPECT_EQ(HostNames(tmp_.path() / "elsewhere"), std::set<std::string>{"PE4.MAL"});
  EXPECT_TRUE(HostNames(c() / "MOVED").empty());
}

// Entries the program does not show are never replaced by a save under their name.
TEST_F(DiskTest, ASaveOntoAHiddenEntryIsABadFileName) {
  WriteFile(tmp_.path() / "SECRET.MAL", "outside");
  fs::create_symlink(tmp_.path() / "SECRET.MAL", c() / "LEAK.MAL");
  fs::create_symlink(c() / "NOWHERE.MAL", c() / "BROKEN.MAL");
  ASSERT_EQ(::mkfifo((c() / "PIPE.MAL").c_str(), 0644), 0);
  for (const char* name : {"LEAK.MAL", "BROKEN.MAL", "PIPE.MAL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { Save(name, "NEW"); }), err::kBadFileName);
  }
  EXPECT_TRUE(fs::is_symlink(c() / "LEAK.MAL"));
  EXPECT_TRUE(fs::is_symlink(c() / "BROKEN.MAL"));
  EXPECT_TRUE(fs::is_fifo(c() / "PIPE.MAL"));
  EXPECT_EQ(ReadFile(tmp_.path() / "SECRET.MAL"), "outside");
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"BROKEN.MAL", "LEAK.MAL", "PIPE.MAL"}));

  // One that turns into such an entry between the open and the Close is refused at Close.
  auto out = disk_.OpenForOutput("LATER.MAL");
  out->Write("NEW");
  ASSERT_EQ(::mkfifo((c() / "LATER.MAL").c_str(), 0644), 0);
  EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kBadFileName);
  EXPECT_TRUE(fs::is_fifo(c() / "LATER.MAL"));
  // A link that stays inside the drive is a file like any other: a save replaces the link.
  WriteFile(c() / "REAL.MAL", "real");
  fs::create_symlink(c() / "REAL.MAL", c() / "ALIAS.MAL");
  Save("ALIAS.MAL", "NEW");
  EXPECT_EQ(ReadFile(c() / "ALIAS.MAL"), "NEW");
  EXPECT_EQ(ReadFile(c() / "REAL.MAL"), "real");
}

// While a file is being written it has no name in the directory: a program that dies there
// leaves nothing behind.
TEST_F(DiskTest, NoTemporaryNameIsSeenBeforeCloseEnds) {
  auto out = disk_.OpenForOutput("PE4.MAL");
  out->Write("NEW");
  EXPECT_TRUE(HostNames(c()).empty());
  out->Close();
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PE4.MAL"});
}

// Only ordinary files of a sensible size are read, and never past the limit.
TEST_F(DiskTest, InputIsAnOrdinaryFileOfASensibleSize) {
  WriteFile(c() / "BIG.MAL", std::string(kMaxTextFileBytes + 1, 'x'));
  WriteFile(c() / "FITS.MAL", std::string(kMaxTextFileBytes, 'y'));
  ASSERT_EQ(::mkfifo((c() / "PIPE.MAL").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", c() / "ZERO.MAL");
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("BIG.MAL"); }), err::kPathFileAccessError);
  EXPECT_EQ(Load("FITS.MAL").size(), kMaxTextFileBytes);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("PIPE.MAL"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("ZERO.MAL"); }), err::kFileNotFound);
}

TEST(RegularFileTest, RefusesWhatIsNoOrdinaryFileOrTooLarge) {
  TempDir tmp;
  using Status = RegularFileRead::Status;
  WriteFile(tmp.path() / "ok", "abc");
  WriteFile(tmp.path() / "big", std::string(101, 'x'));
  ASSERT_EQ(::mkfifo((tmp.path() / "fifo").c_str(), 0644), 0);
  struct Case {
    fs::path path;
    Status status;
  };
  const Case cases[] = {
      {tmp.path() / "ok", Status::Ok},           {tmp.path() / "big", Status::TooLarge},
      {tmp.path() / "fifo", Status::NotRegular}, {"/dev/zero", Status::NotRegular},
      {tmp.path(), Status::Directory},           {tmp.path() / "none", Status::HostError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const RegularFileRead r = ReadRegularFile(c.path, 100);
    EXPECT_EQ(r.status, c.status);
    if (c.status == Status::Ok) {
      EXPECT_EQ(r.bytes, "abc");
    }
  }
  EXPECT_EQ(ReadRegularFile(tmp.path() / "none", 100).hostErrno, ENOENT);
  // A file that grows past the limit after it was looked at is still cut off there.
  const int fd = ::open((tmp.path() / "ok").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  WriteFile(tmp.path() / "ok", std::string(500, 'z'));
  EXPECT_EQ(ReadRegularFile(fd, 100).status, Status::TooLarge);
  ::close(fd);
}

}  // namespace
}  // namespace console
