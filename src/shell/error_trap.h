#pragma once
// The one handler of every run-time error: a 40-column screen with a tune, then Retry (it
// returns, and the failed operation runs again) or a Jump to where the error leads.
#include "console/clock.h"
#include "console/display.h"
#include "console/key_input.h"
#include "console/sound_out.h"
#include "flow/state.h"

namespace shell {

// What the dialog uses: no files and no printer, whose failures are what it reports.
struct TrapParts {
  console::Display& display;
  console::KeyInput& keys;
  console::SoundOut& sound;
  console::Clock& clock;
};

void ErrorTrap(const TrapParts& t, flow::State& state, int number);

}  // namespace shell
