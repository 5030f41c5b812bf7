/*
 * Plays a key script against a virtual clock, so no real time passes. NextKey moves now_ to the
 * moment a key is due, or by the polling interval when none is ready. Delays count from
 * lastKeyAt_, which Key and NextKey keep current.
 */
#include "support/headless_host.h"

namespace console {

HeadlessHost::HeadlessHost() {
  localTime_.tm_year = 1990 - 1900;
  localTime_.tm_mon = 3;
  localTime_.tm_mday = 15;
  localTime_.tm_hour = 14;
  localTime_.tm_min = 5;
  localTime_.tm_sec = 9;
}

void HeadlessHost::Key(const KeyEvent& e, int afterMs) {
  // Keys added to a finished script are typed from now on, not from the last key long ago.
  if (script_.empty()) lastKeyAt_ = now_;
  script_.push_back({e, afterMs});
}

void HeadlessHost::Type(std::string_view text, int afterMs) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    KeyEvent e = KeyEvent::Char(b);
    if (c == '\r' || c == '\n') e = KeyEvent::Char(13, scan::kEnter);
    if (c == '\x1b') e = KeyEvent::Char(27, scan::kEsc);
    if (c == '\b') e = KeyEvent::Char(8, scan::kBackspace);
    Key(e, afterMs);
    afterMs = 0;
  }
}

void HeadlessHost::F(int n, uint8_t held) { Key(FunctionKeyEvent(n, held)); }

void HeadlessHost::Present(const Screen& screen) {
  ++presents_;
  if (!recordFrames_) return;
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(screen.RowText(screen.visiblePage(), r));
  // A frame equal to the one before is not stored again.
  if (frames_.empty() || frames_.back() != rows) frames_.push_back(std::move(rows));
}

bool HeadlessHost::Showed(int row, std::string_view text) const {
  for (const auto& f : frames_)
    if (f[static_cast<size_t>(row - 1)].find(text) != std::string::npos) return true;
  return false;
}

std::optional<KeyEvent> HeadlessHost::NextKey(int timeoutMs) {
  if (script_.empty()) {
    // A negative timeout would wait forever on an empty script; a poll returns nothing until the
    // idle limit has passed.
    if (timeoutMs < 0 || now_ - lastKeyAt_ > idleLimitMs_) throw ScriptEnded();
    // Even a zero timeout costs 1 ms, so a busy polling loop still reaches the idle limit.
    now_ += timeoutMs > 0 ? timeoutMs : 1;
    return std::nullopt;
  }
  // With the last key at 1000 and afterMs 500, polls of 200 ms return nothing at 1200 and 1400;
  // the third jumps to 1500 and gives the key.
  const int64_t due = lastKeyAt_ + script_.front().afterMs;
  if (due > now_) {
    if (timeoutMs >= 0 && due > now_ + timeoutMs) {
      now_ += timeoutMs > 0 ? timeoutMs : 1;
      if (now_ > due) now_ = due;
      return std::nullopt;
    }
    now_ = due;
  }
  const KeyEvent e = script_.front().event;
  script_.pop_front();
  lastKeyAt_ = now_;
  return e;
}

std::optional<KeyEvent> HeadlessHost::TypedAhead() {
  if (ahead_.empty()) return std::nullopt;
  const KeyEvent e = ahead_.front();
  ahead_.pop_front();
  return e;
}

void HeadlessHost::Tone(int hz, int ms) {
  notes_.push_back({hz, ms});
  now_ += ms;
}

}  // namespace console
