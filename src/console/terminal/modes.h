#pragma once
// What the program changes in the terminal while it runs, and the bytes that give each change
// back however the program ends. Pure: the terminal's strings come in, bytes go out.
//   - xterm's "Meta sends Escape" (mode 1036): Alt+key as Esc and the key. Its state is asked
//     for at start; it is set only when known to be off, and put back only when known.
//   - the cursor's colour and the 16 colours of the PC, where the terminal takes colour strings.
//   - the window's size: a terminal smaller than the screen is asked to grow, and to shrink back.
#include <functional>
#include <optional>
#include <string>

namespace console {

inline constexpr int kMetaSendsEscapeMode = 1036;

// How a mode stood when the program started, from the terminal's answer (DECRQM's Ps).
enum class ModeState { unknown, on, off, alwaysOn, alwaysOff };
ModeState ModeFromReport(std::optional<int> ps);

// Asks for the state of Meta-sends-Escape, then for the device attributes: every terminal of the
// VT100 family answers the second, and in order, so its answer alone means no answer to the first.
std::string MetaStateQuery();
// While the program runs (sent with every whole screen): on, when it is known to be off.
std::string MetaWhileRunning(ModeState state);
// At the end: the state it had, when that is known and the program could have changed it.
std::string MetaAtEnd(ModeState state);

// The terminal's colour strings (terminfo): an empty function or string where it has none.
struct ColourCaps {
  std::function<std::string(int index, int red, int green, int blue)> initc;  // 0..1000 each
  std::string oc;                                                       // all colours back
  std::function<std::string(const std::string& colour)> cs;            // the cursor's colour
  std::string cr;                                                       // the cursor's colour back
};
struct ColourStrings {
  std::string enter;  // while the program runs (sent with every whole screen)
  std::string leave;  // at every way out
};
// `colours` is how many the screen uses (0, 8 or 16); `keepPalette` leaves the palette alone
// (the cursor's colour is still set: on the program's black screen a dark cursor is lost).
ColourStrings Colours(const ColourCaps& caps, int colours, bool keepPalette);

struct WindowSize {
  int rows = 0, cols = 0;
  bool operator==(const WindowSize&) const = default;
};
// The size to ask for when `now` is smaller than `wanted` in either dimension, a larger
// dimension kept; empty when it is large enough.
std::optional<WindowSize> GrownSize(WindowSize now, WindowSize wanted);
// xterm's window operation "resize to rows by columns", which urxvt and others honour too.
std::string SizeRequest(WindowSize size);

}  // namespace console
