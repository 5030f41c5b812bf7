#pragma once
// One entry's composition computed, stored and screened: out of range opens the dialog, which
// may lead to the entry-correction screen and back here.
#include "roster/context.h"

namespace roster {

void ComputeComposition(Context& ctx, int index);

// The dialogs a profile names for an entry out of range: true when the teacher goes on to the
// correction screen.
bool MaleOutOfRangeDialog(console::Display& display, console::KeyInput& keys, console::SoundOut& sound);
bool FemaleOutOfRangeDialog(console::Display& display, console::KeyInput& keys, console::SoundOut& sound);

}  // namespace roster
