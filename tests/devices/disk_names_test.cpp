// DOS names and patterns on a drive: case, the 8.3 cut, listing, erasing and renaming by name.
#include "console/devices/disk.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

#include "devices/disk_fixture.h"
#include "support/files.h"

namespace console {
namespace {

using ::testing::ElementsAre;

TEST_F(DiskTest, NamesAreMatchedWithoutRegardToCaseAndNewFilesKeepTheirSpelling) {
  WriteFile(c() / "PE4.MAL", "old");
  EXPECT_EQ(Load("pe4.mal"), "old");
  EXPECT_EQ(Load("Pe4.MaL"), "old");
  // The save finds the existing PE4.MAL whatever the case, replaces its contents and leaves the
  // host name as it was. Creating a second file called pe4.mal would make later lookups ambiguous
  // on a host that tells case apart.
  Save("pe4.mal", "new");
  Save("Pe7.Fml", "seven");
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"PE4.MAL", "Pe7.Fml"}));
  EXPECT_EQ(ReadFile(c() / "PE4.MAL"), "new");
  EXPECT_EQ(Load("PE7.FML"), "seven");
}

TEST_F(DiskTest, NamePartsLongerThanEightAndThreeAreCutAsDosDid) {
  Save("PERIOD4CLASS.MALE", "long");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"PERIOD4C.MAL"});
  // The name asked for is cut the same way as the saved one: period4classroom becomes period4c,
  // which matches PERIOD4C without regard to case.
  EXPECT_EQ(Load("period4classroom.mal"), "long");
  // A trailing point means no extension.
  Save("NOEXT.", "n");
  EXPECT_EQ(Load("NOEXT"), "n");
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

  const format::DirectoryListing l = disk_.List("*.MAL");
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
  // A directory name with or without a trailing backslash lists its contents, while an empty
  // pattern, a bare drive or a point lists the current directory, here the root. CLASSES\.. climbs
  // back to the root.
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
  // From here on relative patterns start in Classes, so .. reaches the root. The reported
  // directory uses the host's spelling, not the CLASSES typed here.
  ASSERT_EQ(disk_.ChangeDirectory("CLASSES"), 0);
  EXPECT_EQ(disk_.List("*.MAL").directory, "C:\\Classes");
  EXPECT_THAT(EntryTexts(disk_.List("..")), ElementsAre("Classes/", "TOP.MAL"));
}

TEST_F(DiskTest, DeleteFilesErasesEveryFileMatchingThePattern) {
  for (const char* n : {"PE4.MAL", "pe10.mal", "PE4.FML", "PE10.FML", "PE.FML", "KEEP.TXT"})
    WriteFile(c() / n, "x");
  fs::create_directory(c() / "DIR.FML");
  // PE.FML and PE4.FML go; PE10.FML stays because its base is one character too long for the
  // pattern.
  disk_.DeleteFiles("PE?.FML");
  EXPECT_EQ(HostNames(c()),
            (std::set<std::string>{"DIR.FML", "KEEP.TXT", "PE10.FML", "PE4.MAL", "pe10.mal"}));
  disk_.DeleteFiles("pe4.mal");
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"DIR.FML", "KEEP.TXT", "PE10.FML", "pe10.mal"}));
  disk_.DeleteFiles("*.fml");
  // A directory that matches is never erased.
  EXPECT_EQ(HostNames(c()), (std::set<std::string>{"DIR.FML", "KEEP.TXT", "pe10.mal"}));
  // Only the directory DIR.FML still matches, and that counts as no file found, so the call fails
  // instead of doing nothing quietly.
  EXPECT_EQ(ErrorOf([&] { disk_.DeleteFiles("*.FML"); }), 53);
}

TEST_F(DiskTest, DeleteFilesErasesWhatItCanAndReportsAReadOnlyFile) {
  for (const char* n : {"A.FML", "B.FML", "C.FML"}) WriteFile(c() / n, "x");
  fs::permissions(c() / "B.FML", fs::perms::owner_read);
  // A.FML and C.FML must both go although B.FML is refused, so one failure may not end the loop.
  // POSIX unlink looks at the directory's permissions, not the file's, so the refusal has to come
  // from the drive code.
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
  // Read-only blocks erasing but not renaming, so the check in DeleteFiles must not be shared with
  // RenameFile.
  disk_.RenameFile("OLD\\PE10.MAL", "OLD\\PE11.MAL");
  EXPECT_EQ(HostNames(c() / "OLD"), std::set<std::string>{"PE11.MAL"});
}

TEST_F(DiskTest, RenameToAnotherSpellingOfItsOwnNameRewritesTheName) {
  WriteFile(c() / "girls10.fml", "data");
  // The new name matches the file itself when case is ignored. That match must not count as a
  // clash, or the spelling could never be changed.
  disk_.RenameFile("GIRLS10.FML", "GIRLS10.FML");
  EXPECT_EQ(HostNames(c()), std::set<std::string>{"GIRLS10.FML"});
  EXPECT_EQ(ReadFile(c() / "GIRLS10.FML"), "data");
  // Another file of that name in another spelling is still a clash.
  WriteFile(c() / "pe4.mal", "one");
  WriteFile(c() / "PE5.MAL", "two");
  // A host that tells case apart would accept PE4.MAL beside pe4.mal, so the clash has to be found
  // by a lookup that ignores case.
  EXPECT_EQ(ErrorOf([&] { disk_.RenameFile("PE5.MAL", "PE4.MAL"); }), 58);
  EXPECT_EQ(ReadFile(c() / "pe4.mal"), "one");
}

}  // namespace
}  // namespace console
