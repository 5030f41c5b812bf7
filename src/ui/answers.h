#pragma once
// Single-key answers: the keyboard is polled one key at a time until one of the accepted
// characters comes; every other key is ignored. Waits between keys instead of spinning.
#include <string_view>

#include "console/key_input.h"

namespace ui {

// The accepted character that was pressed.
char PollAnswer(console::KeyInput& keys, std::string_view accepted);
// True for Y or y, false for N or n.
bool PollYesNo(console::KeyInput& keys);

}  // namespace ui
