#pragma once
// The key-trap numbers the program's hot keys use.
namespace flow::hotkey {
inline constexpr int kF1 = 1;
inline constexpr int kF5 = 5;
inline constexpr int kF10 = 10;
// Esc is trapped four times, once for each lock state.
inline constexpr int kEscNoLock = 15;
inline constexpr int kEscCapsLock = 16;
inline constexpr int kEscNumLock = 17;
inline constexpr int kEscBothLocks = 18;
inline constexpr unsigned char kEscLockStates[] = {0x00, 0x40, 0x20, 0x60};
}  // namespace flow::hotkey
