#pragma once
// Erasing and renaming roster files.
#include "console/console.h"
#include "flow/state.h"

namespace diskutil {

void UtilityMenu(console::Console& con, flow::State& state);

}  // namespace diskutil
