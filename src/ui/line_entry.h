#pragma once
// The fixed-width field for student names: free text, never longer than the field.
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/key_input.h"

namespace ui {

// Reads one line at the cursor (placed, and any label written, by the caller) into a field of
// maxLength characters (1 to 254). Characters are echoed; Backspace takes back the last one; a
// character beyond maxLength is refused with the bell; Enter ends the line. The text comes back
// as typed (commas and quotes included) padded with spaces to exactly maxLength. Afterwards the
// cursor is hidden at column 1 of the next row. Hot keys pressed meanwhile run after Enter.
// Characters in `refused` are not taken either: each sounds the bell (a roster name cannot hold
// a double quote, which its file could not carry).
std::string BoundedLineEntry(console::Display& display, console::KeyInput& keys, int maxLength,
                             std::string_view refused = {});

}  // namespace ui
