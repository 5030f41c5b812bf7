#pragma once
// A host for tests: keys come from a script, time is a virtual clock (a 5-second pause costs
// nothing), tones and bells are recorded, and the screen is read straight from the cell buffer.
#include <cstdint>
#include <ctime>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace console {

// Thrown when the program waits for a key the script does not have: the scenario is over.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override { return "key script ended"; }
};

class HeadlessHost : public Host {
 public:
  struct Note {
    int hz;
    int ms;
  };

  HeadlessHost();

  // Script: each key is there for the next look at the keyboard (a keyboard buffer being
  // emptied does not look); afterMs: virtual time to let pass first.
  void Key(const KeyEvent& e, int afterMs = 0);
  // Characters; '\r' or '\n' is Enter, '\x1b' Esc, '\b' Backspace.
  void Type(std::string_view text, int afterMs = 0);
  void Enter() { Type("\r"); }
  void Esc(uint8_t held = 0) { Key(KeyEvent::Char(27, scan::kEsc, held)); }
  void F(int n, uint8_t held = 0);
  void Extended(uint8_t scanCode) { Key(KeyEvent::Extended(scanCode)); }
  // A key pressed while the program is busy: taken in at the next step boundary.
  void TypeAhead(const KeyEvent& e) { ahead_.push_back(e); }
  bool scriptEmpty() const { return script_.empty() && ahead_.empty(); }

  // The wall clock stands at 04-15-1990 14:05:09 until a test sets another time.
  void SetLocalTime(const std::tm& t) { localTime_ = t; }
  // Give up when the program has polled this long (virtual) with no key left.
  void SetIdleLimitMs(int64_t ms) { idleLimitMs_ = ms; }
  // Count idle time (and the delays of keys still to come) from now, for a scenario run again.
  void ResetIdle() { lastKeyAt_ = now_; }

  // Keep the visible page's text at every Present, to look at screens the program showed and left.
  void RecordFrames(bool on) { recordFrames_ = on; }
  const std::vector<std::vector<std::string>>& frames() const { return frames_; }
  // True when some recorded frame had `text` in row `row`.
  bool Showed(int row, std::string_view text) const;

  const std::vector<Note>& notes() const { return notes_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }

  // Host
  void Present(const Screen& screen) override;
  std::optional<KeyEvent> NextKey(int timeoutMs) override;
  std::optional<KeyEvent> TypedAhead() override;
  int64_t NowMs() override { return now_; }
  std::tm LocalTime() override { return localTime_; }
  void Tone(int hz, int ms) override;
  void Rest(int ms) override { now_ += ms; }
  void Bell() override { ++bells_; }

 private:
  struct Scripted {
    KeyEvent event;
    int afterMs;
  };
  std::deque<Scripted> script_;
  std::deque<KeyEvent> ahead_;
  int64_t now_ = 0;
  int64_t lastKeyAt_ = 0;
  int64_t idleLimitMs_ = 60 * 1000;
  std::tm localTime_{};
  std::vector<Note> notes_;
  int bells_ = 0;
  int presents_ = 0;
  bool recordFrames_ = false;
  std::vector<std::vector<std::string>> frames_;
};

}  // namespace console
