#include "ui/line_entry.h"

#include <optional>

#include "console/devices/device_error.h"

namespace ui {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kDel = 127;

// Takes the echo of the last character off the screen. The cursor stands just after it, which
// may be a wrap still pending at the last column or column 1 of the row below.
void EraseLast(console::Screen& screen) {
  int row = screen.CursorRow();
  int column = screen.CursorColumn();
  if (screen.Column() <= screen.width()) {
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = screen.width();
    }
  }
  screen.Locate(row, column);
  screen.Write(" ");
  screen.Locate(row, column);
}

}  // namespace

std::string BoundedLineEntry(console::Display& display, console::KeyInput& keys, int maxLength,
                             std::string_view refused) {
  if (maxLength < 1 || maxLength > 254) console::Raise(console::err::kIllegalFunctionCall);
  const auto capacity = static_cast<size_t>(maxLength);

  display.Locate(std::nullopt, std::nullopt, true);
  // The whole line is one step: echo goes straight to the screen so no hot key runs before Enter.
  console::Screen& screen = display.screen();
  std::string typed;
  for (;;) {
    const console::KeyCode k = keys.NextLineKey();
    if (k.ch == kEnter) break;
    if (k.ch == kBackspace) {
      if (!typed.empty()) {
        typed.pop_back();
        EraseLast(screen);
      }
      continue;
    }
    // Extended keys and control characters have no place in a name.
    if (k.ch < ' ' || k.ch == kDel) continue;
    if (typed.size() >= capacity || refused.find(static_cast<char>(k.ch)) != std::string_view::npos) {
      keys.RefuseKey();
      continue;
    }
    typed.push_back(static_cast<char>(k.ch));
    screen.Write(std::string(1, static_cast<char>(k.ch)));
  }
  typed.resize(capacity, ' ');

  screen.Locate(std::nullopt, std::nullopt, false);
  display.LineEnd();
  return typed;
}

}  // namespace ui
