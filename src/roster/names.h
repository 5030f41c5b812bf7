#pragma once
// The name field of the entry and correction screens and the rules a typed name goes through.
#include <string>

#include "console/display.h"
#include "console/key_input.h"

namespace roster {

inline constexpr int kNameWidth = 15;

// The 15-character field at the cursor. A double quote is refused with the bell, since a roster
// file cannot carry it. A hot key pressed meanwhile runs only at the caller's next step, so the
// caller can store what was typed first.
std::string ReadNameField(console::Display& display, console::KeyInput& keys);
// The first comma made a blank; true when a comma is left after that.
bool ReplaceFirstComma(std::string& name);

}  // namespace roster
