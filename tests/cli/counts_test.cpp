// Every message that gives a count gives its noun in agreement: "1 student added", "2 pages".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/import.h"
#include "history_run.h"

namespace cli_testing {
namespace {

namespace fs = std::filesystem;

// A male roster file of `students` records.
std::string MaleRoster(int students) {
  const char* const rows[] = {"\"SMITH JOHN     \",32.5,15.25,70\r\n", "\"JONES BOB      \",34,15,70\r\n"};
  std::string bytes;
  for (int i = 0; i < students; ++i) bytes += rows[i];
  return bytes;
}

class CountsTest : public HistoryTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(CountsTest, HistoryAddCountsTheStudentsOfEachSession) {
  const struct {
    int students;
    std::string said;
  } cases[] = {{0, "0 students added"}, {1, "1 student added"}, {2, "2 students added"}};
  for (const auto& c : cases) {
    const std::string file = Write("P" + std::to_string(c.students) + ".MAL", MaleRoster(c.students));
    const Outcome run = History({"add", file, "--date", "2026-03-01"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, file + ": P" + std::to_string(c.students) + " male 2026-03-01: " + c.said + "\n");
  }
  // Replaced: the count of the new roster.
  const std::string file = Write("P2.MAL", MaleRoster(1));
  const Outcome replaced = History({"add", file, "--date", "2026-03-01", "--replace"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out, file + ": P2 male 2026-03-01: 1 student replaced\n");
}

TEST_F(CountsTest, HistoryStudentsCountsThePagesWritten) {
  Add("PE4.MAL", "2026-03-01", MaleRoster(2));
  Add("PE5.MAL", "2026-03-01", MaleRoster(1));
  const struct {
    std::string className;
    std::string said;
  } cases[] = {{"PE5", "1 page and index.html written to "}, {"PE4", "2 pages and index.html written to "}};
  for (const auto& c : cases) {
    const std::string out = (dir_.path() / ("pages-" + c.className)).string();
    const Outcome run = History({"students", "--out", out, "--class", c.className});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.said + out + "\n");
  }
  // A page whose name a link holds is not written: none is.
  const fs::path out = dir_.path() / "held";
  fs::create_directories(out);
  fs::permissions(out, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_EQ(History({"students", "--out", (dir_.path() / "probe").string(), "--class", "PE5"}).status, 0);
  for (const auto& entry : fs::directory_iterator(dir_.path() / "probe")) {
    if (entry.path().filename() != "index.html") fs::create_symlink("/dev/null", out / entry.path().filename());
  }
  const Outcome none = History({"students", "--out", out.string(), "--class", "PE5"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "0 pages and index.html written to " + out.string() + "\n");
}

TEST_F(CountsTest, ImportCountsTheStudentsWrittenAndTheProblems) {
  const std::string header = "Name,Abdomen,Neck,Height\n";
  const struct {
    std::string rows;
    int status;
    std::string said;  // the last line on standard output, or on standard error
  } cases[] = {
      {"Smith John,32.5,15.25,70\n", 0, "1 student written to "},
      {"Smith John,32.5,15.25,70\nJones Bob,34,15,70\n", 0, "2 students written to "},
      {"Smith John,0,15.25,70\n", 1, "1 problem; nothing written"},
      {"Smith John,0,15.25,70\nJones Bob,34,0,70\n", 1, "2 problems; nothing written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string csv = Write("class.csv", header + c.rows);
    const std::string out = (dir_.path() / "PE4.MAL").string();
    const Outcome run =
        cli_testing::Run(cli::RunImportCommand, {"import", csv, "--sex", "male", "--out", out, "--force"});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_TRUE(run.out.ends_with("\n" + c.said + out + "\n")) << run.out;
    } else {
      EXPECT_TRUE(run.err.ends_with("talvena import: " + csv + ": " + c.said + "\n")) << run.err;
    }
  }
}

}  // namespace
}  // namespace cli_testing
