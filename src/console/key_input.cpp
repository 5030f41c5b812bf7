#include "console/key_input.h"

#include "console/console.h"

namespace console {

namespace {
// A program that polls more often than this without finding a key is waiting in a loop: from
// then on an empty poll sleeps in the host until a key comes. Fewer polls never wait, so reading
// away the keys already pressed (up to 20 polls in a row) returns at once.
constexpr int kQuickPolls = 32;
}  // namespace

void KeyInput::Step() { c_.Step(); }
void KeyInput::SetDispatchSuspended(bool suspended) { c_.suspended_ = suspended; }
bool KeyInput::dispatchSuspended() const { return c_.suspended_; }
Keyboard& KeyInput::keyboard() { return c_.keyboard_; }
uint8_t KeyInput::keyboardFlags() const { return c_.keyboard_.flags(); }

std::string KeyInput::PollKey() {
  c_.Step();
  if (!c_.keyboard_.HasKey() && !c_.HotKeyWaiting()) {
    if (c_.emptyPolls_ < kQuickPolls) {
      ++c_.emptyPolls_;
      c_.AwaitKey(0);
    } else {
      // The loop is waiting: sleep until any key, a hot key included, so the next call can
      // dispatch it. The host keeps the screen up meanwhile (resize, blinking).
      c_.AwaitKey(-1);
    }
  }
  if (auto k = c_.keyboard_.Take()) {
    c_.emptyPolls_ = 0;
    return k->Text();
  }
  return {};
}

int KeyInput::InKeyCode() {
  const std::string k = PollKey();
  if (k.empty()) return 0;
  if (k[0] != '\0') return static_cast<uint8_t>(k[0]);
  return static_cast<uint8_t>(k[1]) * 256;
}

std::string KeyInput::WaitKey() {
  c_.Step();
  if (waitKeyScan_) {
    const char ch = static_cast<char>(*waitKeyScan_);
    waitKeyScan_.reset();
    return std::string(1, ch);
  }
  while (!c_.keyboard_.HasKey()) c_.AwaitKey(-1);
  const KeyCode k = *c_.keyboard_.Take();
  if (k.ch == 0) {
    waitKeyScan_ = k.scan;
    return std::string(1, '\0');
  }
  return std::string(1, static_cast<char>(k.ch));
}

void KeyInput::WaitForKeyPress() {
  c_.Step();
  while (!c_.keyboard_.HasKey() && !c_.HotKeyWaiting()) c_.AwaitKey(-1);
  c_.Step();
}

void KeyInput::DiscardKeys(int n) {
  // Only keys already pressed go: this empties the buffer, it does not wait for more.
  c_.Step();
  for (int i = 0; i < n; ++i) {
    if (!c_.keyboard_.HasKey()) c_.PumpTypedAhead();
    if (!c_.keyboard_.Take()) break;
  }
}

void KeyInput::SetKeyboardFlags(uint8_t value) {
  c_.Step();
  c_.keyboard_.SetFlags(value);
}

void KeyInput::DefineKey(int n, uint8_t lockState, uint8_t scanCode) {
  c_.Step();
  c_.keyboard_.DefineKey(n, lockState, scanCode);
}

void KeyInput::TrapKey(int n, std::function<void()> handler) {
  c_.Step();
  c_.keyboard_.TrapKey(n, std::move(handler));
}

void KeyInput::EnableTrap(int n) {
  c_.Step();
  c_.keyboard_.EnableTrap(n);
}

void KeyInput::DisableTrap(int n) {
  c_.Step();
  c_.keyboard_.DisableTrap(n);
}

KeyCode KeyInput::NextLineKey() {
  while (!c_.keyboard_.HasKey()) c_.AwaitKey(-1);
  return *c_.keyboard_.Take();
}

void KeyInput::RefuseKey() { c_.host_.Bell(); }

}  // namespace console
