// Slips of the hand in a class sheet: a value in another unit than its column says, a number cut
// in two at its decimal comma; the ends of what a student can measure.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "import/import_sheet.h"
#include "import/sheet_text.h"
#include "model/roster.h"
#include "support/decimal_text.h"

namespace import {
namespace {

using model::Sex;
using testing_support::DecimalText;

// The problems of a sheet's bytes as the import reports them, "row N: ..." (row 0: the sheet).
std::vector<std::string> Messages(const std::string& bytes, Sex sex, UnmarkedUnits units = UnmarkedUnits::inches) {
  CsvError error;
  std::string note;
  const std::optional<CsvTable> table = ParseSheet(bytes, error, note);
  if (!table) return {"row " + std::to_string(error.row) + ": " + error.message};
  std::vector<std::string> lines;
  for (const ImportProblem& p : ReadSheet(*table, sex, units).problems)
    lines.push_back("row " + std::to_string(p.row) + ": " + p.message);
  return lines;
}

const std::string kSplitComma =
    "row 0: the sheet is separated by commas: a number written with a decimal comma and no quotes becomes two "
    "fields and moves the fields after it to the right; give decimal points, or save the sheet with semicolons";

std::string Metres(const std::string& value, int row) {
  return "row " + std::to_string(row) + ": height '" + value + "' is less than any student's height in inches (36); " +
         value + " looks like metres: write the unit in the header, for instance Height (m), or give centimetres";
}

TEST(ImportSlips, EachIsRefusedWithItsRowAndColumnAndWhatItLooksLike) {
  const std::string female = "Name,Weight,Hips,Height,Forearm,Neck,Wrist\n";
  const struct {
    const char* what;
    std::string csv;
    Sex sex;
    UnmarkedUnits units;
    std::vector<std::string> messages;
  } cases[] = {
      // They became 1.75 in and compositions of about 50.
      {"heights in metres in a column without a unit",
       "Name;Abdomen;Neck;Height\nA;32,5;15;1,78\nB;34;15;1,65\nC;33;14,5;1,82\n", Sex::male, UnmarkedUnits::inches,
       {Metres("1,78", 2), Metres("1,65", 3), Metres("1,82", 4)}},
      {"metres under --units cm (1.78 cm is 0.75 in)", "Name,Abdomen,Neck,Height\nA,82.5,38,1.78\n", Sex::male,
       UnmarkedUnits::metric,
       {"row 2: height '1.78' (0.75 in) is less than any student's height in inches (36); 1.78 looks like metres: "
        "write the unit in the header, for instance Height (m), or give centimetres"}},
      {"feet and inches, with a point and whole", "Name,Abdomen,Neck,Height\nA,32.5,15,5.9\nB,32.5,15,6\n", Sex::male,
       UnmarkedUnits::inches,
       {"row 2: height '5.9' is less than any student's height in inches (36); 5.9 looks like feet and inches: give "
        "the height in inches, or in centimetres with the unit in the header, for instance Height (cm)",
        "row 3: height '6' is less than any student's height in inches (36); 6 looks like feet and inches: give "
        "the height in inches, or in centimetres with the unit in the header, for instance Height (cm)"}},
      // 15 cm is 5.9 in, which the quarter inch makes 6.
      {"inches in a column marked cm", "Name,Abdomen,Neck (cm),Height\nA,32.5,15,70\n", Sex::male,
       UnmarkedUnits::inches,
       {"row 2: neck '15' (6 in) is less than any student's neck in inches (8); 15 looks like inches: write the unit "
        "in the header, for instance Neck (in)"}},
      // Marked, it is no sign of a sheet in centimetres: no line under the sheet.
      {"centimetres in a column marked inches", "Name,Abdomen,Neck,Height (in)\nA,32.5,15,177.8\n", Sex::male,
       UnmarkedUnits::inches,
       {"row 2: height '177.8' is more than any student's height in inches (96); 177.8 looks like centimetres: write "
        "the unit in the header, for instance Height (cm)"}},
      {"millimetres in a column marked cm", "Name,Abdomen (cm),Neck,Height\nA,825,15,70\n", Sex::male,
       UnmarkedUnits::inches,
       {"row 2: abdomen '825' (324.75 in) is more than any student's abdomen in inches (70); 825 looks like "
        "millimetres: write the unit in the header, for instance Abdomen (mm)"}},
      {"kilograms in a column without a unit", female + "A,25,36,64,9,12.5,5.75\n", Sex::female,
       UnmarkedUnits::inches,
       {"row 2: weight '25' is less than any student's weight in pounds (30); 25 looks like kilograms: write the "
        "unit in the header, for instance Weight (kg)"}},
      {"pounds in a column marked kg", "Name,Weight (kg),Hips,Height,Forearm,Neck,Wrist\nA,300,36,64,9,12.5,5.75\n",
       Sex::female, UnmarkedUnits::inches,
       {"row 2: weight '300' (661 lb) is more than any student's weight in pounds (500); 300 looks like pounds: "
        "write the unit in the header, for instance Weight (lb)"}},
      {"a value no unit explains", "Name;Abdomen;Neck;Height\nA;32,5;5;70\n", Sex::male, UnmarkedUnits::inches,
       {"row 2: neck '5' is less than any student's neck in inches (8)"}},
      // 32,5 / 15 / 70 read as abdomen 32, neck 5, height 15: it gave 59.41.
      {"a comma sheet shifted by an unquoted decimal comma", "Name,Abdomen,Neck,Height,Notes\nSmith John,32,5,15,70\n",
       Sex::male, UnmarkedUnits::inches,
       {"row 2: neck '5' is less than any student's neck in inches (8)",
        "row 2: height '15' is less than any student's height in inches (36)", kSplitComma}},
      {"shifted past the header's last column", "Name,Abdomen,Neck,Height\nSmith John,32,5,15,25,70\n", Sex::male,
       UnmarkedUnits::inches,
       {"row 2: field 5 '25' has no column in the header",
        "row 2: neck '5' is less than any student's neck in inches (8)",
        "row 2: height '15' is less than any student's height in inches (36)", kSplitComma}},
      {"a field past the header in a semicolon sheet is no cut number", "Name;Abdomen;Neck;Height\nA;32,5;15;70;5\n",
       Sex::male, UnmarkedUnits::inches, {"row 2: field 5 '5' has no column in the header"}},
      {"a light weight after a name in a comma sheet is no cut number", female + "A,25,36,64,9,12.5,5.75\nB,121,36,64,9,12.5,5.75,2\n",
       Sex::female, UnmarkedUnits::inches,
       {"row 2: weight '25' is less than any student's weight in pounds (30); 25 looks like kilograms: write the "
        "unit in the header, for instance Weight (kg)",
        "row 3: field 8 '2' has no column in the header"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Messages(c.csv, c.sex, c.units), c.messages) << c.what;
}

// The ends of what a student can measure, on each side, in each unit a column may have.
struct Edge {
  Sex sex;
  const char* field;
  double least, below, most, above;  // in inches or whole pounds: below and above are refused
};

TEST(ImportBounds, JustInsideIsTakenAndJustOutsideRefusedAfterConversion) {
  const Edge edges[] = {
      {Sex::male, "abdomen", 18, 17.75, 70, 70.25},  {Sex::male, "neck", 8, 7.75, 30, 30.25},
      {Sex::male, "height", 36, 35.75, 96, 96.25},   {Sex::female, "weight", 30, 29, 500, 501},
      {Sex::female, "hips", 18, 17.75, 80, 80.25},   {Sex::female, "height", 36, 35.75, 96, 96.25},
      {Sex::female, "forearm", 5, 4.75, 20, 20.25},  {Sex::female, "neck", 8, 7.75, 30, 30.25},
      {Sex::female, "wrist", 3.5, 3.25, 12, 12.25},
  };
  struct Unit {
    const char* unit;  // "" for none
    double perInch;    // the column's value for one inch or pound
  };
  const Unit lengths[] = {{"", 1}, {"in", 1}, {"cm", 2.54}, {"mm", 25.4}, {"m", 0.0254}};
  const Unit weights[] = {{"", 1}, {"lb", 1}, {"kg", 1 / 2.20462262}};
  for (const Edge& e : edges) {
    const bool weight = std::string(e.field) == "weight";
    const std::span<const model::Field> fields = model::ConstantsFor(e.sex).fields;
    // A student in range, in the sex's field order.
    const std::vector<std::string> good = e.sex == Sex::male ? std::vector<std::string>{"32.5", "15", "70"}
                                                             : std::vector<std::string>{"121", "36", "64", "9", "12.5", "5.75"};
    ASSERT_EQ(fields.size(), good.size());
    for (const auto& u : weight ? std::span<const Unit>(weights) : std::span<const Unit>(lengths)) {
      auto sheet = [&](const std::string& value) {
        std::string header = "Name", row = "X";
        for (size_t i = 0; i < fields.size(); ++i) {
          const bool here = fields[i].name == e.field;
          header += "," + std::string(fields[i].label) + (here && *u.unit ? std::string(" (") + u.unit + ")" : "");
          row += "," + (here ? value : good[i]);
        }
        return header + "\n" + row + "\n";
      };
      const std::string about = "row 2: " + std::string(e.field) + " '";
      for (const double inside : {e.least, e.most}) {
        const std::string value = DecimalText(inside * u.perInch);
        for (const std::string& m : Messages(sheet(value), e.sex))
          EXPECT_NE(m.rfind(about, 0), 0u) << e.field << " " << value << " (" << u.unit << "): " << m;
      }
      for (const double outside : {e.below, e.above}) {
        const std::string value = DecimalText(outside * u.perInch);
        const bool converted = std::string(u.unit) == "cm" || std::string(u.unit) == "mm" ||
                               std::string(u.unit) == "m" || std::string(u.unit) == "kg";
        const std::string want = about + value + "'" +
                                 (converted ? " (" + DecimalText(outside) + (weight ? " lb)" : " in)") : "") +
                                 (outside < e.least ? " is less" : " is more") + " than any student's " + e.field +
                                 (weight ? " in pounds (" : " in inches (") +
                                 DecimalText(outside < e.least ? e.least : e.most) + ")";
        const std::vector<std::string> messages = Messages(sheet(value), e.sex);
        ASSERT_FALSE(messages.empty()) << e.field << " " << value << " (" << u.unit << ")";
        // What it looks like may follow.
        const std::string& m = messages.front();
        EXPECT_EQ(m.substr(0, want.size()), want) << u.unit;
        EXPECT_TRUE(m.size() == want.size() || m.compare(want.size(), 2, "; ") == 0) << m;
      }
    }
  }
}

// The ends hold for what is computed: the height on the quarter inch, the weight in whole pounds
// (a half to the even pound).
TEST(ImportBounds, TheEndsHoldForTheValueComputed) {
  const struct {
    std::string csv;
    Sex sex;
    bool taken;
  } cases[] = {
      {"Name,Abdomen,Neck,Height\nX,32.5,15,35.88\n", Sex::male, true},
      {"Name,Abdomen,Neck,Height\nX,32.5,15,35.87\n", Sex::male, false},
      {"Name,Abdomen,Neck,Height\nX,32.5,15,96.1\n", Sex::male, true},
      {"Name,Abdomen,Neck,Height\nX,32.5,15,96.13\n", Sex::male, false},
      {"Name,Weight,Hips,Height,Forearm,Neck,Wrist\nX,29.5,36,64,9,12.5,5.75\n", Sex::female, true},
      {"Name,Weight,Hips,Height,Forearm,Neck,Wrist\nX,29.49,36,64,9,12.5,5.75\n", Sex::female, false},
      {"Name,Weight,Hips,Height,Forearm,Neck,Wrist\nX,500.5,36,64,9,12.5,5.75\n", Sex::female, true},
      {"Name,Weight,Hips,Height,Forearm,Neck,Wrist\nX,501.5,36,64,9,12.5,5.75\n", Sex::female, false},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> messages = Messages(c.csv, c.sex);
    const bool bounded = !messages.empty() && messages.front().find("than any student's") != std::string::npos;
    EXPECT_EQ(bounded, !c.taken) << c.csv << (messages.empty() ? "" : messages.front());
  }
}

}  // namespace
}  // namespace import
