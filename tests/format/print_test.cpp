// Plain printing with its zones and line rule, Tab, pictures, records and the listing.
#include <gtest/gtest.h>

#include <vector>

#include "format/directory_listing.h"
#include "format/fakes.h"
#include "format/print.h"
#include "format/record.h"

namespace format {
namespace {

using fake::RecordingOutput;

// A number brings its own blanks: 5 is written as " 5 " and -2.5 as "-2.5 ", with the minus in the
// place of the leading blank. Text adds nothing, so the four items join to " 5 AB-2.5 C". The last
// item names no separator, and that default is what writes the one line end.
TEST(PrintItems, NumbersTakeATrailingBlankTextDoesNot) {
  RecordingOutput out;
  PrintItems(out, {Item(5, Sep::None), Item("AB", Sep::None), Item(-2.5f, Sep::None), Item("C")});
  EXPECT_EQ(out.lines()[0], " 5 AB-2.5 C");
  EXPECT_EQ(out.lineEnds(), 1u);
}

TEST(PrintItems, LineEndOnlyWhenTheLastSeparatorSaysSo) {
  RecordingOutput out;
  PrintItems(out, {Item("A", Sep::None)});
  PrintItems(out, {Item("B", Sep::None)});
  EXPECT_EQ(out.lineEnds(), 0u);
  EXPECT_EQ(out.lines()[0], "AB");
  // An empty item list still ends the line, which closes the "AB" left open by Sep::None.
  // PrintLine then ends a second, empty line, and the third entry of lines() is the new line still
  // open.
  PrintItems(out, {});
  EXPECT_EQ(out.lineEnds(), 1u);
  PrintLine(out);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"AB", "", ""}));
}

// The fit is judged by the whole written width, starting at the current column: six characters
// from column 75 end in 75 + 6 - 1 = 80 and stay, while from column 76 they would end in 81 and
// move down.
TEST(PrintItems, AnItemThatDoesNotFitStartsANewLine) {
  struct Case {
    int startColumn;
    Value value;
    bool newLine;
  };
  const Case cases[] = {
      {75, Value(std::string("ABCDEF")), false},  // ends exactly in column 80
      {76, Value(std::string("ABCDEF")), true},
      {75, Value(12345), true},  // " 12345 " is 7 wide: the trailing blank counts
      {74, Value(12345), false},
      {1, Value(std::string(100, 'X')), false},  // too long for any line: written where it is
  };
  for (const Case& c : cases) {
    RecordingOutput out(80);
    out.MoveTo(c.startColumn);
    PrintItems(out, {Item(c.value, Sep::None)});
    EXPECT_EQ(out.lineEnds(), c.newLine ? 1u : 0u) << c.startColumn;
    if (c.newLine) {
      // Moving to the start column fills the line with blanks up to the one before it, so this
      // length shows that no part of the item was left on the old line.
      EXPECT_EQ(out.lines()[0].size(), static_cast<size_t>(c.startColumn - 1));
    }
  }
}

TEST(PrintItems, ZoneSeparator) {
  struct Case {
    int width;
    int endsInColumn;  // last character of the item
    int column;        // where the next item starts; 0: a line end was written instead
  };
  // Zones start every 14 columns: 1, 15, 29, 43, 57, 71. After an item ending in 50 the next start
  // is 57. After 60 it would be 71, but that zone runs to 84, past width 80, so a line end is
  // written. At width 40 the zone at 29 would run to 42 and is refused in the same way.
  const Case cases[] = {
      {80, 50, 57}, {80, 60, 0},
      {80, 1, 15},  {80, 13, 15}, {80, 14, 29},  // column 15 is itself a zone start: a full zone on
      {80, 55, 57}, {80, 56, 0},                 // the zone at 71 would be cut short at 80
      {0, 60, 71},  {0, 200, 211},               // a file has no width
      {40, 10, 15}, {40, 20, 0},
  };
  for (const Case& c : cases) {
    RecordingOutput out(c.width);
    // The item is one character wide, so moving here first makes it end in exactly this column.
    out.MoveTo(c.endsInColumn);
    PrintItems(out, {Item("X", Sep::Zone)});
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " item ends in " << c.endsInColumn);
    if (c.column == 0) {
      EXPECT_EQ(out.lineEnds(), 1u);
      EXPECT_EQ(out.Column(), 1);
    } else {
      EXPECT_EQ(out.lineEnds(), 0u);
      EXPECT_EQ(out.Column(), c.column);
    }
  }
}

TEST(PrintItems, ZonesLineUpAColumnOfNumbers) {
  RecordingOutput out;
  PrintItems(out, {Item("NAME", Sep::Zone), Item(17.5f, Sep::Zone), Item(-3, Sep::Zone), Item(100)});
  // One zone's worth of blanks; substr(k) leaves the 14 - k that fill a zone after k written
  // characters. " 17.5 " is 6 wide, with its trailing blank, and so needs 8 more.
  const std::string blanks(14, ' ');
  EXPECT_EQ(out.lines()[0], "NAME" + blanks.substr(4) + " 17.5 " + blanks.substr(6) + "-3 " + blanks.substr(3) + " 100 ");
}

TEST(Tab, MovesWithinTheLineOrToTheNextOne) {
  struct Case {
    int width, from, n;
    size_t lineEnds;
    int column;
  };
  // A target past the width wraps round: 85 at width 80 means column 5. Targets below 1 count as
  // column 1. A line end comes first only when the target lies left of the current column, so 85
  // from column 10 needs one and from column 5 does not. Width 0 never wraps.
  const Case cases[] = {
      {80, 25, 20, 1, 20}, {80, 5, 20, 0, 20}, {80, 20, 20, 0, 20}, {80, 5, 0, 1, 1},
      {80, 1, -3, 0, 1},   {80, 5, 85, 0, 5},  {80, 10, 85, 1, 5},  {0, 5, 100, 0, 100},
  };
  for (const Case& c : cases) {
    RecordingOutput out(c.width);
    out.MoveTo(c.from);
    Tab(out, c.n);
    EXPECT_EQ(out.lineEnds(), c.lineEnds) << c.from << " to " << c.n;
    EXPECT_EQ(out.Column(), c.column) << c.from << " to " << c.n;
  }
}

