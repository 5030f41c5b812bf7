#include "console/terminal/frame.h"

#include <algorithm>

#include "format/cp437.h"

namespace console {

bool Frame::HasBlink() const {
  for (const auto& row : cells)
    for (const auto& c : row)
      if (c.blink) return true;
  return false;
}

// An 80-column screen gives 0; a 40-column one gives (80 - 40) / 2 = 20, leaving 20 cells on each
// side.
int FrameOffset(int screenWidth) { return (kMaxColumns - std::min(screenWidth, kMaxColumns)) / 2; }

Frame Compose(const Screen& screen) {
  Frame f;
  const int width = std::min(screen.width(), kMaxColumns);
  const int offset = FrameOffset(width);
  f.border = static_cast<uint8_t>(screen.border() & 7);
  const ShownCell beside{U' ', 7, f.border, false};
  const auto& page = screen.page(screen.visiblePage());
  for (size_t r = 0; r < kRows; ++r) {
    auto& out = f.cells[r];
    out.fill(beside);
    for (int c = 0; c < width; ++c) {
      const Cell& in = page[r][static_cast<size_t>(c)];
      out[static_cast<size_t>(offset + c)] = {format::Cp437ToUnicode(in.ch), static_cast<uint8_t>(AttrFg(in.attr)),
                                              static_cast<uint8_t>(AttrBg(in.attr)), AttrBlink(in.attr)};
    }
  }
  f.cursorShown = screen.cursorShown();
  f.cursorRow = std::clamp(screen.CursorRow(), 1, kRows) - 1;
  f.cursorColumn = offset + std::clamp(screen.CursorColumn(), 1, width) - 1;
  return f;
}

Frame WithBlink(const Frame& frame, bool shown) {
  Frame f = frame;
  if (shown) return f;
  for (auto& row : f.cells)
    for (auto& c : row)
      if (c.blink) c.glyph = U' ';
  // Only glyphs differ between the phases, so ChangedRuns reports just the blinking cells that are
  // not already spaces.
  return f;
}

std::vector<Run> ChangedRuns(const Frame& before, const Frame& after) {
  std::vector<Run> runs;
  for (int r = 0; r < kRows; ++r) {
    const auto& a = before.cells[static_cast<size_t>(r)];
    const auto& b = after.cells[static_cast<size_t>(r)];
    int c = 0;
    while (c < kMaxColumns) {
      if (a[static_cast<size_t>(c)] == b[static_cast<size_t>(c)]) {
        ++c;
        continue;
      }
      // The run ends at the first equal cell or the row's end: changes in columns 3, 4 and 6 give
      // runs (3, length 2) and (6, length 1).
      const int start = c;
      while (c < kMaxColumns && !(a[static_cast<size_t>(c)] == b[static_cast<size_t>(c)])) ++c;
      runs.push_back({r, start, c - start});
    }
  }
  return runs;
}

int TerminalColour(int pc) {
  // Bits 8 and 2 stay while 1 and 4 trade places: 1 becomes 4, and 6 becomes 3. Applying it twice
  // restores the number.
  return (pc & (8 | 2)) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

Style StyleFor(int pcFg, int pcBg, int colours) {
  Style s;
  const int fg = TerminalColour(pcFg & 15);
  const int bg = TerminalColour(pcBg & 7);
  if (colours >= 16) {
    s.fg = fg;
    s.bg = bg;
  } else if (colours >= 8) {
    // With 8 colours the brightness bit becomes bold: PC 12 maps to 9, drawn as colour 1 in bold.
    s.fg = fg & 7;
    s.bg = bg;
    s.bold = (fg & 8) != 0;
  } else {
    s.bold = (fg & 8) != 0;
    // Without colour, any background other than black is shown as reverse video, and fg and bg
    // keep their defaults.
    s.reverse = bg != 0;
  }
  return s;
}

}  // namespace console
