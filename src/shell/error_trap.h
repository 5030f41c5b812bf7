#pragma once
// The one handler of every run-time error: a 40-column screen with a tune, then Retry (it
// returns, and the failed operation runs again) or a Jump to where the error leads.
#include "console/console.h"
#include "flow/state.h"

namespace shell {

void ErrorTrap(console::Console& con, flow::State& state, int number);

}  // namespace shell
