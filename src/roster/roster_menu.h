#pragma once
// The home screen of one sex's roster.
#include "console/console.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "model/roster.h"
#include "roster/context.h"

namespace roster {

// Returns only after a save (mode kSave); otherwise it is left by a hot key or the error trap.
// The unsaved question of menu item 1 (begin a new file) or 2 (load), asked only when the roster
// holds entries that were never saved: Y saves it (naming it first when it has no name).
void AskUnsavedQuestion(Context& ctx, int item);

void RosterMenu(console::Console& con, flow::State& state, model::Sex sex, flow::RosterMenuMode mode);

}  // namespace roster
