#pragma once
// The framed window and menu box behind every menu and information box, drawn on stacked display
// pages so the caller can take windows off again, newest first, with PopWindowPage.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/key_input.h"

namespace ui {

// What Windows does after drawing. Any other value draws only.
struct WindowAction {
  static constexpr int16_t kDrawOnly = 0;
  static constexpr int16_t kWaitKey = 1;
  static constexpr int16_t kMenu = 2;
};

// Frame style; any other value is a caller error.
struct EdgeType {
  static constexpr int16_t kBlank = 0;
  static constexpr int16_t kSingle = 1;
  static constexpr int16_t kDouble = 2;
};

// One window as its screen describes it, built with designated initialisers (fields left out
// take the plain look: light grey on black, the highlight reversed). The caller keeps it between
// calls; Windows writes only `selection` (in: the item to preselect; out: the key code, the
// chosen item, or 0).
struct WindowSpec {
  int16_t action = WindowAction::kDrawOnly;
  int16_t edgeType = EdgeType::kBlank;
  int16_t top = 1;
  int16_t left = 1;
  int16_t borderFg = 7;
  int16_t borderBg = 0;
  int16_t textFg = 7;
  int16_t textBg = 0;
  int16_t highlightFg = 0;
  int16_t highlightBg = 7;
  int16_t titleFg = 7;
  int16_t titleBg = 0;
  int16_t promptFg = 7;
  int16_t promptBg = 0;
  int16_t selection = 0;
};

// The text lines of a window: an array with its own lowest index, so a table filled from 0, or not
// at all, is caught before anything is drawn. Built from a plain list, the lines are 1 to n.
class TextLines {
 public:
  TextLines() = default;
  TextLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}  // lines 1 to n
  TextLines(std::initializer_list<std::string> lines) : lines_(lines) {}
  TextLines(int lowest, std::vector<std::string> lines) : lowest_(lowest), lines_(std::move(lines)) {}

  int lowest() const { return lowest_; }
  int highest() const { return lowest_ + static_cast<int>(lines_.size()) - 1; }
  // Line i, counted from lowest().
  const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i - lowest_)); }
  std::string& operator[](int i) { return lines_.at(static_cast<size_t>(i - lowest_)); }

 private:
  int lowest_ = 1;
  std::vector<std::string> lines_;
};

// A window the caller described wrongly (off screen, bad edge type, bad line table, items without
// a unique hot character). By then the message has been printed on page 0, which is displayed;
// the program entry catches this and ends the program with the message left on screen. It is not
// a numbered error: the error trap must let it through.
class FatalWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws the window on the next display page (a copy of the displayed one, composed while the old
// page stays on view, at most page 3), shows it, then by window.action: waits for one key and puts
// its code in selection, runs the menu and puts the chosen item (1 to n) in selection, or sets
// selection to 0. The cursor ends where it was, hidden. An empty title or prompt draws none.
// In the menu an extended key it does not know (Insert, Delete, Shift+F1, ...) raises error 5.
// Hot keys can abandon it at any step; its page then stays pushed.
void Windows(console::Display& display, console::KeyInput& keys, WindowSpec& window, const TextLines& lines,
             std::string_view title, std::string_view prompt);

// Takes the newest window off: the page below the displayed one becomes written and displayed.
// Nothing happens on page 0.
void PopWindowPage(console::Display& display);

// Takes every window off at once: page 0 becomes written and displayed. For a screen that starts
// afresh after screens that were left with their windows still pushed (by a hot key, or by entry,
// whose views push one each), so that its own pops come back down to a page it cleared.
void DropWindowPages(console::Display& display);

// One character per menu item: the first character of its upper-cased text, leading blanks
// removed, not already taken by an earlier item. None when some item has no character left.
std::optional<std::string> HotCharacters(const TextLines& items);

// The two small services the window rests on, as the menus call them.
inline console::VideoState GetVideoState(const console::Display& display) { return display.GetVideoState(); }
inline int InKeyCode(console::KeyInput& keys) { return keys.InKeyCode(); }

}  // namespace ui
