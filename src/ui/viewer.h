#pragma once
// The scrolling viewer of a help text: twenty lines at a time, the cursor keys to move, Esc to end.
#include <string>

#include "console/display.h"
#include "console/files.h"
#include "console/key_input.h"

namespace ui {

// The main menu's directions and the roster menus' help.
inline constexpr const char* kDirectionsFile = "tvhelp.txt";
inline constexpr const char* kRosterHelpFile = "help.txt";

// Shows the named file from the data drive's current directory (or, failing that, the help texts
// installed with the program) until Esc without Num Lock, then returns. Every other way out is a
// hot key or the error trap: 53 when the file is nowhere, 5 for a line longer than 80 characters.
void ViewTextFile(console::Display& display, console::KeyInput& keys, console::Files& files, const std::string& name);

// A roster menu's help item: the roster help text. Returns on the viewer's own Esc, and the roster
// menu then goes back to its top; a missing file goes through the error trap as that roster's
// activity (the trap forgets the file names and shows the roster menu again).
void ViewRosterHelp(console::Display& display, console::KeyInput& keys, console::Files& files);

}  // namespace ui
