/*
 * Runs the listing, sort, review and correction screens of a roster on a headless console and
 * compares what they show, mostly as whole 25-row screens, with text written out here. The fixture
 * supplies a male and a female context over one shared state: students go into the state's
 * rosters, while the contexts keep screen matters such as the row of the last listing line. A test
 * queues its keys first and then runs a screen, either until it returns or until it waits for a
 * key nobody typed. Screens that have gone by the end are looked up in recorded frames, so
 * recording must be on before the run.
 */
#include "roster/listing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "roster/entry.h"
#include "roster_fixture.h"

namespace roster_test {
namespace {

using flow::Target;

const std::string kMaleHeader = "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------";
const std::string kFemaleHeader = " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-";
// The blanks bring the word to column 70 of row 21, the cell whose colours the recent entries test
// checks.
const std::string kMaleBanner = std::string(69, ' ') + "MALE";
const std::string kFemaleBanner = std::string(69, ' ') + "FEMALE";
const std::string kAnyKey = "                           press ANYKEY to continue...";

// Student k of AddMales, as its listing line shows it.
std::string StudentLine(int k) {
  // The lines are spelled out, not built, so that a formatting mistake in the listing cannot
  // repeat itself in the expectation. The index is the student's number, from 1 to 27; the empty
  // string fills slot 0. From student 10 on the longer number moves the name one column right, but
  // the measurements still start at column 21.
  static const char* const kLines[] = {
      "",
      " 1 STUDENT 1        34.00  15.00  70.00  17.95",
      " 2 STUDENT 2        34.00  15.00  70.00  17.95",
      " 3 STUDENT 3        34.00  15.00  70.00  17.95",
      " 4 STUDENT 4        34.00  15.00  70.00  17.95",
      " 5 STUDENT 5        34.00  15.00  70.00  17.95",
      " 6 STUDENT 6        34.00  15.00  70.00  17.95",
      " 7 STUDENT 7        34.00  15.00  70.00  17.95",
      " 8 STUDENT 8        34.00  15.00  70.00  17.95",
      " 9 STUDENT 9        34.00  15.00  70.00  17.95",
      " 10 STUDENT 10      34.00  15.00  70.00  17.95",
      " 11 STUDENT 11      34.00  15.00  70.00  17.95",
      " 12 STUDENT 12      34.00  15.00  70.00  17.95",
      " 13 STUDENT 13      34.00  15.00  70.00  17.95",
      " 14 STUDENT 14      34.00  15.00  70.00  17.95",
      " 15 STUDENT 15      34.00  15.00  70.00  17.95",
      " 16 STUDENT 16      34.00  15.00  70.00  17.95",
      " 17 STUDENT 17      34.00  15.00  70.00  17.95",
      " 18 STUDENT 18      34.00  15.00  70.00  17.95",
      " 19 STUDENT 19      34.00  15.00  70.00  17.95",
      " 20 STUDENT 20      34.00  15.00  70.00  17.95",
      " 21 STUDENT 21      34.00  15.00  70.00  17.95",
      " 22 STUDENT 22      34.00  15.00  70.00  17.95",
      " 23 STUDENT 23      34.00  15.00  70.00  17.95",
      " 24 STUDENT 24      34.00  15.00  70.00  17.95",
      " 25 STUDENT 25      34.00  15.00  70.00  17.95",
      " 26 STUDENT 26      34.00  15.00  70.00  17.95",
      " 27 STUDENT 27      34.00  15.00  70.00  17.95",
  };
  return kLines[k];
}

// The recorded frames that had `text` on `row`, as trimmed rows.
std::vector<std::vector<std::string>> FramesWith(const console::HeadlessHost& host, int row, const std::string& text) {
  std::vector<std::vector<std::string>> out;
  for (const auto& f : host.frames()) {
    // Rows are trimmed before the comparison, so `text` must come without trailing blanks. It has
    // to match the whole row, not a part of it.
    const auto t = Trim(f);
    if (t[static_cast<size_t>(row - 1)] == text) out.push_back(t);
  }
  return out;
}

class ListingTest : public RosterFixture {};

struct RecentCase {
  int count;
  int first;     // first entry shown
  int firstRow;  // its row
};

class RecentTest : public RosterFixture, public ::testing::WithParamInterface<RecentCase> {};

// The last 13 entries are shown: with 20 students the first is 20 - 13 + 1 = 8, on rows 2 to 14. A
// shorter roster begins at row 3, leaving a blank row under the header.
TEST_P(RecentTest, LastThirteenEntriesUnderTheHeader) {
  const RecentCase& rc = GetParam();
  AddMales(rc.count);
  RunToReturn([&] { RecentEntriesView(male); });
  std::vector<std::string> want(25);
  want[0] = kMaleHeader;
  for (int k = rc.first, row = rc.firstRow; k <= rc.count; ++k, ++row) want[static_cast<size_t>(row - 1)] = StudentLine(k);
  want[20] = kMaleBanner;
  const auto help = HelpRows();
  // The four help rows fill the bottom of the screen, rows 22 to 25, right below the banner.
  for (int i = 0; i < 4; ++i) want[static_cast<size_t>(21 + i)] = help[static_cast<size_t>(i)];
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(1, 1), console::MakeAttr(0, 7));
  EXPECT_EQ(Attr(21, 70), console::MakeAttr(15, 0));
  // This is the row of the last line shown, which later prompts build on. Five students on rows 3
  // to 7 give 7; 12 and 13 students both end on row 14, from different first rows; an empty roster
  // gives 2.
  EXPECT_EQ(male.listingRow, rc.count < 13 ? rc.count + 2 : 14);
}

// 12 and 13 stand on either side of the change of first row, 20 has entries to leave out, and 0
// must still show header, banner and help.
INSTANTIATE_TEST_SUITE_P(Counts, RecentTest,
                         ::testing::Values(RecentCase{5, 1, 3}, RecentCase{20, 8, 2}, RecentCase{12, 1, 3},
                                           RecentCase{13, 1, 2}, RecentCase{0, 1, 3}));

TEST_F(ListingTest, RecentEntriesDropTheTrailingBlankEntry) {
  AddMales(3);
  // An entry without a name at the end counts as not filled in. The view removes it from the
  // roster, so the count drops from 4 to 3 and the row after student 3 stays empty.
  AddMale("", 0, 0, 0);
  RunToReturn([&] { RecentEntriesView(male); });
  EXPECT_EQ(state.male.count, 3);
  EXPECT_EQ(Trimmed(5), StudentLine(3));
  EXPECT_EQ(Trimmed(6), "");
}

TEST_F(ListingTest, FemaleLineAndNumberHundredOverTheName) {
  AddFemale("ANNE", 120.5f, 36, 64, 9, 12.5f, 5.75f);
  RunToReturn([&] { ListingLine(female, 1, 4); });
  // The weight is shown in whole pounds, so 120.5 appears as 120, while the other measurements
  // have two decimals.
  EXPECT_EQ(Trimmed(4), " 1 ANNE            120     36.00  64.00   9.00  12.50   5.75  23.50");
  // Student 100: the number pushes the name one column on, and the measurements cover its
  // last character at column 20.
  for (int i = 0; i < 100; ++i) AddMale("ABCDEFGHIJKLMNO", 34, 15, 70);
  RunToReturn([&] { ListingLine(male, 100, 6); });
  EXPECT_EQ(Trimmed(6), " 100 ABCDEFGHIJKLMN 34.00  15.00  70.00  17.95");
}

struct PagesCase {
  int count;
  std::vector<int> pageStarts;  // first entry of each page
};

class PagesTest : public RosterFixture, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PagesTest, ThirteenEntriesAPage) {
  const PagesCase& pc = GetParam();
  AddMales(pc.count);
  host.RecordFrames(true);
  // The listing starts with the sort question, so its answer has to come before the keys that turn
  // the pages.
  host.Type("n");
  // One key for each page but the last, which does not wait. An empty script at the end proves
  // that no page took a key too many.
  for (size_t i = 1; i < pc.pageStarts.size(); ++i) host.Type(" ");
  RunToReturn([&] { RosterListing(male); });
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(state.male.publishedCount, pc.count);

