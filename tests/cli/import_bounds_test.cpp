// Slips of the hand in a class sheet through the command: nothing written for a refused sheet, a
// title row above a sheet of semicolons or tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/import.h"
#include "model/roster.h"
#include "support/decimal_text.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using testing_support::DecimalText;

std::string Metres(const std::string& value, int row) {
  return "row " + std::to_string(row) + ": height '" + value + "' is less than any student's height in inches (36); " +
         value + " looks like metres: write the unit in the header, for instance Height (m), or give centimetres";
}

class ImportSlipsCommand : public ::testing::Test {
 protected:
  cli_testing::Outcome Import(const std::string& csv, std::vector<std::string> extra = {}) {
    console::WriteFile(dir_.path() / "class.csv", csv);
    std::vector<std::string> args = {"import", (dir_.path() / "class.csv").string(), "--sex", "male", "--out", Out()};
    args.insert(args.end(), extra.begin(), extra.end());
    fs::remove(Out());
    return cli_testing::Run(RunImportCommand, args);
  }
  std::string Out() const { return (dir_.path() / "PE4.MAL").string(); }
  std::string Written() const { return fs::exists(Out()) ? console::ReadFile(Out()) : ""; }
  testing_support::TempDir dir_;
};

TEST_F(ImportSlipsCommand, ARefusedSheetWritesNothingAndTheSameClassWrittenRightGoesIn) {
  const cli_testing::Outcome metres = Import("Name;Abdomen;Neck;Height\nA;32,5;15;1,78\nB;34;15;1,65\n");
  EXPECT_EQ(metres.status, 1);
  EXPECT_EQ(metres.out, "");
  EXPECT_EQ(metres.err, Metres("1,78", 2) + "\n" + Metres("1,65", 3) + "\ntalvena import: " +
                            (dir_.path() / "class.csv").string() + ": 2 problems; nothing written\n");
  EXPECT_EQ(Written(), "");

  const std::string want = "\"A              \",32.5,15,70\r\n";
  const struct {
    const char* what;
    std::string csv;
    std::vector<std::string> extra;
  } right[] = {
      // 1.78 m is 70.08 in.
      {"the unit in the header", "Name;Abdomen;Neck;Height (m)\nA;32,5;15;1,78\n", {}},
      {"metres in every column", "Name,Abdomen (m),Neck (m),Height (m)\nA,0.825,0.381,1.778\n", {}},
      {"centimetres", "Name;Abdomen;Neck;Height\nA;82,55;38,1;177,8\n", {"--units", "cm"}},
      {"the decimal comma quoted", "Name,Abdomen,Neck,Height,Notes\nA,\"32,5\",15,70,\n", {}},
  };
  for (const auto& c : right) {
    const cli_testing::Outcome run = Import(c.csv, c.extra);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(Written(), want) << c.what;
  }
}

// A bare title above the header: the header's separator is the sheet's.
TEST_F(ImportSlipsCommand, ATitleRowWithoutSeparatorsIsPassedOverForEachSeparator) {
  const std::string smith = "\"SMITH JOHN     \",32.5,15.25,70\r\n";
  const std::string title = "row 2: taken as the header row; the row above it left out\n";
  auto utf16 = [](const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const struct {
    const char* what;
    std::string csv;
  } cases[] = {
      {"comma", "Period 3 PE\nName,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n"},
      {"semicolon", "Period 3 PE\r\nName;Abdomen;Neck;Height\r\nSmith John;32,5;15,25;70\r\n"},
      {"tab", "Period 3 PE\nName\tAbdomen\tNeck\tHeight\nSmith John\t32,5\t15,25\t70\n"},
      // Under a comma the quotes would be followed by text.
      {"semicolon, quoted", "Period 3 PE\n\"Name\";\"Abdomen\";\"Neck\";\"Height\"\n\"Smith John\";32,5;15,25;70\n"},
      {"tab, UTF-16", utf16("Period 3 PE\r\nName\tAbdomen\tNeck\tHeight\r\nSmith John\t32,5\t15,25\t70\r\n")},
      {"a title with a comma above semicolons",
       "Period 3, PE\nName;Abdomen;Neck;Height\nSmith John;32,5;15,25;70\n"},
  };
  for (const auto& c : cases) {
    const cli_testing::Outcome run = Import(c.csv);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, title) << c.what;
    EXPECT_EQ(Written(), smith) << c.what;
  }
  // No separator gives a header: the first row's problems, as before.
  const cli_testing::Outcome none = Import("Period 3 PE\nName|Abdomen|Neck|Height\nSmith John|32.5|15.25|70\n");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err.substr(0, none.err.find('\n')), "row 1: no name column (Name, or Last name and First name)");
  EXPECT_EQ(Written(), "");
}

// The help tells teachers each sex's columns and every measurement's bounds in words of its own:
// a bound or a measurement changed in the field table and not in the help would refuse sheets the
// help says are good.
TEST(ImportBounds, TheHelpTellsTheBoundsAndColumnsTheImportApplies) {
  const cli_testing::Outcome help = cli_testing::Run(RunImportCommand, {"import", "--help"});
  ASSERT_EQ(help.status, 0);
  std::string text = help.out;
  std::replace(text.begin(), text.end(), '\n', ' ');
  for (const model::Sex sex : model::kSexes) {
    const model::SexConstants& c = model::ConstantsFor(sex);
    std::string columns = "  " + std::string(c.word) + std::string(8 - c.word.size(), ' ');
    for (const model::Field& f : c.fields) {
      columns += std::string(f.label) + (&f == &c.fields.back() ? " " : ", ");
      const std::string bounds = std::string(f.name) + " of " + DecimalText(f.least) + " to " + DecimalText(f.most);
      EXPECT_NE(text.find(bounds), std::string::npos) << bounds;
    }
    EXPECT_NE(text.find(columns), std::string::npos) << columns;
  }
}

}  // namespace
}  // namespace cli
