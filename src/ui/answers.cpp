#include "ui/answers.h"

namespace ui {

char PollAnswer(console::Console& con, std::string_view accepted) {
  for (;;) {
    const std::string k = con.PollKey();
    if (k.size() == 1 && accepted.find(k[0]) != std::string_view::npos) return k[0];
    if (k.empty()) con.WaitForKeyPress();
  }
}

bool PollYesNo(console::Console& con) {
  const char c = PollAnswer(con, "YyNn");
  return c == 'Y' || c == 'y';
}

}  // namespace ui
