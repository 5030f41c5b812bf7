#pragma once
// The framed title screen shown once at start-up, until a key is pressed.
#include <string>

#include "console/clock.h"
#include "console/display.h"
#include "console/key_input.h"

namespace shell {

void TitleScreen(console::Display& display, console::KeyInput& keys, console::Clock& clock);

// The title screen's version label.
std::string VersionLabel();

}  // namespace shell
