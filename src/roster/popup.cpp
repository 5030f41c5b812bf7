#include "roster/popup.h"

#include "roster/screens.h"

namespace roster {

PopUp::PopUp(console::Console& con)
    : con_(con),
      active_(con.screen().activePage()),
      visible_(con.screen().visiblePage()),
      row_(con.CursorRow()),
      column_(con.CursorColumn()),
      fg_(con.screen().foreground()),
      bg_(con.screen().background()) {
  if (active_ == 1 || visible_ == 1) {
    // A page above the one in front is free: the window stack has not reached it.
    for (int p = console::kPages - 1; p >= 0; --p) {
      if (p != 1 && p != active_ && p != visible_) {
        keep_ = p;
        break;
      }
    }
    con_.CopyPage(1, keep_);
  }
  PopUpPage(con_);
}

void PopUp::Close() {
  console::DispatchHold hold(con_);
  if (keep_ >= 0) con_.CopyPage(keep_, 1);
  con_.SetPages(active_, visible_);
  con_.Locate(row_, column_);
  con_.SetColor(fg_, bg_);
}

}  // namespace roster