  // Each full page waits with the any-key line; the last one is left on the screen.
  const auto waits = FramesWith(host, 23, kAnyKey);
  // An assertion that stops the test, because waits[p] is indexed below.
  ASSERT_EQ(waits.size(), pc.pageStarts.size() - 1);
  for (size_t p = 0; p < pc.pageStarts.size(); ++p) {
    const int first = pc.pageStarts[p];
    // A page ends just before the next one starts. With 14 students the first page is 1 to 13 and
    // the last page holds student 14 alone.
    const int last = p + 1 < pc.pageStarts.size() ? pc.pageStarts[p + 1] - 1 : pc.count;
    std::vector<std::string> want(25);
    want[0] = kMaleHeader;
    // Entries start on row 2, directly under the header: entry `first` goes to index 1.
    for (int k = first; k <= last; ++k) want[static_cast<size_t>(k - first + 1)] = StudentLine(k);
    want[20] = kMaleBanner;
    if (p + 1 < pc.pageStarts.size()) {
      want[22] = kAnyKey;
      EXPECT_EQ(waits[p], want) << "page " << p + 1;
    } else {
      EXPECT_EQ(Screen(), want) << "last page";
    }
  }
  // The row of the last entry on the last page: 13 students give 12 % 13 + 2 = 14, and 27 give 26
  // % 13 + 2 = 2. An empty roster leaves it on the header's row 1.
  EXPECT_EQ(male.listingRow, pc.count == 0 ? 1 : (pc.count - 1) % 13 + 2);
}

