#include "ui/viewer.h"

#include "ui/text.h"

namespace ui {

void ViewTextFile(console::Console& con, const std::string&) {
  Notice(con, "The directions viewer is not in this version yet.");
}

}  // namespace ui
