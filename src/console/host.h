#pragma once
// What the emulated PC needs from whatever shows it: a place to draw the visible page, a source
// of key presses, a clock and a speaker. The terminal host and the headless test host implement it.
#include <cstdint>
#include <ctime>
#include <optional>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

class Host {
 public:
  virtual ~Host() = default;

  // Show the screen's visible page (and cursor). Cheap when nothing changed.
  virtual void Present(const Screen& screen) = 0;
  // The next key press, waiting at most timeoutMs (0: do not wait, negative: wait for ever).
  virtual std::optional<KeyEvent> NextKey(int timeoutMs) = 0;
  // A key pressed while the program was busy rather than waiting, taken in at a step boundary so a
  // hot key is seen between steps. Hosts that replay scripts hand keys only to waits.
  virtual std::optional<KeyEvent> TypedAhead() { return NextKey(0); }
  // Monotonic milliseconds.
  virtual int64_t NowMs() = 0;
  // Local wall-clock time for dates and times of day.
  virtual std::tm LocalTime() = 0;
  // Sound a tone (or stay silent for the same time); returns when it has ended.
  virtual void Tone(int hz, int ms) = 0;
  // A rest of ms milliseconds within a tune.
  virtual void Rest(int ms) = 0;
  // The console bell.
  virtual void Bell() = 0;
};

}  // namespace console
