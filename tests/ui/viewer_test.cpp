// The help-text viewer on the headless PC: which lines stand on which rows after each key, the
// status line, the traps it takes over, and files outside its limits.
#include "ui/viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/hotkeys.h"
#include "support/errors.h"
#include "ui/text.h"
#include "ui/ui_fixture.h"

namespace ui {
namespace {

namespace hotkey = flow::hotkey;
using console::scan::kDown;
using console::scan::kEnd;
using console::scan::kHome;
using console::scan::kPgDn;
using console::scan::kPgUp;
using console::scan::kUp;

constexpr const char* kStatus = " press \x18 \x19  PgUp, PgDn, HOME, or END to view ... ESC TO END.       line#";

// Each number gives a different text, which lets Shown turn a screen row back into a line number.
std::string Line(int i) { return "Line " + std::to_string(i) + " of the text"; }

class ViewerTest : public ui_test::UiTest {
 protected:
  // Ends every line with CR LF; n = 0 writes an empty file.
  void WriteLines(int n, const std::string& name = "tvhelp.txt") {
    std::string text;
    for (int i = 1; i <= n; ++i) text += Line(i) + "\r\n";
    Write(name, text);
  }
  // Binary mode keeps CR, LF, NUL and byte 26 exactly as given. The stream is a temporary, so the
  // file is flushed and closed before the viewer opens it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() / name, std::ios::binary) << bytes;
  }
  // Runs the viewer until the script ends (false) or its own Esc returns (true).
  bool View(const std::string& name = "tvhelp.txt") {
    // Just the end of the script is caught. Runtime errors and exceptions thrown by key traps pass
    // through to the caller, which the error and hot-key tests rely on.
    try {
      ViewTextFile(con.display(), con.keys(), con.files(), name);
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }
  std::string Row(int r) const { return screen().RowText(0, r); }
  // Rows 1 to 20 as the line numbers they show: 0 for a blank row, -1 for anything else.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int r = 1; r <= 20; ++r) {
      const std::string row = Row(r);
      int found = -1;
      if (row == std::string(80, ' ')) found = 0;
      for (int i = 1; i <= 300 && found < 0; ++i)
        if (row == Pad(Line(i), 80)) found = i;
      shown.push_back(found);
    }
    return shown;
  }
  // Builds the list Shown should return: the blank rows first, then consecutive numbers. A "to"
  // below "from" adds none.
  static std::vector<int> Range(int blanks, int from, int to) {
    std::vector<int> v(static_cast<size_t>(blanks), 0);
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
  std::string Status() const { return Row(23); }
  static std::string StatusFor(int last) { return Pad(std::string(kStatus) + " " + std::to_string(last) + " ", 80); }
};

TEST_F(ViewerTest, FirstScreenOfAHundredLines) {
  WriteLines(100);
  // The dots reveal any row the viewer does not clear.
  FillPageZero();
  EXPECT_FALSE(View());
  EXPECT_EQ(Shown(), Range(0, 1, 20));
  EXPECT_EQ(Status(), StatusFor(20));
  // Rows 21, 22, 24 and 25 were cleared and stay so.
  for (int r : {21, 22, 24, 25}) EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(Attr(0, 1, 1), console::MakeAttr(7, 0));
  EXPECT_EQ(Attr(0, 23, 1), console::MakeAttr(0, 7));
  EXPECT_EQ(Attr(0, 23, 76), console::MakeAttr(0, 7));  // the blank after the number
  // The reversed colours end with the blank after the number: 72 + 1 + 2 + 1 = 76, so column 77
  // already has the normal pair.
  EXPECT_EQ(Attr(0, 23, 77), console::MakeAttr(7, 0));
  EXPECT_EQ(screen().foreground(), 7);
  EXPECT_EQ(screen().border(), 0);
}

// One run: a file length, the keys pressed and the screen expected afterwards. lineNumber is the
// last file line on view, 0 for an empty file.
struct ScrollCase {
  const char* name;
  int lines;
  std::vector<uint8_t> keys;
  std::vector<int> shown;
  int lineNumber;
};

// Lets GoogleTest print the case name in its messages instead of the bytes of the struct.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

// Same list as ViewerTest::Range, but outside the class, where the parameter table below can reach
// it.
std::vector<int> Lines(int blanks, int from, int to) {
  std::vector<int> v(static_cast<size_t>(blanks), 0);
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the one ViewerTest already has.
class ScrollTest : public ViewerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, ShowsTheLinesTheKeysLeadTo) {
  const ScrollCase& c = GetParam();
  WriteLines(c.lines);
  for (uint8_t k : c.keys) host.Extended(k);
  EXPECT_FALSE(View());
  // Shows that the final screen came after the last key and not from a viewer that stopped reading
  // early.
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(Shown(), c.shown);
  EXPECT_EQ(Status(), StatusFor(c.lineNumber));
}

// A page is 20 lines, but moves stop at the ends: with 25 lines PgDn shows 6 to 25, not 21 to 40.
// Texts shorter than the screen stand at its bottom, so 18 lines leave two blank rows above, and
// no key moves them. Of 301 lines the first 300 are kept, so End shows 281 to 300.
INSTANTIATE_TEST_SUITE_P(
    Files, ScrollTest,
    ::testing::Values(ScrollCase{"HundredEnd", 100, {kEnd}, Lines(0, 81, 100), 100},
                      ScrollCase{"HundredPgDn", 100, {kPgDn}, Lines(0, 21, 40), 40},
                      ScrollCase{"HundredUpOnFirst", 100, {kUp}, Lines(0, 1, 20), 20},
                      ScrollCase{"HundredDownDown", 100, {kDown, kDown}, Lines(0, 3, 22), 22},
                      ScrollCase{"HundredEndPgUpHome", 100, {kEnd, kPgUp}, Lines(0, 61, 80), 80},
                      ScrollCase{"HundredHome", 100, {kPgDn, kPgDn, kHome}, Lines(0, 1, 20), 20},
                      ScrollCase{"HundredPgDnPastEnd", 100, {kPgDn, kPgDn, kPgDn, kPgDn, kPgDn}, Lines(0, 81, 100), 100},
                      ScrollCase{"HundredPgUpPastTop", 100, {kPgDn, kPgUp, kPgUp}, Lines(0, 1, 20), 20},
                      ScrollCase{"TwentyFivePgDn", 25, {kPgDn}, Lines(0, 6, 25), 25},
                      ScrollCase{"TwentyFiveDownAtEnd", 25, {kPgDn, kDown}, Lines(0, 6, 25), 25},
                      ScrollCase{"Nineteen", 19, {}, Lines(1, 1, 19), 19},
                      ScrollCase{"NineteenEndUp", 19, {kEnd, kUp, kPgDn}, Lines(1, 1, 19), 19},
                      ScrollCase{"Eighteen", 18, {}, Lines(2, 1, 18), 18},
                      ScrollCase{"EighteenKeys", 18, {kUp, kDown, kPgUp, kPgDn, kEnd, kHome}, Lines(2, 1, 18), 18},
                      ScrollCase{"One", 1, {kEnd}, Lines(19, 1, 1), 1},
                      ScrollCase{"Empty", 0, {kDown, kEnd}, Lines(20, 1, 0), 0},
                      ScrollCase{"ThreeHundredOneEnd", 301, {kEnd}, Lines(0, 281, 300), 300}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Down puts the 80 L's on row 1 and Up draws "short" over them. Without filling to 80 columns, the
// tail of the L's would remain. It also pins 80 as a length that is still accepted.
TEST_F(ViewerTest, LinesAreKeptFilledOutSoNoLongerLineLeavesItsEnd) {
  Write("tvhelp.txt", "short\r\n" + std::string(80, 'L') + "\r\n" + [] {
    std::string rest;
    for (int i = 3; i <= 30; ++i) rest += Line(i) + "\r\n";
    return rest;
  }());
  host.Extended(kDown);
  host.Extended(kUp);
  EXPECT_FALSE(View());
  EXPECT_EQ(Row(1), Pad("short", 80));
  EXPECT_EQ(Row(2), std::string(80, 'L'));
  EXPECT_EQ(Row(3), Pad(Line(3), 80));
}

TEST_F(ViewerTest, ALineOfEightyOneCharactersIsErrorFive) {
  Write("tvhelp.txt", "fine\r\n" + std::string(81, 'x') + "\r\nafter\r\n");
  EXPECT_EQ(testing_support::ErrorOf([&] { View(); }), 5);
}

TEST_F(ViewerTest, ALongLineBeyondTheFirstScreenFailsOnlyWhenShown) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += (i == 25 ? std::string(81, 'x') : Line(i)) + "\r\n";
  Write("tvhelp.txt", text);
  host.Extended(kDown);
  EXPECT_FALSE(View());
  EXPECT_EQ(Shown(), Lines(0, 2, 21));
  host.Extended(kEnd);
  EXPECT_EQ(testing_support::ErrorOf([&] { View(); }), 5);
}

TEST_F(ViewerTest, AMissingFileIsErrorFiftyThree) {
  EXPECT_EQ(testing_support::ErrorOf([&] { View(); }), 53);
}

// The literal is split after some escapes because a hex escape takes in every hex digit that
// follows: \x07 directly before b would be read as one longer number.
TEST_F(ViewerTest, ControlBytesShowAsTheirGlyphsAndNulBytesAreDropped) {
  // A bell, an escape sequence, a backspace, a form feed and a tab stay single cells on the screen.
  const std::string line = std::string("a\x07" "b\x1b[2J" "c\x08" "d\x0c" "e\t" "f\x7f\xdb", 16) ;
  // The explicit length 3 keeps the NUL; a plain C string would end at it and the y would never
  // reach the file.
  Write("tvhelp.txt", line + "\r\n" + std::string("x\0y", 3) + "\r\n");
  EXPECT_FALSE(View());
  // A text of two lines stands on the last two text rows, 19 and 20.
  EXPECT_EQ(Row(19), Pad(line, 80));
  EXPECT_EQ(Row(20), Pad("xy", 80));
  EXPECT_EQ(screen().At(0, 19, 2).ch, 0x07);
  EXPECT_EQ(screen().At(0, 19, 4).ch, 0x1b);
}

TEST_F(ViewerTest, LinesEndedByLineFeedAloneAreLinesToo) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += Line(i) + "\n";
  Write("tvhelp.txt", text);
  host.Extended(kEnd);
  EXPECT_FALSE(View());
  EXPECT_EQ(Shown(), Lines(0, 6, 25));
  EXPECT_EQ(Status(), StatusFor(25));
}

// The limit of 300 holds for this line ending too: End shows 281 to 300, not 286 to 305.
TEST_F(ViewerTest, LineFeedLinesPastThreeHundredAreNotKept) {
  std::string text;
  for (int i = 1; i <= 305; ++i) text += Line(i) + "\n";
  Write("tvhelp.txt", text);
  host.Extended(kEnd);
  EXPECT_FALSE(View());
  EXPECT_EQ(Shown(), Lines(0, 281, 300));
}

// Byte 26 is the DOS end-of-file mark. "three" comes after it, so it is neither shown nor counted,
// and the status line says 2.
TEST_F(ViewerTest, ByteTwentySixEndsTheText) {
  Write("tvhelp.txt", "one\r\ntwo\r\n\x1athree\r\n");
  EXPECT_FALSE(View());
  EXPECT_EQ(Row(19), Pad("one", 80));
  EXPECT_EQ(Row(20), Pad("two", 80));
  EXPECT_EQ(Status(), StatusFor(2));
}

TEST_F(ViewerTest, WholeScreenOfAThreeLineFile) {
  Write("tvhelp.txt", "First line of help\r\n\r\n   indented third\r\n");
  FillPageZero('#');
  EXPECT_FALSE(View());
  std::vector<std::string> expected(25, std::string(80, ' '));
  // Three lines fill rows 18 to 20, which are indexes 17 to 19. Index 18 stays blank for the empty
  // middle line, and index 22 is the status row 23.
  expected[17] = Pad("First line of help", 80);
  expected[19] = Pad("   indented third", 80);
  expected[22] = StatusFor(3);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), expected[static_cast<size_t>(r - 1)]) << "row " << r;
}

