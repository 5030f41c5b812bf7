#include "diskutil/utility_menu.h"

#include "flow/hotkeys.h"
#include "ui/text.h"

namespace diskutil {

void UtilityMenu(console::Console& con, flow::State& state) {
  state.currentActivity = flow::Activity::kDirectionsOrUtilities;
  con.ClearScreen();
  flow::BindUtilityF1(con);
  ui::Notice(con, "The utility menu is not in this version yet.");
}

}  // namespace diskutil
