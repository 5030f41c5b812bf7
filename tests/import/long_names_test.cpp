// Names over 15 characters: refused, or cut to their first 15 as the name field cuts what is typed,
// and never two students cut to one name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_sheet.h"
#include "import/sheet_rows.h"

namespace import {
namespace {

using import_testing::Table;
using model::Sex;

std::vector<std::string> Lines(const std::vector<ImportProblem>& rows) {
  std::vector<std::string> lines;
  for (const ImportProblem& p : rows) lines.push_back("row " + std::to_string(p.row) + ": " + p.message);
  return lines;
}

constexpr const char* kRefused =
    " characters; a roster name has at most 15: shorten it in the sheet, or give --shorten to cut every long "
    "name to its first 15";

TEST(ImportLongNames, CutToFifteenOrRefused) {
  const struct {
    const char* what;
    std::string rows;  // under the header Name,Abdomen,Neck,Height, from row 2
    LongNames longNames;
    std::vector<std::string> stored;  // each student's name; empty when the sheet is refused
    std::vector<std::string> cuts;
    std::vector<std::string> problems;
  } cases[] = {
      {"15 characters are kept whole", "Lopez - Ana Mar,34,15,70\n", LongNames::shorten, {"LOPEZ - ANA MAR"}, {}, {}},
      {"16 characters", "Abcdefghijklmnop,34,15,70\n", LongNames::shorten, {"ABCDEFGHIJKLMNO"},
       {"row 2: name 'ABCDEFGHIJKLMNOP' cut to 'ABCDEFGHIJKLMNO'"}, {}},
      {"19 characters, and 17 on the next row",
       "Smith-Jones - Tyler,34,15,70\nLopez - Ana Maria,36,16,68\n", LongNames::shorten,
       {"SMITH-JONES - T", "LOPEZ - ANA MAR"},
       {"row 2: name 'SMITH-JONES - TYLER' cut to 'SMITH-JONES - T'",
        "row 3: name 'LOPEZ - ANA MARIA' cut to 'LOPEZ - ANA MAR'"},
       {}},
      // The cut falls after a blank: the blank is kept, as the name field keeps it, and pads the name.
      {"a blank at the cut", "Garcia-Lopez - Ana,34,15,70\n", LongNames::shorten, {"GARCIA-LOPEZ - "},
       {"row 2: name 'GARCIA-LOPEZ - ANA' cut to 'GARCIA-LOPEZ -'"}, {}},
      // Characters, not bytes: ü is two bytes of UTF-8 and one of the roster's code page.
      {"accented letters count once", "M\u00FCller-L\u00FCdenscheidt,34,15,70\n", LongNames::shorten,
       {"M\x9ALLER-L\x9A" "DENSCH"}, {"row 2: name 'M\u00DCLLER-L\u00DCDENSCHEIDT' cut to 'M\u00DCLLER-L\u00DCDENSCH'"},
       {}},
      // What the cut leaves out is never stored, so a letter the roster cannot hold there is no problem.
      {"a letter past the cut", "NGUYEN - THI NG\u1ECCC,34,15,70\n", LongNames::shorten, {"NGUYEN - THI NG"},
       {"row 2: name 'NGUYEN - THI NG\u1ECCC' cut to 'NGUYEN - THI NG'"}, {}},
      {"two names cut to one", "Smith-Jones - Tyler,34,15,70\nAdams - Al,36,16,68\nSmith-Jones - Taylor,33,15,69\n",
       LongNames::shorten, {},
       {"row 2: name 'SMITH-JONES - TYLER' cut to 'SMITH-JONES - T'",
        "row 4: name 'SMITH-JONES - TAYLOR' cut to 'SMITH-JONES - T'"},
       {"row 4: name 'SMITH-JONES - TAYLOR' and row 2's 'SMITH-JONES - TYLER' both become 'SMITH-JONES - T'; two "
        "students cannot have one name: shorten one of them in the sheet"}},
      {"a name cut to another row's uncut name", "Lopez - Ana Mar,34,15,70\nLopez - Ana Maria,36,16,68\n",
       LongNames::shorten, {}, {"row 3: name 'LOPEZ - ANA MARIA' cut to 'LOPEZ - ANA MAR'"},
       {"row 3: name 'LOPEZ - ANA MARIA' and row 2's 'LOPEZ - ANA MAR' both become 'LOPEZ - ANA MAR'; two students "
        "cannot have one name: shorten one of them in the sheet"}},
      // The blank kept at the cut is the padding of the shorter name: one name in the roster.
      {"one name once the blank at the cut pads", "Garcia-Lopez - Ana,34,15,70\nGarcia-Lopez -,36,16,68\n",
       LongNames::shorten, {}, {"row 2: name 'GARCIA-LOPEZ - ANA' cut to 'GARCIA-LOPEZ -'"},
       {"row 3: name 'GARCIA-LOPEZ -' and row 2's 'GARCIA-LOPEZ - ANA' both become 'GARCIA-LOPEZ -'; two students "
        "cannot have one name: shorten one of them in the sheet"}},
      {"without --shorten, refused naming the option", "Smith-Jones - Tyler,34,15,70\nLopez - Ana Maria,36,16,68\n",
       LongNames::refuse, {}, {},
       {std::string("row 2: name 'SMITH-JONES - TYLER' has 19") + kRefused,
        std::string("row 3: name 'LOPEZ - ANA MARIA' has 17") + kRefused}},
  };
  for (const auto& c : cases) {
    const SheetRead sheet =
        ReadSheet(Table("Name,Abdomen,Neck,Height\n" + c.rows), Sex::male, UnmarkedUnits::inches, c.longNames);
    EXPECT_EQ(Lines(sheet.problems), c.problems) << c.what;
    EXPECT_EQ(Lines(sheet.cuts), c.cuts) << c.what;
    std::vector<std::string> stored;
    for (const ImportedStudent& s : sheet.students) stored.push_back(s.entry.name);
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

// The names of the issue come from sheets with a last and a first name column.
TEST(ImportLongNames, JoinedLastAndFirstNamesAreCutAfterTheJoin) {
  const SheetRead sheet = ReadSheetBytes("Last Name;First Name;Abdomen;Neck;Height\n"
                                         "Smith-Jones;Tyler;34;15;70\n"
                                         "Lopez;Ana Maria;36;16;68\n",
                                         Sex::male, UnmarkedUnits::inches, LongNames::shorten);
  EXPECT_EQ(Lines(sheet.problems), std::vector<std::string>{});
  ASSERT_EQ(sheet.students.size(), 2u);
  EXPECT_EQ(sheet.students[0].entry.name, "SMITH-JONES - T");
  EXPECT_EQ(sheet.students[1].entry.name, "LOPEZ - ANA MAR");
  EXPECT_EQ(Lines(sheet.cuts), (std::vector<std::string>{"row 2: name 'SMITH-JONES - TYLER' cut to 'SMITH-JONES - T'",
                                                         "row 3: name 'LOPEZ - ANA MARIA' cut to 'LOPEZ - ANA MAR'"}));
}

}  // namespace
}  // namespace import
