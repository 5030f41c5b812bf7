#pragma once
// A notice or the out-of-range dialog shown on page 1 without disturbing the screen in front,
// which need not be page 0: during entry it is the page the help window was drawn on.
#include "console/display.h"
#include "console/key_input.h"

namespace roster {

class PopUp {
 public:
  // Remembers the pages, cursor and colours in front, keeps a copy of page 1 when page 1 is in
  // front, then makes page 1 active and visible (not cleared).
  PopUp(console::Display& display, console::KeyInput& keys);
  // Back to what was in front, as it was. A hot key pressed meanwhile runs only afterwards.
  void Close();

 private:
  console::Display& display_;
  console::KeyInput& keys_;
  int active_;
  int visible_;
  int row_;
  int column_;
  int fg_;
  int bg_;
  int keep_ = -1;  // the page holding page 1's copy, or -1
};

}  // namespace roster
