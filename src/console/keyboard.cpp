#include "console/keyboard.h"

#include "console/devices/device_error.h"

namespace console {

namespace {
// The BIOS buffer held fifteen keys; a press beyond that was lost.
constexpr size_t kBufferCapacity = 15;
}  // namespace

std::string KeyCode::Text() const {
  if (ch) return std::string(1, static_cast<char>(ch));
  return std::string{'\0', static_cast<char>(scan)};
}

void Keyboard::Check(int n) {
  if (n < 1 || n >= kTrapCount) Raise(err::kIllegalFunctionCall);
}

// Narrower than Check: these are the slots Match compares by scan code. The handler and the
// enabled state are left as they were.
void Keyboard::DefineKey(int n, uint8_t lockState, uint8_t scanCode) {
  if (n < 15 || n > 25) Raise(err::kIllegalFunctionCall);
  Trap& t = traps_[static_cast<size_t>(n)];
  t.defined = true;
  t.lockState = lockState;
  t.scanCode = scanCode;
}

void Keyboard::TrapKey(int n, std::function<void()> handler) {
  Check(n);
  traps_[static_cast<size_t>(n)].handler = std::move(handler);
}

void Keyboard::EnableTrap(int n) {
  Check(n);
  traps_[static_cast<size_t>(n)].enabled = true;
}

void Keyboard::DisableTrap(int n) {
  Check(n);
  traps_[static_cast<size_t>(n)].enabled = false;
  // A press already caught stays caught: it was taken out of the stream when it came.
}

bool Keyboard::TrapEnabled(int n) const {
  Check(n);
  return traps_[static_cast<size_t>(n)].enabled;
}

KeyEvent FunctionKeyEvent(int n, uint8_t held) {
  const bool low = n <= 10;
  const auto i = static_cast<uint8_t>(low ? n - 1 : n - 11);
  const auto plain = static_cast<uint8_t>((low ? scan::kF1 : scan::kF11) + i);
  uint8_t code = plain;
  // Alt wins over Ctrl, and Ctrl over Shift. Ctrl with n = 3 gives 0x5E + 2 = 0x60, while `plain`
  // still names the key itself.
  if (held & shift::kAlt)
    code = static_cast<uint8_t>((low ? 0x68 : 0x8B) + i);
  else if (held & shift::kCtrl)
    code = static_cast<uint8_t>((low ? 0x5E : 0x89) + i);
  else if (held & (shift::kLeftShift | shift::kRightShift))
    code = static_cast<uint8_t>((low ? 0x54 : 0x87) + i);
  return KeyEvent::Extended(code, plain, held);
}

std::optional<int> Keyboard::Match(const KeyEvent& e) const {
  const uint8_t held = static_cast<uint8_t>((e.held | flags_) & shift::kHeld);
  const uint8_t locks = static_cast<uint8_t>(flags_ & (shift::kNumLock | shift::kCapsLock));
  for (int n = 15; n <= 25; ++n) {
    const Trap& t = traps_[static_cast<size_t>(n)];
    // The lock state must be equal, not merely included: a trap defined with lockState 0 does not
    // fire while Caps Lock is on.
    if (t.enabled && t.defined && t.handler && e.key == t.scanCode && held == 0 && locks == t.lockState)
      return n;
  }
  // Function keys match whatever is held with them.
  if (e.ch == 0 && e.key >= scan::kF1 && e.key <= scan::kF10) {
    const int n = e.key - scan::kF1 + 1;
    const Trap& t = traps_[static_cast<size_t>(n)];
    if (t.enabled && t.handler) return n;
  }
  return std::nullopt;
}

void Keyboard::Press(const KeyEvent& event) {
  if (auto n = Match(event)) {
    pending_.push_back(*n);
    return;
  }
  KeyCode code{event.ch, event.ch ? uint8_t{0} : event.scan};
  // Caps Lock on the emulated keyboard swaps the case of the letters typed.
  if ((flags_ & shift::kCapsLock) && ((code.ch >= 'a' && code.ch <= 'z') || (code.ch >= 'A' && code.ch <= 'Z')))
    code.ch = static_cast<uint8_t>(code.ch ^ 0x20);
  // Trapped presses have already returned, so they take no room here and are caught even when the
  // buffer is full.
  if (buffer_.size() < kBufferCapacity) buffer_.push_back(code);
}

std::optional<KeyCode> Keyboard::Take() {
  if (buffer_.empty()) return std::nullopt;
  KeyCode k = buffer_.front();
  buffer_.pop_front();
  return k;
}

std::function<void()> Keyboard::TakePending() {
  while (!pending_.empty()) {
    const int n = pending_.front();
    pending_.pop_front();
    // Returns a copy, so the handler may replace its own trap while it runs. Numbers whose handler
    // has since been emptied are skipped; `enabled` is not asked again.
    if (auto& h = traps_[static_cast<size_t>(n)].handler) return h;
  }
  return {};
}

}  // namespace console
