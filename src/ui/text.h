#pragma once
// Small text helpers the screens share.
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/key_input.h"

namespace ui {

// The short tune of the capacity notices and the error screen.
inline constexpr std::string_view kWarningTune = "T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A";

// s with blanks added up to n characters; a longer s is kept whole.
std::string Pad(std::string_view s, size_t n);
// a to z made capitals; every other byte stays: the names of new files (typed names take
// format::UpperCaseInCp437, accented letters too).
std::string UpperCase(std::string s);
// A line of a window at most `most` characters long (at least 3): a longer one is cut, its last
// three characters "..." to show that the rest is missing.
std::string Shortened(std::string line, size_t most);
// s centred in exactly `width` characters (cut when longer).
std::string Centred(std::string_view s, size_t width);

// A one-line notice on a cleared screen, then a wait for any key (taken).
void Notice(console::Display& display, console::KeyInput& keys, std::string_view text,
            std::string_view returnTo = "the main menu");

}  // namespace ui
