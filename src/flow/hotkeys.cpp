#include "flow/hotkeys.h"

#include "flow/jump.h"

namespace flow {

using model::Sex;

void DefineEscapeKeys(console::Console& con) {
  for (int i = 0; i < 4; ++i) con.DefineKey(hotkey::kEscNoLock + i, hotkey::kEscLockStates[i], console::scan::kEsc);
}

void EnableEscapeTraps(console::Console& con) {
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) con.EnableTrap(n);
}

void ResetHotKeys(console::Console& con) {
  DefineEscapeKeys(con);
  const auto escape = [] { throw Jump{Target::kEscape}; };
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) {
    con.TrapKey(n, escape);
    con.EnableTrap(n);
  }
  con.TrapKey(hotkey::kF1, escape);
  con.EnableTrap(hotkey::kF1);
  con.DisableTrap(hotkey::kF5);
  con.DisableTrap(hotkey::kF10);
  con.SetColor(7, 0);
}

void BindRosterKeys(console::Console& con, State& state, Sex sex) {
  const Sex other = OtherSex(sex);
  auto f10 = [&] {
    con.TrapKey(hotkey::kF10, [sex] { throw Jump{Target::kRosterMenu, sex, RosterMenuMode::kShow}; });
    con.EnableTrap(hotkey::kF10);
  };
  auto f5 = [&] {
    con.TrapKey(hotkey::kF5, [&state, other] {
      const auto mode = state.rosterOf(other).publishedCount > 0 ? RosterMenuMode::kResume : RosterMenuMode::kShow;
      throw Jump{Target::kRosterMenu, other, mode};
    });
    con.EnableTrap(hotkey::kF5);
  };
  // The two menus set their keys up in different orders.
  if (sex == Sex::male) {
    EnableEscapeTraps(con);
    f10();
    f5();
  } else {
    f10();
    f5();
    EnableEscapeTraps(con);
  }
}

void BindUtilityF1(console::Console& con) {
  con.TrapKey(hotkey::kF1, [] { throw Jump{Target::kUtilityMenu}; });
  con.EnableTrap(hotkey::kF1);
}

}  // namespace flow
