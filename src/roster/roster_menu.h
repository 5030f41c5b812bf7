#pragma once
// The home screen of one sex's roster.
#include "console/console.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "model/roster.h"

namespace roster {

// Returns only after a save (mode kSave); otherwise it is left by a hot key or the error trap.
void RosterMenu(console::Console& con, flow::State& state, model::Sex sex, flow::RosterMenuMode mode);

}  // namespace roster
