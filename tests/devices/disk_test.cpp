// The disk as a whole: error numbers, drives that are there or not, help texts, set-up.
#include "console/devices/disk.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "console/devices/device_error.h"
#include "devices/disk_fixture.h"
#include "support/files.h"

namespace console {
namespace {

// The same host error can give different numbers by operation: ENOENT is 53 when reading or
// removing but 76 when writing, and EACCES is 70 when writing but 75 when reading or removing.
TEST(DiskErrorNumberTest, HostErrorsBecomeDosNumbersByOperation) {
  struct Case {
    int host;
    DiskOp op;
    int expected;
  };
  // The last two rows hold that EOVERFLOW, and even an errno of 0, still give 57, the number EIO
  // has, so a failure without a telling errno is not reported as success.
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

// All cases share one disk and one set of files, so a case that wrongly succeeded could upset the
// later ones as well as the check of the directory at the end.
TEST_F(DiskTest, FailuresRaiseTheirErrorNumbers) {
  fs::create_directory(c() / "CLASSES");
  fs::create_directory(c() / "DIR.MAL");
  WriteFile(c() / "PE4.MAL", "x");
  WriteFile(c() / "PE10.MAL", "y");
  WriteFile(c() / "LOCKED.MAL", "z");
  // With the write bits gone, saving over LOCKED.MAL and erasing it both give 75, although its
  // directory can still be written.
  fs::permissions(c() / "LOCKED.MAL", fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    const char* what;
    std::function<void()> op;
    int expected;
  };
  // The number tells which check stopped the call. An extension alone such as .MAL is 53 when it
  // is looked for but 64 when it is to be saved. CLASSES is 53 for an erase, which finds no file
  // of that name, but 75 for a rename, which finds the directory. A rename from D: to C: gives 74
  // although this test put no PE4.MAL on D:, so the drives are compared before the source is
  // missed.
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
  // The set of names would not show a file that was emptied or overwritten, so the content is
  // checked too.
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "x");
}

// Here the directory is read-only and the file is not, the reverse of LOCKED.MAL above, and the
// error differs: permission denied instead of 75.
TEST_F(DiskTest, ADirectoryWithoutWriteAccessIsAWriteProtectedDisk) {
  WriteFile(c() / "PE4.MAL", "x");
  // Checked from the directory's own mode bits, so it holds for root too.
  fs::permissions(c(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // There is no column for the number because all four operations must fail alike. PE4.MAL loses
  // no permission of its own, so the save over it is refused on account of its directory.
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
  // The exact set also rules out a half-made NEW.MAL or a working file left behind by a refused
  // save.
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"PE4.MAL"}));
}

// Drive A: is set up in the fixture but its directory a() does not exist until this test makes it.
// ChangeDirectory raises 71 here, where a missing directory on a ready drive makes it return 3.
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
  // The operations carry no names, so the index is what tells a failing one apart.
  for (size_t i = 0; i < std::size(ops); ++i) EXPECT_EQ(ErrorOf(ops[i]), 71) << "operation " << i;
  // Selecting it is fine, as it was with an empty floppy drive; using it is not.
  disk_.SelectDrive(0);
  EXPECT_EQ(disk_.defaultDrive(), 'A');
  // A: is now the default drive, so names without a letter meet the same error as those with A:
  // did.
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("PE4.MAL"); }), 71);
  EXPECT_EQ(ErrorOf([&] { disk_.ChangeDirectory("\\"); }), 71);
  // The disk goes in: the same drive works.
  fs::create_directory(a());
  // Neither a new Disk nor another SelectDrive comes before the load, so whether a drive is ready
  // has to be found out at each use and not remembered from the failures above.
  WriteFile(a() / "PE4.MAL", "on A");
  EXPECT_EQ(Load("PE4.MAL"), "on A");
}

TEST_F(DiskTest, SelectDriveChangesWhereNamesWithoutADriveGo) {
  WriteFile(d() / "PE4.MAL", "on D");
  // Drives are numbered from 0 for A:, so 3 is D:. PE4.MAL was written only there, and loading it
  // by its bare name shows that the default really moved.
  disk_.SelectDrive(3);
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  EXPECT_EQ(Load("PE4.MAL"), "on D");
  disk_.SelectDrive(16);  // Q: names no drive
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  disk_.SelectDrive(1);  // B: neither
  EXPECT_EQ(disk_.defaultDrive(), 'D');
  // Back on C:, a name with its own letter still reaches D:, whatever the default is.
  disk_.SelectDrive(2);
  EXPECT_EQ(disk_.defaultDrive(), 'C');
  EXPECT_EQ(Load("D:PE4.MAL"), "on D");
}

