#pragma once
// The hot keys: their trap numbers, and every change of their bindings the program makes.
// Handlers throw a Jump, so a press abandons whatever runs at the next step boundary.
#include "console/display.h"
#include "console/key_input.h"
#include "flow/state.h"
#include "model/roster.h"

namespace flow {

namespace hotkey {
inline constexpr int kF1 = 1;
inline constexpr int kF5 = 5;
inline constexpr int kF10 = 10;
// Esc is trapped four times, once for each lock state.
inline constexpr int kEscNoLock = 15;
inline constexpr int kEscCapsLock = 16;
inline constexpr int kEscNumLock = 17;
inline constexpr int kEscBothLocks = 18;
inline constexpr unsigned char kEscLockStates[] = {0x00, 0x40, 0x20, 0x60};
// Held off while one entry's composition is computed, in this order.
inline constexpr int kComputationKeys[] = {kF5, kF10, kEscNoLock, kEscCapsLock, kEscNumLock, kEscBothLocks};
}  // namespace hotkey

// Esc as a user key under each of the four lock states.
void DefineEscapeKeys(console::KeyInput& keys);
void EnableEscapeTraps(console::KeyInput& keys);
// Esc and F1 lead to the main menu, F5 and F10 off, colours 7 on 0.
void ResetHotKeys(console::KeyInput& keys, console::Display& display);
// F10 to this sex's roster menu, F5 to the other sex's (resuming entry when it has entries), Esc
// on; in the order each sex's menu sets them up.
void BindRosterKeys(console::KeyInput& keys, State& state, model::Sex sex);
// Esc on, and F1 to the utility menu from its start.
void BindUtilityKeys(console::KeyInput& keys);
// On entry to the error trap: Esc defined again and on, F1 off.
void ErrorTrapKeys(console::KeyInput& keys);
// F5, F10 and Esc off while one entry's composition is computed, and on again after.
void SwitchComputationKeys(console::KeyInput& keys, bool on);

}  // namespace flow
