#pragma once
// What the terminal shows, worked out from the emulated screen without touching the terminal:
// the visible page turned into glyphs and colours, blinking applied, and the cells that changed
// between two frames. The curses side only sends what these say.
#include <array>
#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace console {

// One shown cell: the glyph and the PC colours (foreground 0-15, background 0-7).
struct ShownCell {
  char32_t glyph = U' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool blink = false;
  bool operator==(const ShownCell&) const = default;
};

// The 80 by 25 picture. A 40-column screen sits in its middle with the border colour beside it.
struct Frame {
  std::array<std::array<ShownCell, kMaxColumns>, kRows> cells{};
  // 0-based position in the frame.
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorShown = false;
  uint8_t border = 0;
  bool operator==(const Frame&) const = default;

  bool HasBlink() const;
};

// First frame column of the screen's column 1.
int FrameOffset(int screenWidth);

Frame Compose(const Screen& screen);
// Blinking text shows in its phase and is blank (only its background) in the other.
Frame WithBlink(const Frame& frame, bool shown);

// Cells that differ between two frames, as runs along a row.
struct Run {
  int row = 0;
  int column = 0;
  int length = 0;
  bool operator==(const Run&) const = default;
};
std::vector<Run> ChangedRuns(const Frame& before, const Frame& after);

// PC colour numbers put blue in bit 0 and red in bit 2; terminal (ANSI) numbers the other way.
// The brightness bit 8 stays where it is.
int TerminalColour(int pcColour);

// How a foreground and background are drawn on a terminal of `colours` colours (0: none).
struct Style {
  int fg = 7;  // terminal colour numbers
  int bg = 0;
  bool bold = false;     // bright foreground on an 8-colour terminal
  bool reverse = false;  // background on a terminal without colour
  bool operator==(const Style&) const = default;
};
Style StyleFor(int pcFg, int pcBg, int colours);

}  // namespace console
