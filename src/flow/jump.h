#pragma once
// Where an abandoned activity goes next. Hot-key handlers and the error trap throw a Jump; the
// one loop at the top catches it and runs the target, so the stack stays flat however many
// times the menus are re-entered.
#include <cstdint>

#include "model/roster.h"

namespace flow {

// How a roster menu starts.
enum class RosterMenuMode : int16_t {
  kShow = 0,    // the menu
  kSave = 1,    // save the roster (naming it first when it has no name), then return
  kResume = 2,  // go on entering students into the roster in memory
};

enum class Target {
  kEscape,         // clear, pop the window pages, reset the hot keys, main menu
  kResetHotKeys,   // hot keys set up afresh, then the main menu
  kEnterMainMenu,  // the main menu again (error trap installed again)
  kRosterMenu,     // a roster menu of `sex` in `mode`
  kDirections,     // the directions text, then the main menu
  kUtilityMenu,    // the utility menu from its start, then the main menu
  kDataDrive,      // the data-drive dialog, then the main menu
  kQuit,           // the main menu's Quit: save offers, screen and keyboard put back
  kEnd,            // the program ends
};

struct Jump {
  Target target;
  model::Sex sex = model::Sex::male;
  RosterMenuMode mode = RosterMenuMode::kShow;
};

}  // namespace flow
