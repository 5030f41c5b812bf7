// A file that may only take a free name: whatever comes to hold the name while it is being
// written stays as it is.
#include "console/devices/disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <gtest/gtest.h>

#include "console/devices/device_error.h"
#include "support/errors.h"
#include "support/files.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using testing_support::ErrorOf;

// The name is free at the open and gets taken before the close, so the check made at the open is
// not enough: the close has to refuse as well, without replacing what it finds.
TEST(NewOutputTest, ANameTakenBeforeTheCloseIsLeftAsItIs) {
  struct Case {
    const char* what;
    // The take function occupies the name between the writing and the close, and unchanged checks
    // afterwards that what it put there survived. Each gets the full path of NEW.MAL and a
    // directory outside the drive for link targets.
    std::function<void(const fs::path& name, const fs::path& outside)> take;
    std::function<void(const fs::path& name, const fs::path& outside)> unchanged;
  };
  const Case cases[] = {
      {"a file",
       [](const fs::path& name, const fs::path&) { WriteFile(name, "theirs"); },
       [](const fs::path& name, const fs::path&) { EXPECT_EQ(ReadFile(name), "theirs"); }},
      {"a file of another spelling",
       [](const fs::path& name, const fs::path&) { WriteFile(name.parent_path() / "new.mal", "theirs"); },
       [](const fs::path& name, const fs::path&) {
         EXPECT_EQ(ReadFile(name.parent_path() / "new.mal"), "theirs");
         // To the drive new.mal and NEW.MAL are one name, though a host that minds case could hold
         // both. symlink_status looks at the entry itself, so even a dangling link would count as
         // existing.
         EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
       }},
      {"a link to a file outside",
       [](const fs::path& name, const fs::path& outside) {
         WriteFile(outside / "target", "theirs");
         fs::create_symlink(outside / "target", name);
       },
       [](const fs::path& name, const fs::path& outside) {
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_EQ(ReadFile(outside / "target"), "theirs");
       }},
      {"a link to nowhere",
       [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside / "none", name); },
       [](const fs::path& name, const fs::path& outside) {
         // Opening the name for writing in the usual way would follow the link and create its
         // target, so both the link and the absence of the target are checked.
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_FALSE(fs::exists(outside / "none"));
       }},
      {"a directory", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
       [](const fs::path& name, const fs::path&) { EXPECT_TRUE(fs::is_directory(name)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh directories for each case keep the entry count below at one.
    TempDir drive, outside;
    Disk disk{{{'C', drive.path()}}};
    const fs::path name = drive.path() / "NEW.MAL";
    auto out = disk.OpenForNewOutput("NEW.MAL");
    out->Write("ours");
    out->LineEnd();
    c.take(name, outside.path());
    EXPECT_EQ(ErrorOf([&] { out->Close(); }), err::kFileAlreadyExists);
    c.unchanged(name, outside.path());
    // Nothing of ours is left behind under any name: the one entry is theirs.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.path()), fs::directory_iterator()), 1);
    // Taken at the open already: refused there.
    EXPECT_EQ(ErrorOf([&] { disk.OpenForNewOutput("new.mal"); }), err::kFileAlreadyExists);
  }
}

TEST(NewOutputTest, AFreeNameGetsTheWholeFileWithTheModeAsked) {
  TempDir drive;
  Disk disk{{{'C', drive.path()}}};
  // Mode 0600 gives nothing to group or others, so a usual umask such as 022 takes nothing from it
  // and the check below can be exact.
  auto out = disk.OpenForNewOutput("NEW.MAL", 0600);
  out->Write("ours");
  out->LineEnd();
  out->Close();
  EXPECT_EQ(ReadFile(drive.path() / "NEW.MAL"), "ours\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((drive.path() / "NEW.MAL").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace console
