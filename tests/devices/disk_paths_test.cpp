// Paths inside a drive: separators, the root as the top, links, the current directory.
#include "console/devices/disk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/disk_fixture.h"
#include "support/files.h"

namespace console {
namespace {

using ::testing::ElementsAre;

TEST_F(DiskTest, PathsUseBackslashesOrSlashesAndNeverLeaveTheRoot) {
  fs::create_directories(c() / "Classes" / "Fall");
  WriteFile(c() / "Classes" / "Fall" / "PE4.MAL", "fall");
  WriteFile(c() / "TOP.MAL", "top");
  // This file lies outside the drive's root, so the 53s below mean the path was held at the root,
  // not just that no such file existed.
  WriteFile(tmp_.path() / "SECRET.MAL", "outside");
  struct Case {
    const char* name;
    const char* expected;
  };
  // Down two levels and up two, CLASSES\FALL\..\..\TOP.MAL ends at the root. ..\TOP.MAL starts
  // there, so its step up is dropped and the same file loads.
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
  // Saving is held to the same top: two steps up from the root still make the file in c(), and
  // none appears outside.
  Save("..\\..\\MADE.MAL", "m");
  EXPECT_TRUE(fs::exists(c() / "MADE.MAL"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "MADE.MAL"));
}

TEST_F(DiskTest, LinksThatLeadOutOfTheDriveAreNotThere) {
  fs::create_directory(tmp_.path() / "elsewhere");
  WriteFile(tmp_.path() / "elsewhere" / "X.MAL", "outside");
  WriteFile(tmp_.path() / "SECRET.MAL", "outside");
  // Both targets exist, so a refusal below comes from where the link leads, not from a dangling
  // link.
  fs::create_directory_symlink(tmp_.path() / "elsewhere", c() / "OUT");
  fs::create_symlink(tmp_.path() / "SECRET.MAL", c() / "LEAK.MAL");
  fs::create_directory(c() / "REAL");
  WriteFile(c() / "REAL" / "IN.MAL", "inside");
  fs::create_directory_symlink(c() / "REAL", c() / "ALIAS");
  fs::create_symlink(c() / "REAL" / "IN.MAL", c() / "SAME.MAL");

  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("LEAK.MAL"); }), 53);
  // A link refused as the last name gives 53, like a missing file; refused as a directory on the
  // way it gives 76, like a missing path.
  EXPECT_EQ(ErrorOf([&] { disk_.OpenForInput("OUT\\X.MAL"); }), 76);
  EXPECT_EQ(disk_.ChangeDirectory("OUT"), 3);
  EXPECT_EQ(ErrorOf([&] { disk_.DeleteFiles("LEAK.MAL"); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk_.RenameFile("LEAK.MAL", "MINE.MAL"); }), 53);
  EXPECT_EQ(ReadFile(tmp_.path() / "SECRET.MAL"), "outside");
  EXPECT_TRUE(fs::is_symlink(c() / "LEAK.MAL"));
  // Links that stay inside work like what they point at.
  EXPECT_EQ(Load("ALIAS\\IN.MAL"), "inside");
  EXPECT_EQ(Load("SAME.MAL"), "inside");
  // LEAK.MAL and OUT are left out although both stand in the host directory, while ALIAS gets the
  // slash of a directory.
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

}  // namespace
}  // namespace console
