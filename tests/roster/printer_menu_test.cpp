// The Printer Menu: its window, Print all, Print 1 record with the number checked, the way back,
// and a roster without a file name printed from memory after its unsaved entries were offered
// for saving.
#include "roster/printer_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/printout.h"
#include "roster/printing.h"
#include "roster/roster_fixture.h"
#include "support/files.h"

namespace roster {
namespace {

using roster_test::Sex;

class PrinterMenuTest : public roster_test::RosterFixture {
 protected:
  // What Print all sends for the roster as it is now, on the headless host's clock.
  std::string PrintAllOf(Sex sex) {
    model::Roster copy = state.rosterOf(sex);
    return report::PrintAllBytes(sex, copy, {[] { return std::string("04-15-1990"); }, [] { return std::string("14:05:09"); }});
  }
};

TEST_F(PrinterMenuTest, WindowStandsAtRowSevenColumnTwenty) {
  state.male.fileName = "PE4";
  EXPECT_TRUE(RunToWait([&] { PrinterMenu(male); }));
  const std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[6], std::string(19, ' ') + "\xC9" + std::string(14, '\xCD') + "Printer Menu" + std::string(14, '\xCD') + "\xBB");
  EXPECT_EQ(rows[7], std::string(19, ' ') + "\xBA 1.  Print all of the file              \xBA");
  EXPECT_EQ(rows[8], std::string(19, ' ') + "\xBA 2.  Print 1 record from the file.      \xBA");
  EXPECT_EQ(rows[9], std::string(19, ' ') + "\xBA 3.  Return to the last menu.           \xBA");
  EXPECT_EQ(rows[10], std::string(19, ' ') + "\xC8\xCD\xCD\xCD[ESC] to Return to the Main Menu..\xCD\xCD\xCD\xBC");
  EXPECT_EQ(Attr(7, 20), console::MakeAttr(2, 0));
  EXPECT_EQ(Attr(8, 22), console::MakeAttr(0, 7));
}

TEST_F(PrinterMenuTest, PrintAllSendsTheWholeRosterAfterOtherKeysAreIgnored) {
  for (int i = 1; i <= 3; ++i) AddMale("STUDENT " + std::to_string(i), 34, 15, 70.0f + static_cast<float>(i));
  state.male.fileName = "PE4";
  host.Type("x91");
  RunToReturn([&] { PrinterMenu(male); });
  EXPECT_EQ(printer.printed(), PrintAllOf(Sex::male));
  EXPECT_NE(printer.printed().find("STUDENT 3"), std::string::npos);
}

TEST_F(PrinterMenuTest, ThreeGoesBackWithoutPrinting) {
  AddMale("SMITH JOHN", 34, 15, 70);
  state.male.fileName = "PE4";
  host.Type("3");
  RunToReturn([&] { PrinterMenu(male); });
  EXPECT_EQ(printer.printed(), "");
}

TEST_F(PrinterMenuTest, PrintOneAsksForTheNumberAfterTheListing) {
  AddFemale("DOE JANE", 120, 36, 64, 9, 12.5f, 5.75f);
  AddFemale("ROE ANN", 130, 38, 65.25f, 9.5f, 13, 6);
  state.female.fileName = "PE10";
  host.Type("2");
  host.Type("n");    // the listing's sort question
  host.Type("2\r");  // which one to print
  RunToReturn([&] { PrinterMenu(female); });
  const std::string& out = printer.printed();
  EXPECT_NE(out.find("ROE ANN"), std::string::npos);
  EXPECT_EQ(out.find("DOE JANE"), std::string::npos);
  EXPECT_EQ(out.substr(0, 74), std::string(model::kFemalePrintHeader));
  EXPECT_EQ(out.substr(out.size() - 3), "\x0C\r\n");
}

struct BadNumber {
  const char* name;
  const char* typed;
};

void PrintTo(const BadNumber& c, std::ostream* os) { *os << c.name; }

class RefusedNumberTest : public PrinterMenuTest, public ::testing::WithParamInterface<BadNumber> {};

// Only a student of the roster is printed: anything else rings the bell, says so for two
// seconds and prints nothing.
TEST_P(RefusedNumberTest, IsRefusedWithTheReviewMessage) {
  AddMale("SMITH JOHN", 34, 15, 70);
  AddMale("ADAMS AL", 30, 14, 68);
  state.male.fileName = "PE4";
  host.RecordFrames(true);
  host.Type("2n");
  host.Type(GetParam().typed);
  const int bells = host.bells();
  RunToReturn([&] { PrinterMenu(male); });
  EXPECT_EQ(printer.printed(), "");
  EXPECT_EQ(host.bells(), bells + 1);
  EXPECT_TRUE(host.Showed(1, "Number is out of possible range"));
}

// The female Printer Menu says it as the female review does, with its own capitals.
TEST_F(PrinterMenuTest, AFemaleNumberIsRefusedInTheFemaleWords) {
  AddFemale("DOE JANE", 120, 36, 64, 9, 12.5f, 5.75f);
  state.female.fileName = "PE10";
  host.RecordFrames(true);
  host.Type("2n2\r");
  RunToReturn([&] { PrinterMenu(female); });
  EXPECT_EQ(printer.printed(), "");
  EXPECT_TRUE(host.Showed(1, "Number is out of Possible Range"));
}

INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumberTest,
                         ::testing::Values(BadNumber{"Empty", "\r"}, BadNumber{"Zero", "0\r"},
                                           BadNumber{"Negative", "-1\r"}, BadNumber{"PastTheRoster", "3\r"},
                                           BadNumber{"LastSlot", "101\r"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A roster typed in and never saved has no file name: its entries are offered for saving, "y"
// saves them under a typed name, and the class in memory is printed; the class file on the drive
// is not loaded in its place.
TEST_F(PrinterMenuTest, AnUnnamedRosterWithUnsavedEntriesIsSavedThenPrintedFromMemory) {
  host.RecordFrames(true);
  AddMale("SMITH JOHN", 32.5f, 15.25f, 70);
  console::WriteFile(dir.path() / "OLD.MAL", "\"OLD ONE        \",30,14,68\r\n");
  host.Type("1");
  host.Type("xy");     // other keys are ignored; y saves
  host.Type("new\r");  // the naming screen's file name
  RunToReturn([&] { PrinterMenu(male); });
  bool asked = false;
  for (int r = 1; r <= console::kRows; ++r) asked = asked || host.Showed(r, "File has not been saved, save it Y/N?");
  EXPECT_TRUE(asked);
  EXPECT_EQ(console::ReadFile(dir.path() / "NEW.MAL"), "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  EXPECT_EQ(state.male.fileName, "new");
  EXPECT_EQ(state.male.count, 1);
  EXPECT_EQ(printer.printed(), PrintAllOf(Sex::male));
  EXPECT_EQ(printer.printed().substr(0, 5), "new  ");
  EXPECT_EQ(printer.printed().find("OLD ONE"), std::string::npos);
  EXPECT_EQ(printer.titles(), std::vector<std::string>{"new.MAL"});
}

// The error trap may forget the name of a roster that was saved (a missing file on the male side
// forgets both): such a roster is printed as it is, with nothing to ask, never replaced by a load.
TEST_F(PrinterMenuTest, ASavedRosterWhoseNameWasForgottenIsPrintedAsItIs) {
  for (const Sex sex : {Sex::male, Sex::female}) {
    if (sex == Sex::male) {
      AddMale("SMITH JOHN", 32.5f, 15.25f, 70);
    } else {
      AddFemale("DOE JANE", 120, 36, 64, 9, 12.5f, 5.75f);
    }
    model::Roster& r = state.rosterOf(sex);
    r.saved = true;
    r.fileName.clear();
    const size_t before = printer.printed().size();
    host.Type("1");
    RunToReturn([&] { PrinterMenu(Ctx(sex)); });
    EXPECT_TRUE(host.scriptEmpty());
    EXPECT_EQ(printer.printed().substr(before), PrintAllOf(sex));
    EXPECT_EQ(r.count, 1);
  }
  EXPECT_EQ(printer.titles(), (std::vector<std::string>{"unsaved male class", "unsaved female class"}));
}

}  // namespace
}  // namespace roster
