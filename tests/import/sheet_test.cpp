// A class sheet as spreadsheets really export it: units in the header, totals rows under the
// class, title rows above the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/csv.h"
#include "import/import_sheet.h"
#include "import/sheet_rows.h"
#include "import/totals_rows.h"

namespace import {
namespace {

using import_testing::Messages;
using model::Sex;

TEST(ImportUnits, AUnitTheImportCannotUseIsRefusedNamingItsColumn) {
  const std::string lengths = "; give in, inch, inches, \", m, cm or mm";
  const struct {
    std::string header;
    Sex sex;
    std::vector<std::string> messages;
  } cases[] = {
      {"Name,Abdomen,Neck,Height (ft)", Sex::male,
       {"row 1: the height column is in 'ft', which the import does not know" + lengths}},
      {"Name,Abdomen,Neck (kg),Height", Sex::male, {"row 1: the neck column is in kg, a weight" + lengths}},
      {"Name,Abdomen (),Neck,Height", Sex::male,
       {"row 1: the abdomen column is in '', which the import does not know" + lengths}},
      {"Name,Weight (cm),Hips,Height,Forearm,Neck,Wrist (lb)", Sex::female,
       {"row 1: the weight column is in cm, a length; give lb, lbs, pound, pounds or kg",
        "row 1: the wrist column is in lb, a weight" + lengths}},
      {"Name,Weight (stone),Hips,Height,Forearm,Neck,Wrist", Sex::female,
       {"row 1: the weight column is in 'stone', which the import does not know; give lb, lbs, pound, "
        "pounds or kg"}},
  };
  for (const auto& c : cases) {
    const std::string row = c.sex == Sex::male ? "X,34,15,70" : "X,121,36,64,9,12.5,5.75";
    EXPECT_EQ(Messages(c.header + "\n" + row + "\n", c.sex), c.messages) << c.header;
  }
  // A column the import does not read may say what it likes.
  EXPECT_EQ(Messages("Name,Class (2024),Abdomen,Neck,Height\nX,PE4,34,15,70\n", Sex::male),
            std::vector<std::string>{});
}

TEST(ImportUnits, UnmarkedValuesNoStudentHasInInchesPointToAMetricSheet) {
  const std::string hint =
      "row 0: the sheet looks metric: give --units cm, or the unit in the header, as in 'Abdomen (cm)'";
  // The sheet of the listing in centimetres: every unmarked column past its bound.
  EXPECT_EQ(Messages("Name,Height,Neck,Abdomen\nSmith John,177.8,38.7,82.5\nJones Bob,180,38,86\n", Sex::male),
            (std::vector<std::string>{"row 2: abdomen '82.5' is more than any student's abdomen in inches (70)",
                                      "row 2: neck '38.7' is more than any student's neck in inches (30)",
                                      "row 2: height '177.8' is more than any student's height in inches (96)",
                                      "row 3: abdomen '86' is more than any student's abdomen in inches (70)",
                                      "row 3: neck '38' is more than any student's neck in inches (30)",
                                      "row 3: height '180' is more than any student's height in inches (96)",
                                      hint}));
  // Each bound, just past it and on it, for the fields that have one.
  const struct {
    const char* field;
    const char* over;
    const char* at;
  } bounds[] = {{"hips", "80.25", "80"}, {"forearm", "20.25", "20"}, {"wrist", "12.25", "12"},
                {"neck", "30.25", "30"}, {"height", "96.25", "96"}};
  for (const auto& b : bounds) {
    const std::string header = "Name,Weight,Hips,Height,Forearm,Neck,Wrist\n";
    std::vector<std::string> cells = {"X", "121", "36", "64", "9", "12.5", "5.75"};
    const std::vector<std::string> names = {"name", "weight", "hips", "height", "forearm", "neck", "wrist"};
    const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), b.field) - names.begin());
    auto row = [&](const char* value) {
      cells[at] = value;
      std::string r;
      for (const std::string& cell : cells) r += (r.empty() ? "" : ",") + cell;
      return r + "\n";
    };
    const std::vector<std::string> over = Messages(header + row(b.over), Sex::female);
    ASSERT_FALSE(over.empty()) << b.field;
    EXPECT_EQ(over.front(), "row 2: " + std::string(b.field) + " '" + b.over + "' is more than any student's " +
                                b.field + " in inches (" + b.at + ")");
    for (const std::string& m : Messages(header + row(b.at), Sex::female)) {
      EXPECT_EQ(m.find("in inches"), std::string::npos) << m;
      EXPECT_EQ(m.find("metric"), std::string::npos) << m;
    }
  }
  // Marked as inches, a value no student has is refused all the same, but it is no sign of a
  // sheet in centimetres.
  EXPECT_EQ(Messages("Name,Abdomen (in),Neck,Height\nHuge,420,15,70\n", Sex::male),
            std::vector<std::string>{"row 2: abdomen '420' is more than any student's abdomen in inches (70)"});
}

