#pragma once
// Erasing and renaming roster files, and a way to the data-drive dialog.
#include "console/display.h"
#include "console/files.h"
#include "console/key_input.h"
#include "console/sound_out.h"
#include "flow/state.h"

namespace diskutil {

// What the utility menu works on.
struct UtilityParts {
  console::Display& display;
  console::KeyInput& keys;
  console::Files& files;
  console::SoundOut& sound;  // for the data-drive dialog's bell
  flow::State& state;
};

// Shows its menu until a choice other than 1, 2 or 3 (or a sex answer other than M, m, F or f),
// then returns. Sets the current activity to the utilities and binds F1 to itself.
void UtilityMenu(UtilityParts u);

}  // namespace diskutil
