#pragma once
// Erasing and renaming roster files, and a way to the data-drive dialog.
#include "console/console.h"
#include "flow/state.h"

namespace diskutil {

// Shows its menu until a choice other than 1, 2 or 3 (or a sex answer other than M, m, F or f),
// then returns. Sets the current activity to the utilities and binds F1 to itself.
void UtilityMenu(console::Console& con, flow::State& state);

}  // namespace diskutil
