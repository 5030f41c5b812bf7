#include "ui/viewer.h"

#include <array>
#include <string_view>

#include "console/devices/device_error.h"
#include "flow/hotkeys.h"
#include "format/print.h"

namespace ui {

namespace {

constexpr int kMaxLines = 300;
constexpr int kWindowLines = 20;
constexpr int kStatusRow = 23;
const std::string kBlankRow(80, ' ');

// The Esc traps the viewer takes over; the two Num Lock ones stay hot keys.
constexpr int kOwnEscTraps[] = {flow::hotkey::kEscNoLock, flow::hotkey::kEscCapsLock};

// Lines 1 to n of the file; slot 0 and slots past n stay empty.
struct Lines {
  std::array<std::string, kMaxLines + 1> slot;
  int n = 0;
};

void ReadLines(console::Files& files, const std::string& name, Lines& lines) {
  files.OpenHelpForInput(name);
  // Only the first 300 lines have room; the rest of a longer file is not read.
  while (lines.n < kMaxLines && !files.AtEnd()) {
    const std::string read = files.ReadFileLine();
    // A file read line ends at CR; a text written on this system ends its lines with LF alone
    // (and LF CR is a line end too), so those end a help line as well.
    size_t from = 0;
    for (;;) {
      const size_t lf = read.find('\n', from);
      ++lines.n;
      lines.slot.at(static_cast<size_t>(lines.n)) = read.substr(from, lf == std::string::npos ? lf : lf - from);
      if (lf == std::string::npos || lines.n == kMaxLines) break;
      from = lf + 1;
      if (from < read.size() && read[from] == '\r') ++from;
      // An LF that ended the read line starts no further line.
      if (from == read.size()) break;
    }
  }
  files.Close();
}

// A line filled out to 80 characters and kept so; a longer one cannot be, which is error 5.
const std::string& Padded(std::string& line) {
  if (line.size() > 80) console::Raise(console::err::kIllegalFunctionCall);
  line.append(80 - line.size(), ' ');
  return line;
}

void StatusLine(console::Display& display, int last) {
  display.Locate(kStatusRow, 1);
  display.SetColor(0, 7);
  format::PrintItems(display,
                      {format::Item(" press \x18 \x19  PgUp, PgDn, HOME, or END to view ... ESC TO END.       line#",
                                     format::Sep::None),
                       format::Item(format::Value(last))});
  display.SetColor(7, 0, 0);
}

// The window's place in the text: lines `first` to `last` shown from row `row` on.
struct Window {
  console::Display& display;
  Lines& lines;
  int first = 1;
  int last = kWindowLines;
  int row = 1;

  void Top() {
    first = 1;
    last = kWindowLines;
    row = 1;
  }
  void End() {
    last = lines.n;
    first = lines.n - (kWindowLines - 1);
    row = 1;
  }
  void Move(int by) {
    first += by;
    last += by;
    row = 1;
  }
  // Brought back inside the text, then drawn.
  void Show() {
    if (first <= 0) Top();
    if (lines.n < last) {
      last = lines.n;
      first = last - (kWindowLines - 1);
    }
    for (int i = first; i <= last; ++i) {
      display.Locate(row);
      display.SetColor(7, 0);
      // A file shorter than the window fills its bottom rows; the rows above it stay blank.
      display.Print(i < 1 ? kBlankRow : Padded(lines.slot.at(static_cast<size_t>(i))));
      ++row;
    }
  }
};

// Moves the window for a scrolling key; false for any other key.
bool Scroll(Window& w, uint8_t scanCode) {
  switch (scanCode) {
    case console::scan::kUp:
      w.Move(-1);
      break;
    case console::scan::kDown:
      w.Move(1);
      break;
    case console::scan::kPgUp:
      w.Move(-kWindowLines);
      break;
    case console::scan::kPgDn:
      w.Move(kWindowLines);
      break;
    case console::scan::kHome:
      w.Top();
      break;
    case console::scan::kEnd:
      w.End();
      break;
    default:
      return false;
  }
  w.Show();
  return true;
}

}  // namespace

void ViewTextFile(console::Display& display, console::KeyInput& keys, console::Files& files, const std::string& name) {
  Lines lines;
  for (int trap : kOwnEscTraps) keys.DisableTrap(trap);
  display.ClearScreen();
  display.SetColor(7, 0);
  ReadLines(files, name, lines);

  Window w{display, lines};
  w.Top();
  w.Show();
  for (;;) {
    const std::string k = keys.PollKey();
    if (k.size() == 2 && k[0] == '\0') {
      if (Scroll(w, static_cast<uint8_t>(k[1]))) continue;
    } else if (k == "\x1b") {
      for (int trap : kOwnEscTraps) keys.EnableTrap(trap);
      return;
    }
    StatusLine(display, w.last);
  }
}

void ViewRosterHelp(console::Display& display, console::KeyInput& keys, console::Files& files) {
  ViewTextFile(display, keys, files, kRosterHelpFile);
}

}  // namespace ui
