#include "roster/popup.h"

#include "roster/screen_pieces.h"

namespace roster {

PopUp::PopUp(console::Display& display, console::KeyInput& keys)
    : display_(display),
      keys_(keys),
      active_(display.screen().activePage()),
      visible_(display.screen().visiblePage()),
      row_(display.CursorRow()),
      column_(display.CursorColumn()),
      fg_(display.screen().foreground()),
      bg_(display.screen().background()) {
  if (active_ == 1 || visible_ == 1) {
    // A page above the one in front is free: the window stack has not reached it.
    for (int p = console::kPages - 1; p >= 0; --p) {
      if (p != 1 && p != active_ && p != visible_) {
        keep_ = p;
        break;
      }
    }
    display_.CopyPage(1, keep_);
  }
  PopUpPage(display_);
}

void PopUp::Close() {
  console::DispatchHold hold(keys_);
  if (keep_ >= 0) display_.CopyPage(keep_, 1);
  display_.SetPages(active_, visible_);
  display_.Locate(row_, column_);
  display_.SetColor(fg_, bg_);
}

}  // namespace roster