// 13 fills a page exactly and must not pause before an empty second one; 14 is the first count
// that needs a pause, and 27 needs two.
INSTANTIATE_TEST_SUITE_P(Counts, PagesTest,
                         ::testing::Values(PagesCase{13, {1}}, PagesCase{14, {1, 14}}, PagesCase{27, {1, 14, 27}},
                                           PagesCase{0, {1}}));

// Down arrives as a two-part key code. If the pause took just the first part, the second would end
// the next page too, before the space was read.
TEST_F(ListingTest, PageBreakTakesAWholeExtendedKey) {
  AddMales(27);
  host.RecordFrames(true);
  host.Type("n");
  host.Extended(console::scan::kDown);  // ends the first page only
  host.Type(" ");
  RunToReturn([&] { RosterListing(male); });
  EXPECT_EQ(FramesWith(host, 23, kAnyKey).size(), 2u);
  EXPECT_EQ(Trimmed(2), StudentLine(27));
}

TEST_F(ListingTest, SortQuestionScreenIgnoresOtherKeys) {
  AddMale("SMITH", 34, 15, 70);
  AddMale("ADAMS", 36, 16, 68);
  // A letter, a digit and Escape: none is an answer, so the screen must still be waiting once the
  // three are used up.
  host.Type("x1\x1b");
  ASSERT_TRUE(RunToWait([&] { SortQuestion(male); }));
  std::vector<std::string> want(25);
  want[9] = " SORT THIS FILE Y/N?";
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(10, 1), console::MakeAttr(0, 7));
  // The question is 20 characters long, so column 21 is the cell just after it, and it has the
  // same colours.
  EXPECT_EQ(Attr(10, 21), console::MakeAttr(0, 7));
  EXPECT_EQ(con.display().CursorRow(), 1);
  // The first run was stopped at its wait, so the question is run again from the start. A capital
  // N answers as well, keeps the order and leaves a cleared screen.
  host.Type("N");
  RunToReturn([&] { SortQuestion(male); });
  EXPECT_EQ(state.male.entries[1].name, Name("SMITH"));
  EXPECT_EQ(Screen(), std::vector<std::string>(25));
}

struct SortCase {
  const char* name;
  std::vector<std::string> names;      // in roster order
  // Entry i of the sorted roster must be the student who stood at position order[i], counted from
  // 1. For SMITH, ADAMS, JONES the answer is 2, 3, 1.
  std::vector<int> order;              // the original positions, after sorting
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortTest : public RosterFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, ExchangeSortByTheNamesBytes) {
  const SortCase& sc = GetParam();
  // Each student's measurements say who they were: abdomen 30 + original position.
  for (size_t i = 0; i < sc.names.size(); ++i) {
    // The measurement works as a tag: the second student gets abdomen 32. It tells equal names
    // apart and shows that a whole entry moves, not just its name.
    AddMale("", 30 + static_cast<float>(i + 1), 15, 70);
    // The name is set directly so that the exact bytes of the case, including names shorter than
    // the usual padded length, reach the sort.
    state.male.entries[i + 1].name = sc.names[i];
  }
  std::vector<float> compositions;
  // Taken before the sort, so that the stored composition can be checked to move along with its
  // student.
  for (size_t i = 1; i <= sc.names.size(); ++i) compositions.push_back(state.male.entries[i].composition);
  host.Type("y");
  RunToReturn([&] { SortQuestion(male); });
  ASSERT_EQ(state.male.count, static_cast<int>(sc.order.size()));
  for (size_t i = 0; i < sc.order.size(); ++i) {
    const model::StudentEntry& e = state.male.entries[i + 1];
    const int was = sc.order[i];
    EXPECT_FLOAT_EQ(e.abdomen, 30 + static_cast<float>(was)) << i;
    EXPECT_EQ(e.name, sc.names[static_cast<size_t>(was - 1)]) << i;
    EXPECT_FLOAT_EQ(e.composition, compositions[static_cast<size_t>(was - 1)]) << i;
  }
}