TEST(PrintFormatted, ThePictureStartsAgainForEveryValue) {
  RecordingOutput out;
  // The blank at the end of the picture is literal text and is repeated with each value, which
  // gives four fields of seven characters.
  PrintFormatted(out, "###.## ", {17.5f, 0.25f, -3.0f, 100.0f});
  EXPECT_EQ(out.lines()[0], " 17.50   0.25  -3.00 100.00 ");
  EXPECT_EQ(out.lineEnds(), 1u);
}

TEST(PrintFormatted, SeparatorAfterTheLastValue) {
  RecordingOutput out;
  PrintFormatted(out, "##", {7.0f, 55.0f}, Sep::None);
  EXPECT_EQ(out.lines()[0], " 755");
  // The line already holds " 755", so this field fills columns 5 to 7 and the zone separator moves
  // on to column 15.
  PrintFormatted(out, "###", {1.0f}, Sep::Zone);
  EXPECT_EQ(out.Column(), 15);
  EXPECT_EQ(out.lineEnds(), 0u);
}

// Unlike PrintItems, a formatted value is written where the cursor stands: six characters from
// column 78 run to column 83 on a width of 80, without a line end.
TEST(PrintFormatted, IsNotMovedToANewLine) {
  RecordingOutput out(80);
  out.MoveTo(78);
  PrintFormatted(out, "###.##", {32.25f}, Sep::None);
  EXPECT_EQ(out.lineEnds(), 0u);
  EXPECT_EQ(out.lines()[0].substr(77), " 32.25");
}

TEST(WriteRecord, QuotedTextBareNumbersCommasAndCrLf) {
  RecordingOutput file(0);
  WriteRecord(file, {std::string("ABC"), 32.25f, 0.5f, -3});
  EXPECT_EQ(file.bytes(), "\"ABC\",32.25,.5,-3\r\n");
  // The length counts the record without its CR LF: 5 for the quoted text, then 6, 3 and 3 for the
  // numbers with their commas.
  EXPECT_EQ(file.lines()[0].size(), 17u);
}

TEST(WriteRecord, TextIsWrittenUnchanged) {
  RecordingOutput file(0);
  // 12345678 needs eight digits and a single is written with at most seven, so it takes the
  // exponent form. The integer 100 is written in full, without the blanks PrintItems would add.
  WriteRecord(file, {std::string(" SMITH, J "), 12345678.0f, 100});
  EXPECT_EQ(file.bytes(), "\" SMITH, J \",1.234568E+07,100\r\n");
}

DirectoryListing Listing(int files) {
  DirectoryListing listing;
  listing.directory = "C:\\CLASSES";
  for (int i = 0; i < files; ++i) listing.entries.push_back({"P" + std::to_string(i), "MAL", false});
  listing.freeBytes = 1234567;
  return listing;
}

TEST(ListFiles, EntryLayout) {
  RecordingOutput out;
  DirectoryListing listing;
  listing.directory = "A:\\";
  listing.entries = {{"ROSTER", "MAL", false}, {"CLASSES", "", true}, {"ABCDEFGH", "F", false}};
  listing.freeBytes = 0;
  ListFiles(out, listing);
  // Each entry takes 18 columns: the name padded to 8, a point, the extension padded to 3, then
  // six more. A directory has "<DIR> " in those six, and an entry without extension has a blank
  // for the point.
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"A:\\",
                                                   "ROSTER  .MAL      "
                                                   "CLASSES     <DIR> "
                                                   "ABCDEFGH.F        ",
                                                   " 0 Bytes free", ""}));
}

TEST(ListFiles, FourEntriesALineAtEightyColumnsTwoAtForty) {
  RecordingOutput wide(80);
  ListFiles(wide, Listing(9));
  // Four entries of 18 columns fill 72 of 80 and a fifth would need 90, so nine entries take three
  // lines. With the heading, the free bytes and the open last line that makes six. At 40 columns
  // two entries take 36.
  ASSERT_EQ(wide.lines().size(), 6u);
  EXPECT_EQ(wide.lines()[0], "C:\\CLASSES");
  EXPECT_EQ(wide.lines()[1], "P0      .MAL      P1      .MAL      P2      .MAL      P3      .MAL      ");
  EXPECT_EQ(wide.lines()[2].size(), 72u);
  EXPECT_EQ(wide.lines()[3], "P8      .MAL      ");
  EXPECT_EQ(wide.lines()[4], " 1234567 Bytes free");

  RecordingOutput narrow(40);
  ListFiles(narrow, Listing(3));
  EXPECT_EQ(narrow.lines(), (std::vector<std::string>{"C:\\CLASSES", "P0      .MAL      P1      .MAL      ",
                                                      "P2      .MAL      ", " 1234567 Bytes free", ""}));
}

TEST(ListFiles, ExactlyFullLineDoesNotLeaveAnEmptyOne) {
  RecordingOutput out(80);
  ListFiles(out, Listing(4));
  // Heading, one full line of entries, free bytes and the open line make four; a second line end
  // after the fourth entry would make five.
  EXPECT_EQ(out.lines().size(), 4u);
  EXPECT_EQ(out.lines()[2], " 1234567 Bytes free");
}

}  // namespace
}  // namespace format
