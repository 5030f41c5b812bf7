#pragma once
// Item 4 of the roster menu: print the whole roster or one student.
#include "roster/context.h"

namespace roster {

// The Printer Menu and what its keys 1, 2 and 3 start; returns to the roster menu.
void PrinterMenu(Context& ctx);

}  // namespace roster
