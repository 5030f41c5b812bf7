#pragma once
// The scrolling viewer of a help text.
#include <string>

#include "console/console.h"

namespace ui {

void ViewTextFile(console::Console& con, const std::string& name);

}  // namespace ui
