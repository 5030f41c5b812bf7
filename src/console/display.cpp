/*
 * Passes drawing calls on to the console's one screen and keeps no screen state of its own. Calls
 * that change the screen through this class take a console step first, so whatever runs in that
 * step is done before the change; queries take none.
 */
#include "console/display.h"

#include "console/console.h"

namespace console {

Screen& Display::screen() { return c_.screen_; }
const Screen& Display::screen() const { return c_.screen_; }

void Display::ClearScreen() {
  c_.Step();
  c_.screen_.ClearScreen();
}

void Display::Locate(std::optional<int> row, std::optional<int> column, std::optional<bool> cursorShown) {
  c_.Step();
  c_.screen_.Locate(row, column, cursorShown);
}

void Display::SetColor(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  c_.Step();
  c_.screen_.SetColor(fg, bg, border);
}

void Display::SetWidth(int columns) {
  c_.Step();
  c_.screen_.SetWidth(columns);
}

void Display::SetPages(int active, std::optional<int> visible) {
  c_.Step();
  c_.screen_.SetPages(active, visible);
}

void Display::CopyPage(int source, int destination) {
  c_.Step();
  c_.screen_.CopyPage(source, destination);
}

VideoState Display::GetVideoState() const {
  const Screen& s = screen();
  // Mode follows from the width alone: 40 columns give 1, any other width gives 3.
  return VideoState{s.width() == 40 ? 1 : 3, s.width(), s.visiblePage()};
}

void Display::Write(std::string_view bytes) {
  c_.Step();
  c_.screen_.Write(bytes);
}

void Display::LineEnd() {
  c_.Step();
  c_.screen_.LineEnd();
}

void Display::Print(std::string_view text) {
  // Text and line end are two separate steps, so a hot key may run between them.
  Write(text);
  LineEnd();
}

}  // namespace console
