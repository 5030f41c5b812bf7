#include "console/terminal/modes.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace console {

namespace {

// The PC's colours in ANSI order (black, red, green, brown, blue, magenta, cyan, grey, then the
// bright ones): the screen sends PC colour n as the ANSI colour with bits 0 and 2 swapped.
constexpr std::array<std::array<int, 3>, 16> kAnsiAsPc = {{
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

// Light grey, the PC's own cursor on its black screen.
constexpr char kCursorColour[] = "rgb:aa/aa/aa";

// Rounded up, so that the terminal's own scaling back (rounding down) gives the byte again.
int Thousandths(int byte) { return (byte * 1000 + 254) / 255; }

// The xterm form of the colour strings, which a terminal whose palette string is xterm's own
// (OSC 4) also takes for its cursor.
bool XtermForm(const std::string& s) { return s.starts_with("\x1b]4;"); }

}  // namespace

ModeState ModeFromReport(std::optional<int> ps) {
  if (!ps) return ModeState::unknown;
  switch (*ps) {
    case 1: return ModeState::on;
    case 2: return ModeState::off;
    case 3: return ModeState::alwaysOn;
    case 4: return ModeState::alwaysOff;
    default: return ModeState::unknown;
  }
}

std::string MetaStateQuery() { return "\x1b[?" + std::to_string(kMetaSendsEscapeMode) + "$p\x1b[c"; }

std::string MetaWhileRunning(ModeState state) {
  return state == ModeState::off ? "\x1b[?" + std::to_string(kMetaSendsEscapeMode) + "h" : std::string();
}

std::string MetaAtEnd(ModeState state) {
  const std::string mode = "\x1b[?" + std::to_string(kMetaSendsEscapeMode);
  if (state == ModeState::on) return mode + "h";
  if (state == ModeState::off) return mode + "l";
  return {};
}

ColourStrings Colours(const ColourCaps& caps, int colours, bool keepPalette) {
  ColourStrings out;
  bool xterm = false;
  if (caps.initc && colours > 0) {
    xterm = XtermForm(caps.initc(0, 0, 0, 0));
    if (!keepPalette) {
      const int count = std::min(colours, 16);
      for (int i = 0; i < count; ++i) {
        const auto& rgb = kAnsiAsPc[static_cast<size_t>(i)];
        out.enter += caps.initc(i, Thousandths(rgb[0]), Thousandths(rgb[1]), Thousandths(rgb[2]));
      }
      out.leave += !caps.oc.empty() ? caps.oc : xterm ? std::string("\x1b]104\x07") : std::string();
      // A palette that cannot be put back is not changed.
      if (out.leave.empty()) out.enter.clear();
    }
  }
  if (caps.cs) {
    out.enter += caps.cs(kCursorColour);
    out.leave += !caps.cr.empty() ? caps.cr : std::string("\x1b]112\x07");
  } else if (xterm) {
    out.enter += std::string("\x1b]12;") + kCursorColour + "\x07";
    out.leave += !caps.cr.empty() ? caps.cr : std::string("\x1b]112\x07");
  }
  return out;
}

std::optional<WindowSize> GrownSize(WindowSize now, WindowSize wanted) {
  if (now.rows >= wanted.rows && now.cols >= wanted.cols) return std::nullopt;
  return WindowSize{std::max(now.rows, wanted.rows), std::max(now.cols, wanted.cols)};
}

std::string SizeRequest(WindowSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

}  // namespace console
