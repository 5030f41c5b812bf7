#include "roster/roster_menu.h"

#include <string>

#include "flow/hotkeys.h"
#include "ui/text.h"

namespace roster {

using model::Sex;

void RosterMenu(console::Console& con, flow::State& state, Sex sex, flow::RosterMenuMode mode) {
  if (sex == Sex::female) con.ClearScreen();
  flow::BindRosterKeys(con, state, sex);
  model::Roster& r = state.rosterOf(sex);
  if (mode == flow::RosterMenuMode::kSave) return;  // saving comes with the roster files
  r.publishedCount = r.count;
  ui::Notice(con, std::string("The ") + (sex == Sex::male ? "MALE" : "FEMALE") + " roster menu is not in this version yet.");
}

}  // namespace roster
