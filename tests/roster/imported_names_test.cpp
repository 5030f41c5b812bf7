// A child imported from a sheet and the same child typed at the entry screen get one name, so the
// two rosters and the history take them for one student.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "import/import_sheet.h"
#include "import/sheet_rows.h"
#include "roster/entry.h"
#include "roster_fixture.h"

namespace roster_test {
namespace {

struct NameCase {
  const char* typed;
  const char* stored;  // what both store
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.typed; }

// The name the import stores for the same text with --shorten.
std::string Imported(const std::string& text) {
  const import::SheetRead sheet =
      import::ReadSheet(import_testing::Table("Name,Abdomen,Neck,Height\n" + text + ",34,15,70\n"), Sex::male,
                        import::UnmarkedUnits::inches, import::LongNames::shorten);
  for (const import::ImportProblem& p : sheet.problems) ADD_FAILURE() << text << ": " << p.message;
  return sheet.students.empty() ? std::string() : sheet.students.front().entry.name;
}

class ImportedNameTest : public RosterFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ImportedNameTest, TheImportCutsAsTheNameFieldCuts) {
  const NameCase& c = GetParam();
  RosterKeys(Sex::male);
  host.Type(std::string(c.typed) + "\r34\r15\r70\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  ASSERT_EQ(state.male.count, 1);
  const std::string typed = state.male.entries[1].name;
  EXPECT_EQ(typed, c.stored);
  EXPECT_EQ(Imported(c.typed), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImportedNameTest,
    ::testing::Values(NameCase{"lopez - ana mar", "LOPEZ - ANA MAR"},      // 15: whole
                      NameCase{"abcdefghijklmnop", "ABCDEFGHIJKLMNO"},     // 16: the field refuses the 16th
                      NameCase{"lopez - ana maria", "LOPEZ - ANA MAR"},    // 17
                      NameCase{"smith-jones - tyler", "SMITH-JONES - T"},  // 19
                      NameCase{"garcia-lopez - ana", "GARCIA-LOPEZ - "},   // the blank at the cut is kept
                      NameCase{"garcia-lopez  ana", "GARCIA-LOPEZ  A"}));  // two blanks inside stay two

}  // namespace
}  // namespace roster_test
