/*
 * Polls keys through a filter of accepted characters, which the yes/no question reuses with four
 * letters.
 */
#include "ui/answers.h"

namespace ui {

char PollAnswer(console::KeyInput& keys, std::string_view accepted) {
  for (;;) {
    const std::string k = keys.PollKey();
    // Extended keys arrive as two characters, so the size test drops them.
    if (k.size() == 1 && accepted.find(k[0]) != std::string_view::npos) return k[0];
    if (k.empty()) keys.WaitForKeyPress();
  }
}

bool PollYesNo(console::KeyInput& keys) {
  const char c = PollAnswer(keys, "YyNn");
  return c == 'Y' || c == 'y';
}

}  // namespace ui
