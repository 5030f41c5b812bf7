#include "flow/hotkeys.h"

#include <functional>
#include <span>

#include "flow/jump.h"

namespace flow {

using model::Sex;

namespace {

// The traps of one hot key: Esc has four, one per lock state.
struct Traps {
  int first;
  int last;
};
constexpr Traps kEscKey{hotkey::kEscNoLock, hotkey::kEscBothLocks};
constexpr Traps kF1Key{hotkey::kF1, hotkey::kF1};
constexpr Traps kF5Key{hotkey::kF5, hotkey::kF5};
constexpr Traps kF10Key{hotkey::kF10, hotkey::kF10};

// One row of a place's key table. With a lead, each trap is bound to a handler that leaves for
// where the lead points when the key is pressed; then each trap is switched on or off. A press
// is dispatched between any two of these steps, so the rows run in the order given.
struct KeyRow {
  Traps traps;
  std::function<Jump()> lead = {};
  bool on = true;
};

void ApplyKeys(console::KeyInput& keys, std::span<const KeyRow> rows) {
  for (const KeyRow& row : rows) {
    for (int n = row.traps.first; n <= row.traps.last; ++n) {
      if (row.lead) keys.TrapKey(n, [lead = row.lead] { throw lead(); });
      row.on ? keys.EnableTrap(n) : keys.DisableTrap(n);
    }
  }
}

Jump ToEscape() { return Jump{Target::kEscape}; }
Jump ToUtilityMenu() { return Jump{Target::kUtilityMenu}; }

}  // namespace

void DefineEscapeKeys(console::KeyInput& keys) {
  for (int i = 0; i < 4; ++i) keys.DefineKey(hotkey::kEscNoLock + i, hotkey::kEscLockStates[i], console::scan::kEsc);
}

void EnableEscapeTraps(console::KeyInput& keys) {
  const KeyRow rows[] = {{kEscKey}};
  ApplyKeys(keys, rows);
}

void ResetHotKeys(console::KeyInput& keys, console::Display& display) {
  DefineEscapeKeys(keys);
  const KeyRow rows[] = {{kEscKey, ToEscape}, {kF1Key, ToEscape}, {kF5Key, {}, false}, {kF10Key, {}, false}};
  ApplyKeys(keys, rows);
  display.SetColor(7, 0);
}

void BindRosterKeys(console::KeyInput& keys, State& state, Sex sex) {
  const Sex other = OtherSex(sex);
  const KeyRow esc{kEscKey};
  const KeyRow f10{kF10Key, [sex] { return Jump{Target::kRosterMenu, sex, RosterMenuMode::kShow}; }};
  // The other roster is looked at when F5 is pressed, not now.
  const KeyRow f5{kF5Key, [&state, other] {
                    const auto mode =
                        state.rosterOf(other).publishedCount > 0 ? RosterMenuMode::kResume : RosterMenuMode::kShow;
                    return Jump{Target::kRosterMenu, other, mode};
                  }};
  // The two menus set their keys up in different orders.
  const KeyRow male[] = {esc, f10, f5};
  const KeyRow female[] = {f10, f5, esc};
  ApplyKeys(keys, sex == Sex::male ? std::span(male) : std::span(female));
}

void BindUtilityKeys(console::KeyInput& keys) {
  // Esc too: the viewer may have been left by F1 with two of its traps off.
  const KeyRow rows[] = {{kEscKey}, {kF1Key, ToUtilityMenu}};
  ApplyKeys(keys, rows);
}

void ErrorTrapKeys(console::KeyInput& keys) {
  DefineEscapeKeys(keys);
  const KeyRow rows[] = {{kF1Key, {}, false}, {kEscKey}};
  ApplyKeys(keys, rows);
}

void SwitchComputationKeys(console::KeyInput& keys, bool on) {
  for (int n : hotkey::kComputationKeys) on ? keys.EnableTrap(n) : keys.DisableTrap(n);
}

}  // namespace flow
