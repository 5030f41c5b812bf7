#include "ui/windows.h"

#include <algorithm>
#include <array>

#include "console/devices/device_error.h"

namespace ui {

namespace {

constexpr int kTopPage = 3;
// The old video hardware had at most eight pages; the message stays for the record.
constexpr int kMaxVideoPage = 7;

// Menu key codes: a character, or the scan code times 256.
constexpr int Code(uint8_t scanCode) { return scanCode * 256; }
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kIgnored = 14;
// Extended keys from here up must be listed or they have no character.
constexpr int kFirstNamedExtended = 18000;

struct Frame {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

// Indexed by edgeType, so the order must stay that of EdgeType: blank, single, double.
constexpr std::array<Frame, 3> kFrames{{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4'},
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD'},
}};

// Exactly width characters come back, so repainting an item covers its old bar in full.
std::string Fit(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// Ends the program: the message goes on page 0, shown, with no hot key let in between.
[[noreturn]] void Fail(console::Display& display, console::KeyInput& keys, const std::string& message) {
  console::DispatchHold hold(keys);
  display.SetPages(0, 0);
  // A line left unfinished on page 0 is ended first, so the message starts at column 1.
  if (display.Column() != 1) display.LineEnd();
  display.Print(message);
  throw FatalWindowError(message);
}

// Repaints one text row; item 1 is the row below the top edge. Starting at left + 2 leaves the
// edge and the blank beside it in their own colours.
void DrawItem(console::Display& display, const WindowSpec& window, const TextLines& lines, int item, size_t w,
              bool highlighted) {
  display.Locate(window.top + item, window.left + 2);
  if (highlighted)
    display.SetColor(window.highlightFg, window.highlightBg);
  else
    display.SetColor(window.textFg, window.textBg);
  display.Write(Fit(lines[item], w));
}

// Loops until selection is no longer 0, which is why it is cleared on entry. Enter takes the item
// under the bar and a hot character takes its own item at once. The repaint at the foot of the
// loop also follows the choosing key, so the bar ends on the chosen item.
void RunMenu(console::Display& display, console::KeyInput& keys, WindowSpec& window, const TextLines& lines, int n,
             size_t w) {
  int current = (window.selection > 0 && window.selection < n) ? window.selection : 1;
  window.selection = 0;
  // No bar drawn yet, so the first pass draws it even when a key typed ahead has already moved it.
  int drawn = 0;

  const std::optional<std::string> hot = HotCharacters(lines);
  if (!hot) Fail(display, keys, "Error:  Windows - No unique character");

  while (window.selection == 0) {
    int k = keys.InKeyCode();
    // F1, scan code 59, gives 15104 and is ignored; Home, 71, gives 18176 and passes on to the
    // switch.
    if (k > 255 && k < kFirstNamedExtended) k = kIgnored;
    // Hot characters are held in upper case, so a small letter is raised to match.
    if (k >= 'a' && k <= 'z') k -= 'a' - 'A';

    switch (k) {
      // Up and Down wrap round while Left and Right stop at the ends: with 5 items, Up on item 1
      // goes to 5, but Left stays on 1.
      case Code(console::scan::kUp):
        current = current > 1 ? current - 1 : n;
        break;
      case Code(console::scan::kDown):
        current = current < n ? current + 1 : 1;
        break;
      case Code(console::scan::kLeft):
        if (current > 1) --current;
        break;
      case Code(console::scan::kRight):
        if (current < n) ++current;
        break;
      case Code(console::scan::kHome):
      case Code(console::scan::kPgUp):
        current = 1;
        break;
      case Code(console::scan::kEnd):
      case Code(console::scan::kPgDn):
        current = n;
        break;
      case kEnter:
        window.selection = static_cast<int16_t>(current);
        break;
      // Esc does not leave the menu; it only sends the bar back to item 1.
      case kEsc:
        current = 1;
        break;
      default: {
        // A code past 255 has no character.
        if (k > 255) console::Raise(console::err::kIllegalFunctionCall);
        // Code 0 means no key yet and must not be looked up. Positions count from 0 and items from
        // 1: with "ABC", C is found at 2 and selects item 3.
        const size_t at = k == 0 ? std::string::npos : hot->find(static_cast<char>(k));
        if (at != std::string::npos) {
          window.selection = static_cast<int16_t>(at + 1);
          current = window.selection;
        }
        break;
      }
    }

    // Only the row left and the row reached are repainted, and nothing while the bar stays put.
    if (drawn != current) {
      if (drawn != 0) DrawItem(display, window, lines, drawn, w, false);
      DrawItem(display, window, lines, current, w, true);
      drawn = current;
    }
  }
}

}  // namespace

// Earlier items choose first, so the order of the lines matters: "Add", "All", "Ask" give A, L and
// S.
std::optional<std::string> HotCharacters(const TextLines& items) {
  std::string hot;
  for (int i = items.lowest(); i <= items.highest(); ++i) {
    const std::string& text = items[i];
    // An empty or blank line gives npos, which skips the loop and makes the whole result none; a
    // menu therefore cannot hold a blank separator line.
    size_t pos = text.find_first_not_of(' ');
    bool found = false;
    for (; pos < text.size(); ++pos) {
      char ch = text[pos];
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      if (hot.find(ch) == std::string::npos) {
        hot.push_back(ch);
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return hot;
}

void Windows(console::Display& display, console::KeyInput& keys, WindowSpec& window, const TextLines& lines,
             std::string_view title, std::string_view prompt) {
  const console::VideoState video = GetVideoState(display);
  const int cursorRow = display.CursorRow();
  const int cursorColumn = display.CursorColumn();

  const int p = video.page;
  int q = p + 1;
  if (q > kMaxVideoPage) Fail(display, keys, "Error: Windows - new enough video pages");
  // From page 3 the target is page 3 again: the new window is drawn over the one in view, and a
  // single pop takes both off.
  q = std::min(q, kTopPage);
  // Compose on page q while page p stays on view.
  display.CopyPage(p, q);
  // The first argument is the page written to, the second the page displayed.
  display.SetPages(q, p);

  // The loops below and the item numbers a menu returns count from 1.
  if (lines.lowest() != 1 || lines.highest() < 1)
    Fail(display, keys, "Error:  Windows - text array dimensioned incorrectly");
  const int n = lines.highest();

  size_t w = 0;
  for (int i = 1; i <= n; ++i) w = std::max(w, lines[i].size());

  const int top = window.top;
  const int left = window.left;
  // Five lines of width 20 at row 4, column 10 end at row 10 and column 33, the box being w + 4 =
  // 24 columns wide.
  const int bottom = top + n + 1;
  const long right = left + static_cast<long>(w) + 3;
  if (top < 1 || left < 1 || bottom > console::kRows || video.columns < right)
    Fail(display, keys, "Error:  Windows - part of window is off screen");

  if (window.edgeType < 0 || window.edgeType >= static_cast<int>(kFrames.size()))
    Fail(display, keys, "Error:  Windows - Edge line type incorrect");
  const Frame& f = kFrames[static_cast<size_t>(window.edgeType)];
  const std::string edge(w + 2, f.horizontal);

  display.Locate(top, left, false);
  display.SetColor(window.borderFg, window.borderBg);
  display.Write(f.topLeft + edge + f.topRight);
  for (int r = top + 1; r < bottom; ++r) {
    display.Locate(r, left, false);
    display.SetColor(window.borderFg, window.borderBg);
    display.Write(std::string(1, f.vertical));
    display.SetColor(window.textFg, window.textBg);
    display.Write(" " + Fit(lines[r - top], w) + " ");
    display.SetColor(window.borderFg, window.borderBg);
    display.Write(std::string(1, f.vertical));
  }
  display.Locate(bottom, left);
  display.SetColor(window.borderFg, window.borderBg);
  display.Write(f.bottomLeft + edge + f.bottomRight);

  // Centred over the full width w + 4.
  const auto centred = [&](std::string_view text) {
    // For columns 10 to 33 and a 6-character title, (10 - 6 + 33 + 1) / 2 = 19: it covers 19 to
    // 24, with nine columns free on each side.
    return static_cast<int>((left - static_cast<long>(text.size()) + right + 1) / 2);
  };
  if (!title.empty()) {
    display.Locate(top, centred(title));
    display.SetColor(window.titleFg, window.titleBg);
    display.Write(title);
  }
  if (!prompt.empty()) {
    display.Locate(bottom, centred(prompt));
    display.SetColor(window.promptFg, window.promptBg);
    display.Write(prompt);
  }

  display.SetPages(q, q);

  switch (window.action) {
    case WindowAction::kWaitKey: {
      int k = 0;
      while (k == 0) k = InKeyCode(keys);
      // The code is stored as read; small letters are not raised here as they are in the menu.
      window.selection = static_cast<int16_t>(k);
      break;
    }
    case WindowAction::kMenu:
      RunMenu(display, keys, window, lines, n, w);
      break;
    default:
      window.selection = 0;
      break;
  }

  display.Locate(cursorRow, cursorColumn, false);
}

void PopWindowPage(console::Display& display) {
  const int p = GetVideoState(display).page;
  if (p != 0) display.SetPages(p - 1, p - 1);
}

// No page is cleared; a dropped window's page keeps its contents until the next window copies over
// it.
void DropWindowPages(console::Display& display) { display.SetPages(0, 0); }

}  // namespace ui
