// Unsaved rosters kept in recovery files when the program is told to end.
#include "shell/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using model::Sex;

class RecoveryTest : public ::testing::Test {
 protected:
  void Add(Sex sex, const std::string& name, std::vector<float> measures) {
    model::Roster& r = state.rosterOf(sex);
    model::StudentEntry& e = r.entries[static_cast<size_t>(++r.count)];
    e.name = name + std::string(15 - name.size(), ' ');
    const auto fields = model::ConstantsFor(sex).fields;
    for (size_t i = 0; i < fields.size(); ++i) e.*fields[i].member = measures[i];
  }
  std::string Read(const std::string& name) { return console::ReadFile(dir.path() / name); }

  testing_support::TempDir dir;
  console::Disk disk{{{'C', dir.path()}}};
  flow::State state;
};

TEST_F(RecoveryTest, EachUnsavedRosterGoesToAFileOfItsOwnInTheRecordForm) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  Add(Sex::male, "ADAMS AL", {30, 14, 68.75f});
  Add(Sex::female, "DOE JANE", {120, 36, 64, 9, 12.5f, 5.75f});
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "the male roster (2 students, not saved) was written to C:\\RECOVER1.MAL");
  EXPECT_EQ(said[1], "the female roster (1 student, not saved) was written to C:\\RECOVER1.FML");
  EXPECT_EQ(Read("RECOVER1.MAL"), "\"SMITH JOHN     \",32.5,15.25,70\r\n\"ADAMS AL       \",30,14,68.75\r\n");
  EXPECT_EQ(Read("RECOVER1.FML"), "\"DOE JANE       \",120,36,64,9,12.5,5.75\r\n");
}

TEST_F(RecoveryTest, NeverOverAnExistingFile) {
  console::WriteFile(dir.path() / "RECOVER1.MAL", "old class\r\n");
  console::WriteFile(dir.path() / "recover2.mal", "older class\r\n");
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "the male roster (1 student, not saved) was written to C:\\RECOVER3.MAL");
  EXPECT_EQ(Read("RECOVER1.MAL"), "old class\r\n");
  EXPECT_EQ(Read("recover2.mal"), "older class\r\n");
  EXPECT_EQ(Read("RECOVER3.MAL"), "\"SMITH JOHN     \",32.5,15.25,70\r\n");
}

TEST_F(RecoveryTest, SavedEmptyAndBlankOnlyRostersWriteNothing) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  state.male.saved = true;
  Add(Sex::female, "", {0, 0, 0, 0, 0, 0});  // the blank entry an unfinished name leaves
  EXPECT_TRUE(WriteRecoveryFiles(disk, state).empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(RecoveryTest, ADriveThatCannotTakeTheFileSaysSo) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "the male roster (1 student, not saved) could not be written to RECOVER1.MAL (error 70)");
}

}  // namespace
}  // namespace shell
