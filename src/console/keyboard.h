#pragma once
// The PC keyboard as the program sees it: a buffer of key codes, the shift-state byte and the
// key-trap table. Matching happens when a key arrives; handlers run later, at a step boundary.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace console {

// Shift-state byte bits.
namespace shift {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
inline constexpr uint8_t kHeld = kRightShift | kLeftShift | kCtrl | kAlt;
}  // namespace shift

// Scan codes of the keys the program names.
namespace scan {
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
inline constexpr uint8_t kCtrlLeft = 0x73;
inline constexpr uint8_t kCtrlRight = 0x74;
inline constexpr uint8_t kCtrlEnd = 0x75;
inline constexpr uint8_t kCtrlHome = 0x77;
inline constexpr uint8_t kF11 = 0x85;
inline constexpr uint8_t kF12 = 0x86;
}  // namespace scan

// One press as a host reports it.
struct KeyEvent {
  uint8_t ch = 0;    // the character code; 0 for an extended key
  uint8_t scan = 0;  // for an extended key the code it delivers (Shift+F1 delivers 0x54)
  uint8_t key = 0;   // the physical key's plain scan code (F1 is 0x3B with any modifier; Esc 0x01)
  uint8_t held = 0;  // shift::kLeftShift, kCtrl, kAlt held with it

  static KeyEvent Char(uint8_t c, uint8_t physical = 0, uint8_t held = 0) { return {c, 0, physical, held}; }
  static KeyEvent Extended(uint8_t code, uint8_t physical = 0, uint8_t held = 0) {
    return {0, code, physical ? physical : code, held};
  }
};

// Function key n (1 to 12) pressed with `held`: the BIOS picks one code, Alt first, then Ctrl,
// then either Shift.
KeyEvent FunctionKeyEvent(int n, uint8_t held);

// A buffered key: a character, or 0 and a scan code.
struct KeyCode {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const KeyCode&) const = default;
  // The text a non-waiting key read returns: one byte, or a 0 byte and the scan code.
  std::string Text() const;
  // The 16-bit number of the menus: the character, or scan code times 256.
  int Number() const { return ch ? ch : scan * 256; }
};

class Keyboard {
 public:
  static constexpr int kTrapCount = 26;  // 1-10 F1-F10, 11-14 cursor keys, 15-25 user keys

  uint8_t flags() const { return flags_; }
  void SetFlags(uint8_t value) { flags_ = value; }

  // A press from the host: case follows Caps Lock, a trapped key is taken out of the stream
  // and marked pending, anything else goes to the buffer.
  void Press(const KeyEvent& event);

  bool HasKey() const { return !buffer_.empty(); }
  std::optional<KeyCode> Take();
  // Put a code back at the front (for reads that looked at a key but must leave it).
  void Unread(KeyCode code) { buffer_.push_front(code); }
  size_t buffered() const { return buffer_.size(); }

  // Trap table. DefineKey works on keys 15-25: a scan code in exactly one lock state
  // (0, 0x20 Num Lock, 0x40 Caps Lock, 0x60 both).
  void DefineKey(int n, uint8_t lockState, uint8_t scanCode);
  void TrapKey(int n, std::function<void()> handler);
  void EnableTrap(int n);
  void DisableTrap(int n);
  bool TrapEnabled(int n) const;

  bool HasPending() const { return !pending_.empty(); }
  // The handler of the oldest pending trapped press, taken off the queue.
  std::function<void()> TakePending();
  void ClearPending() { pending_.clear(); }

 private:
  struct Trap {
    bool defined = false;
    uint8_t lockState = 0;
    uint8_t scanCode = 0;
    bool enabled = false;
    std::function<void()> handler;
  };
  std::optional<int> Match(const KeyEvent& e) const;
  static void Check(int n);

  uint8_t flags_ = 0;
  std::deque<KeyCode> buffer_;
  std::array<Trap, kTrapCount> traps_{};
  std::deque<int> pending_;
};

}  // namespace console
