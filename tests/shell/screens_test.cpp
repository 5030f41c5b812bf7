// The title screen and the main menu compared whole, row by row, with their colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell_fixture.h"
#include "shell/title_screen.h"
#include "support/screen_text.h"

namespace shell {
namespace {

using ShellTest = shell_test::ShellFixture;
using testing_support::PageColours;
using testing_support::PageText;
using Rows = std::vector<std::string>;

// No key is typed, so the run goes idle on the title screen, which waits for one.
TEST_F(ShellTest, TitleScreenWhole) {
  EXPECT_FALSE(RunUntilIdle());
  // Taken from the program, so a new version does not break the comparison. The label and its
  // padding fill 42 columns, which with the 33 before them make the 75 between the frame's sides;
  // a label longer than 42 would make the subtraction wrap around.
  const std::string version = VersionLabel();
  // Four empty rows, fourteen of window and seven empty ones make up the 25 of the page. Trailing
  // blanks are not part of a row, so an empty row is "".
  const Rows expected = {
      "",
      "",
      "",
      "",
      "╔═══════════════════════════════════════════════════════════════════════════╗",
      "║               T A L V E N A     " + version + std::string(42 - version.size(), ' ') + "║",
      "║                                                                           ║",
      "║                   Written by the Talvena project, 2026                    ║",
      "║                                                                           ║",
      "║   No telephone line: questions and fixes go to the project's issue list   ║",
      "║                                                                           ║",
      "║ This program will calculate the body composition of both males and females║",
      "║ using the same proceedure (STANDARD METHODS FOR DETERMINING BODY FAT      ║",
      "║ USING BODY CIRCUMFERENCES, HEIGHT AND WEIGHT) specified by the United     ║",
      "║ States Military.                                                          ║",
      "║                                                                           ║",
      "║                         Press any key to continue....                     ║",
      "╚═══════════════════════════════════════════════════════════════════════════╝",
      "", "", "", "", "", "", "",
  };
  // Comparing whole vectors also checks the number of rows and catches stray text outside the
  // window.
  EXPECT_EQ(PageText(con.display().screen()), expected);
  // All of it light grey on black.
  EXPECT_EQ(PageColours(con.display().screen(), {{0x07, '.'}}, 0x07), Rows(25, ""));
}

TEST_F(ShellTest, MainMenuWhole) {
  // The names differ in length, so the lower window shows that the text after them is padded and
  // its right side stays in place.
  state.male.fileName = "PE4";
  state.female.fileName = "PE10-4";
  // Any key leaves the title screen; this one is used up there and does not choose an item in the
  // main menu.
  host.Type(" ");
  EXPECT_FALSE(RunUntilIdle());
  const Rows expected = {
      "",
      "",
      "              ╔═══════════════════════════════════════════════════╗",
      "              ║        T A L V E N A                              ║",
      "              ║                         by                        ║",
      "              ║                the Talvena project                ║",
      "              ╚═══════════════════════════════════════════════════╝",
      "",
      "              ╔═══════════════ M A I N   M E N U  ════════════════╗",
      "              ║                      Male                         ║",
      "              ║                     Female                        ║",
      "              ║                   Directions                      ║",
      "              ║                    Utilities                      ║",
      "              ║                Set Default Drive                  ║",
      "              ║                      Quit                         ║",
      "              ╚════Select a <Character> or use the ↑ ↓ ◄─┘keys════╝",
      "",
      "              ╔═══════════════════════════════════════════════════╗",
      "              ║      Press [ Esc ] to return to this menu...      ║",
      "              ║      MALE   FILE ==> PE4                          ║",
      "              ║      FEMALE FILE ==> PE10-4                       ║",
      "              ╚═══════════════════════════════════════════════════╝",
      "",
      "",
      "",
  };
  EXPECT_EQ(PageText(con.display().screen()), expected);
  // g: green frame, t: black on grey text, h: the light green bar on item 1.
  const std::string frame = "..............ggggggggggggggggggggggggggggggggggggggggggggggggggggg";
  // Fourteen cells of the screen's own colour, then the 53 of the window: one of frame, 51 of text
  // and one of frame.
  const std::string text = "..............gtttttttttttttttttttttttttttttttttttttttttttttttttttg";
  // The bar is 49 cells wide and leaves one text cell next to the frame on each side.
  const std::string bar = "..............gthhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhtg";
  // Row for row with the text above. The title and the prompt have the colour of the frame they
  // interrupt, so rows 9 and 16 are plain frame rows, and the bar is on row 10 because Male is
  // selected at the start.
  const Rows colours = {"", "", frame, text, text, text, frame, "", frame, bar, text, text, text, text, text,
                        frame, "", frame, text, text, text, frame, "", "", ""};
  EXPECT_EQ(PageColours(con.display().screen(), {{0x07, '.'}, {0x02, 'g'}, {0x70, 't'}, {0x0A, 'h'}}, 0x07), colours);
}

}  // namespace
}  // namespace shell