// The help texts that come with the program stay within what the viewer can show.
class ShippedHelpTest : public ViewerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedHelpTest, FitsTheViewerAndShowsToItsEnd) {
  const std::string name = GetParam();
  std::ifstream in(std::string(TALVENA_SHARE_DIR) + "/" + name, std::ios::binary);
  ASSERT_TRUE(in) << name;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int lines = 0;
  size_t start = 0;
  // Splits at LF alone. A CR before it would stay in the line and fail the printable check below,
  // so the shipped texts must use bare line feeds.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    ++lines;
    const std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << name << " line " << lines;
    for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << name << " line " << lines << ": a byte " << int(c);
  }
  // start is one past the last LF, so it equals the size only if the text ends with a line feed.
  EXPECT_EQ(start, text.size()) << name << " ends in the middle of a line";
  EXPECT_GE(lines, 19) << name;
  EXPECT_LE(lines, 300) << name;
  // Alt with the digits is mentioned for terminals that keep F1 or F10.
  EXPECT_NE(text.find("Alt+1"), std::string::npos) << name;
  EXPECT_NE(text.find("Alt+0"), std::string::npos) << name;

  // The text is copied to the temporary drive because the viewer opens names through the console's
  // files. After End, the status number must equal the count made here.
  Write(name, text);
  host.Extended(kEnd);
  EXPECT_FALSE(View(name));
  EXPECT_EQ(Status(), StatusFor(lines));
}

