#pragma once
// Where an abandoned activity goes next. Hot-key handlers and the error trap throw a Jump; the
// one loop at the top catches it and runs the target, so the stack stays flat however many
// times the menus are re-entered.
#include "model/roster.h"

namespace flow {

enum class Target {
  kEscape,         // clear, pop the window pages, reset the hot keys, main menu
  kResetHotKeys,   // hot keys set up afresh, then the main menu
  kEnterMainMenu,  // the main menu again (error trap installed again)
  kRosterMenu,     // a roster menu with the shell's mode variable
  kUtilityMenu,    // the utility menu from its start (F1 after it was shown), then the main menu
  kActivity,       // an activity handed in by the caller, then the main menu
  kQuit,           // the program ends
};

struct Jump {
  Target target;
  model::Sex sex = model::Sex::male;
};

}  // namespace flow