// The search goes through the current directory of the default drive, then the help directories in
// the order they were given, and stops at the first hit.
TEST_F(DiskTest, HelpTextsComeFromTheDataDriveFirstThenTheProgramsOwnFolders) {
  const fs::path first = tmp_.path() / "help1";
  const fs::path second = tmp_.path() / "help2";
  fs::create_directories(first);
  fs::create_directories(second);
  WriteFile(second / "tvhelp.txt", "second\r\n");
  WriteFile(second / "help.txt", "roster help\r\n");
  // Both folders have this text. The order of the folders decides, so HELP.TXT here beats help.txt
  // in the second folder, although that one matches the requested spelling exactly.
  WriteFile(first / "HELP.TXT", "first\r\n");
  disk_.SetHelpDirectories({first, second});
  // Not on the drive: the first folder that has it, the name matched without regard to case.
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "second\r\n");
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("help.txt")), "first\r\n");
  // The drive's current directory wins.
  fs::create_directory(c() / "CLASSES");
  WriteFile(c() / "CLASSES" / "TVHELP.TXT", "school\r\n");
  // The drive has the file by now, but in CLASSES while the current directory is still the root,
  // so the help folder answers. Only the ChangeDirectory below brings the school's text forward.
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "second\r\n");
  ASSERT_EQ(disk_.ChangeDirectory("\\CLASSES"), 0);
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "school\r\n");
}

// Folders given to be found later are looked for once, at the first help text the drive lacks.
TEST_F(DiskTest, HelpFoldersFoundLaterAreFoundOnceWhenFirstNeeded) {
  const fs::path own = tmp_.path() / "own";
  fs::create_directories(own);
  WriteFile(own / "tvhelp.txt", "own\r\n");
  WriteFile(c() / "HELP.TXT", "drive\r\n");
  int found = 0;
  disk_.SetHelpDirectoriesLater([&] {
    ++found;
    return std::vector<fs::path>{own};
  });
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("help.txt")), "drive\r\n");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "own\r\n");
  EXPECT_EQ(ReadAll(*disk_.OpenHelpFile("tvhelp.txt")), "own\r\n");
  EXPECT_EQ(ErrorOf([&] { disk_.OpenHelpFile("nothere.txt"); }), 53);
  EXPECT_EQ(found, 1);
}

// Two conditions must both hold before the program's own folders are tried: the name has no drive
// or path, and the drive's answer was that the file is not found. Any other error is passed on as
// it is.
TEST_F(DiskTest, OnlyAPlainHelpNameThatIsNotFoundLooksElsewhere) {
  const fs::path own = tmp_.path() / "own";
  fs::create_directories(own / "SUB");
  WriteFile(own / "tvhelp.txt", "own\r\n");
  // With this file in place, SUB\tvhelp.txt would be found if names with a path were tried in the
  // help folders; the 76 below shows that they are not.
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

TEST(DiskSetupTest, DriveOptions) {
  struct Case {
    const char* text;
    bool ok;
    char letter;
    const char* dir;
  };
  // A colon after the letter is allowed and the letter is made upper case, so b:=/mnt/b gives B
  // and /mnt/b. Refused are an empty directory, a missing equals sign, a digit for the letter and
  // two letters.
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
    // This must be an ASSERT: r is dereferenced below, and an option wrongly refused would leave
    // it empty. For refused options the letter and directory in the table are fillers and are not
    // compared.
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(r->first, c.letter) << c.text;
    EXPECT_EQ(r->second, fs::path(c.dir)) << c.text;
  }
}

TEST(DiskSetupTest, WithoutCTheStartingDirectoryIsC) {
  TempDir tmp;
  // The drive is given as a small d and the default as a capital D; both mean the same drive, and
  // the listing below finds X.MAL there without a letter.
  Disk disk({{'d', tmp.path()}}, 'D');
  EXPECT_EQ(disk.defaultDrive(), 'D');
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\");
  WriteFile(tmp.path() / "X.MAL", "x");
  EXPECT_EQ(EntryTexts(disk.List("*.MAL")), std::vector<std::string>{"X.MAL"});
  // C: lists the directory the program runs in; it is there, so it is ready.
  EXPECT_EQ(ErrorOf([&] { disk.FreeBytes('C'); }), 0);
  // A default that names no drive falls back to C:, which exists even when the list of drives is
  // empty.
  Disk unknownDefault({}, 'Z');
  EXPECT_EQ(unknownDefault.defaultDrive(), 'C');
}

}  // namespace
}  // namespace console