// GoogleTest does not allow a dot in a test name, so the name is cut before it: "help.txt" becomes
// "help".
INSTANTIATE_TEST_SUITE_P(Texts, ShippedHelpTest, ::testing::Values("tvhelp.txt", "help.txt"),
                         [](const auto& tc) { return std::string(tc.param).substr(0, std::string(tc.param).find('.')); });

// Thrown by the trap handlers below, so a test can tell a hot key from the viewer's own Esc.
struct NumLockEsc {};

class ViewerEscTest : public ViewerTest {
 protected:
  // The escape keys are defined before their traps are set and enabled. The loop needs the hotkey
  // numbers from kEscNoLock to kEscBothLocks to be consecutive.
  ViewerEscTest() {
    WriteLines(40);
    flow::DefineEscapeKeys(con.keys());
    for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) {
      con.keys().TrapKey(n, [] { throw NumLockEsc{}; });
      con.keys().EnableTrap(n);
    }
  }
  bool Enabled(int n) { return con.keys().keyboard().TrapEnabled(n); }
};

// Bit 0x20 of the keyboard flags is Num Lock and 0x40 is Caps Lock. With Num Lock off, View
// returns true, so no NumLockEsc was thrown, and the traps are all enabled again.
TEST_F(ViewerEscTest, EscWithoutNumLockIsTheViewersOwnAndGivesBackItsTwoTraps) {
  for (uint8_t flags : {uint8_t{0x00}, uint8_t{0x40}}) {
    con.keys().SetKeyboardFlags(flags);
    host.Extended(kPgDn);
    host.Esc();
    EXPECT_TRUE(View()) << int(flags);
    EXPECT_TRUE(host.scriptEmpty());
    for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) EXPECT_TRUE(Enabled(n)) << n;
  }
}

// The handler's exception leaves View in the middle of its work, so the two traps the viewer took
// over stay off while the two Num Lock ones stay on.
TEST_F(ViewerEscTest, EscWithNumLockIsTheHotKeyAndLeavesTheViewersTrapsOff) {
  for (uint8_t flags : {uint8_t{0x20}, uint8_t{0x60}}) {
    con.keys().SetKeyboardFlags(flags);
    host.Esc();
    EXPECT_THROW(View(), NumLockEsc) << int(flags);
    // Whoever takes over sets the traps again; the viewer itself does not.
    EXPECT_FALSE(Enabled(hotkey::kEscNoLock));
    EXPECT_FALSE(Enabled(hotkey::kEscCapsLock));
    EXPECT_TRUE(Enabled(hotkey::kEscNumLock));
    EXPECT_TRUE(Enabled(hotkey::kEscBothLocks));
  }
}

}  // namespace
}  // namespace ui
