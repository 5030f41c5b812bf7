#pragma once
// The framed title screen shown once at start-up, until a key is pressed.
#include <string>

#include "console/console.h"

namespace shell {

void TitleScreen(console::Console& con);

// The title screen's version label.
std::string VersionLabel();

}  // namespace shell
