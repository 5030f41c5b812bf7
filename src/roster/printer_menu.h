#pragma once
// Item 4 of the roster menu: print the whole roster or one student.
#include "roster/context.h"

namespace roster {

// The Printer Menu and what its keys 1, 2 and 3 start; returns to the roster menu.
void PrinterMenu(Context& ctx);

// The item-2 question of the roster menu, asked when the roster holds entries that were never
// saved and is about to be replaced: Y saves it (asking for a name when it has none).
void AskUnsavedBeforeReplacing(Context& ctx);

}  // namespace roster