// A value more than 0 that typed entry's rounding brings to nothing is no measurement.
TEST(ImportUnits, AValueThatRoundsToNothingIsRefused) {
  EXPECT_EQ(Messages("Name,Abdomen,Neck (cm),Height\nX,0.1,0.3,70\n", Sex::male),
            (std::vector<std::string>{"row 2: abdomen '0.1' comes to 0 on the quarter inch",
                                      "row 2: neck '0.3' comes to 0 on the quarter inch"}));
  EXPECT_EQ(Messages("Name,Weight (kg),Hips,Height,Forearm,Neck,Wrist\nX,0.2,36,64,9,12.5,5.75\n", Sex::female),
            std::vector<std::string>{"row 2: weight comes to 0 in whole pounds"});
}

TEST(ImportTotalsRows, TheWordsAreNamesAnywhereElse) {
  // A student called Max before the others, a Total in the middle, and names that only begin
  // with such a word at the end.
  const std::string csv =
      "Name,Abdomen,Neck,Height\nMAX,34,15,70\nTotal,34,15,70\nSmith John,32.5,15.25,70\n"
      "Maxwell,34,15,70\nAverage Joe,34,15,70\nMean: Bob,34,15,70\n";
  CsvError error;
  const SheetRead sheet = ReadSheet(*ParseCsv(csv, error), Sex::male);
  EXPECT_TRUE(sheet.problems.empty());
  EXPECT_TRUE(sheet.leftOut.empty());
  std::vector<std::string> names;
  for (const ImportedStudent& s : sheet.students) names.push_back(s.entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"MAX            ", "TOTAL          ", "SMITH JOHN     ",
                                             "MAXWELL        ", "AVERAGE JOE    ", "MEAN: BOB      "}));
  for (const char* word : {"Average", " total ", "MEAN:", "median :", "Sum", "min", "MAX"})
    EXPECT_TRUE(IsTotalsWord(word)) << word;
  for (const char* word : {"Max::", "Averages", "Sum total", ":max", "", "Max."})
    EXPECT_FALSE(IsTotalsWord(word)) << word;
}

TEST(ImportHeaderRow, SoughtInTheFirstTenRowsOnly) {
  auto sheet = [](int titles) {
    std::string csv;
    for (int i = 0; i < titles; ++i) csv += "Title " + std::to_string(i) + ",,,\n";
    return csv + "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n";
  };
  EXPECT_EQ(Messages(sheet(9), Sex::male), std::vector<std::string>{});
  // Past the tenth row the first row is taken, and said to be no header.
  EXPECT_EQ(Messages(sheet(10), Sex::male),
            (std::vector<std::string>{"row 1: no name column (Name, or Last name and First name)",
                                      "row 1: no abdomen column", "row 1: no neck column", "row 1: no height column"}));
}

}  // namespace
}  // namespace import