// For the names B, B, A the first B changes places with A and lands behind the second, hence 3, 2,
// 1. In the byte case blank is 0x20, dash 0x2D, Z 0x5A and the accented letter 0x8E; compared as
// signed characters that last one would be negative and come first. Its literal is split because B
// and E are hex digits and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTest,
    ::testing::Values(
        SortCase{"ThreeNames", {Name("SMITH"), Name("ADAMS"), Name("JONES")}, {2, 3, 1}},
        // Equal names need not keep their order: the exchanges are not adjacent.
        SortCase{"EqualNames", {Name("B"), Name("B"), Name("A")}, {3, 2, 1}},
        SortCase{"ShorterPrefixFirst", {"ABC", "AB", "ABCD"}, {2, 1, 3}},
        // Bytes, not letters: a blank before a dash before capitals; code page 437 letters last.
        SortCase{"ByteOrder", {Name("SMITH-J"), Name("SMITH J"), Name("\x8E" "BEL"), Name("ZED")}, {2, 1, 4, 3}},
        SortCase{"OneStudent", {Name("ONLY")}, {1}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Blanks sort before letters, so an unfilled entry that took part would end up as entry 1, where
// it is no longer at the end and could not be dropped.
TEST_F(ListingTest, SortDropsTheTrailingBlankEntryFirst) {
  AddMale("B", 34, 15, 70);
  AddMale("A", 36, 16, 68);
  AddMale("", 0, 0, 0);
  host.Type("y");
  RunToReturn([&] { SortQuestion(male); });
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(state.male.entries[1].name, Name("A"));
}

TEST_F(ListingTest, ReviewAsksUntilYesAndRefusesNumbersOutsideTheRoster) {
  AddMales(3);
  // The review question goes on the row below the listing, so 4 here puts it on row 5, where it is
  // looked for later.
  male.listingRow = 4;
  state.male.saved = true;
  host.RecordFrames(true);
  // The script is a chain: a refused number leads through the message to the listing, whose sort
  // question takes an "n" of its own, and then back to the review question. Just "y" ends it; the
  // full word "YES" does not.
  host.Type("YES\r");          // asked again
  host.Type("n\r9\r");          // out of range
  host.Type("n", 5000);         // the listing's sort question, long after the message
  host.Type("n\r0\r");          // 0 is out of range too
  host.Type("n", 1000);         // a key cuts the message short, and is not taken by it
  host.Type("y\r");
  RunToReturn([&] { ReviewPrompt(male); });
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(host.Showed(5, "IS EVERYTHING O.K Y/N? YES"));
  // One bell for each refused number, 9 and 0. The "YES" rings none.
  EXPECT_EQ(host.bells(), 2);
  EXPECT_EQ(state.male.count, 3);
  EXPECT_FALSE(state.male.saved);  // the male question marks the roster unsaved
  // The message stays 2 seconds, then the listing's sort question waits for its key.
  const auto& shown = host.shownAt();
  int64_t message = -1, question = -1;
  // Finds the first message and then the first frame after it with an empty top row, which is the
  // sort question's screen. No key comes during that first message, so the gap is its full 2
  // seconds.
  for (const auto& [ms, row1] : shown) {
    if (row1 == "Number is out of possible range" && message < 0) message = ms;
    if (message >= 0 && question < 0 && row1.empty()) question = ms;
  }
  ASSERT_GE(message, 0);
  EXPECT_EQ(question - message, 2000);
}

TEST_F(ListingTest, FemaleReviewMessageAndSavedFlag) {
  AddFemale("ANNE", 120, 36, 64, 9, 12.5f, 5.75f);
  state.female.saved = true;
  host.RecordFrames(true);
  // With one student the number 2 is already too high. The last "n" answers the sort question of
  // the listing that follows the message.
  host.Type("n\r2\rn");
  host.Type("y\r");
  RunToReturn([&] { ReviewPrompt(female); });
  EXPECT_TRUE(host.Showed(1, "Number is out of Possible Range"));
  EXPECT_TRUE(state.female.saved);  // only a correction marks a female roster unsaved
}

TEST_F(ListingTest, MaleRecordCorrectionScreenAndFields) {
  AddMales(3);
  state.male.entries[3].name = Name("LEE");
  // The run below stops at its wait and is started anew later, so what is typed here changes no
  // entry.
  host.Type("x");  // ends the wait at the name; the field then takes it
  ASSERT_TRUE(RunToWait([&] { RecordCorrection(male, 3); }));
  // The key that ended the wait is in the field; the rest of the screen as the wait showed it.
  std::vector<std::string> want(25);
  want[0] = "RECORD #  3";
  want[1] = "TYPE IN THE CORRECTION OR JUST PRESS ENTER";
  want[4] = "   NAME ................................    x";
  want[20] = kMaleBanner;
  EXPECT_EQ(Screen(), want);

  // Enter keeps the name; 0 keeps a value; a new one is brought to the quarter inch.
  state.male.entries[3].composition = 0;
  host.Type("\r");
  // In quarter inches 35.13 is 140.52, which rounds to 141, so 35.25 is stored and shown.
  host.Type("35.13\r");
  host.Type("0\r");
  host.Type("\r");
  RunToReturn([&] { RecordCorrection(male, 3); });
  const model::StudentEntry& e = state.male.entries[3];
  EXPECT_EQ(e.name, Name("LEE"));
  EXPECT_FLOAT_EQ(e.abdomen, 35.25f);
  EXPECT_FLOAT_EQ(e.neck, 15);
  EXPECT_FLOAT_EQ(e.height, 70);
  EXPECT_GT(e.composition, 0);  // computed again
  want[4] = "   NAME ................................    LEE";
  want[5] = "   Abdomen in inches ......................   35.25";
  want[6] = "   Neck in inches  ........................   15";
  want[7] = "  Height in inches ........................   70";
  EXPECT_EQ(Screen(), want);
}

TEST_F(ListingTest, FemaleRecordCorrectionScreenAndFields) {
  AddFemale("ANNE", 120, 36, 64, 9, 12.5f, 5.75f);
  state.female.saved = true;
  // The refused quote rings the bell and the typing goes on, so "beth" is what is entered; it is
  // stored in capitals and padded.
  host.Type("b\"eth\r");  // the quote is refused
  host.Type("121.6\r");   // the weight is not rounded
  host.Type("\r");
  // The height is rounded to the quarter inch like the male measurements: 64.4 becomes 64.5, while
  // the weight above keeps 121.6 on the screen.
  host.Type("64.4\r");
  host.Type("\r\r\r");
  RunToReturn([&] { RecordCorrection(female, 1); });
  const model::StudentEntry& e = state.female.entries[1];
  EXPECT_FALSE(state.female.saved);
  EXPECT_EQ(e.name, Name("BETH"));
  EXPECT_EQ(host.bells(), 1);
  EXPECT_FLOAT_EQ(e.weight, 122);  // whole pounds once computed
  EXPECT_FLOAT_EQ(e.height, 64.5f);
  std::vector<std::string> want(25);
  want[0] = "RECORD #  1";
  want[1] = "TYPE IN THE CORRECTION OR JUST PRESS ENTER";
  want[4] = "   NAME ..................................  BETH";
  // The screen keeps the weight as typed, although the stored value has become 122 by the time the
  // correction returns.
  want[5] = "   Weight ................................    121.6";
  want[6] = "   Hips ..................................    36";
  want[7] = "   Height in inches ......................    64.5";
  want[8] = "   Forearm ...............................    9";
  want[9] = "   Neck ..................................    12.5";
  want[10] = "   Wrist .................................    5.75";
  want[20] = kFemaleBanner;
  EXPECT_EQ(Screen(), want);
}

TEST_F(ListingTest, RecordCorrectionRefusesASecondComma) {
  AddMales(2);
  host.RecordFrames(true);
  // Two commas have the whole name refused, and after the pause it is asked for again. A single
  // comma is accepted and turned into a blank, which is how "lee,ann" becomes LEE ANN.
  host.Type("a,b,c\r");
  host.Type(" ");  // the any-key pause
  // The first Enter ends the name; the other three keep abdomen, neck and height.
  host.Type("lee,ann\r\r\r\r");
  RunToReturn([&] { RecordCorrection(male, 2); });
  EXPECT_TRUE(host.Showed(5, "                 You cannot use a Comma as a separator."));
  EXPECT_TRUE(host.Showed(7, "                    Use a dash or space in its place.  "));
  EXPECT_EQ(state.male.entries[2].name, Name("LEE ANN"));
}

}  // namespace
}  // namespace roster_test
