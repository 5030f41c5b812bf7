// Files open on a drive: what input gives, and how output takes the old file's place only
// when it is closed whole.
#include "console/devices/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <set>

#include "console/devices/device_error.h"
#include "console/devices/regular_file.h"
#include "devices/disk_fixture.h"
#include "support/files.h"

namespace console {
namespace {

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

TEST_F(DiskTest, ANewFileIsTheUsersAloneWhateverTheUmask) {
  const mode_t before = ::umask(022);
  Save("PE4.MAL", "NEW");
  ::umask(before);
  EXPECT_EQ(fs::status(c() / "PE4.MAL").permissions(), fs::perms::owner_read | fs::perms::owner_write);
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
