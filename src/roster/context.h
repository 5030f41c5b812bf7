#pragma once
// What every roster screen works on: the console's parts, the program state and one sex's roster.
#include "console/console.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "model/roster.h"
#include "roster/profile.h"

namespace roster {

struct Context {
  Context(console::Console& c, flow::State& s, model::Sex x)
      : display(c.display()),
        keys(c.keys()),
        files(c.files()),
        printer(c.printer()),
        sound(c.sound()),
        clock(c.clock()),
        state(s),
        sex(x),
        profile(ProfileOf(x)),
        roster(s.rosterOf(x)) {}

  console::Display& display;
  console::KeyInput& keys;
  console::Files& files;
  console::PrinterOut& printer;
  console::SoundOut& sound;
  console::Clock& clock;
  flow::State& state;
  model::Sex sex;
  const Profile& profile;
  model::Roster& roster;
  // The screen row of the last listing line; the review question goes on the row below it.
  int listingRow = 0;
};

// Leaves whatever runs for the top of this sex's roster menu.
[[noreturn]] inline void BackToRosterMenu(const Context& ctx) {
  throw flow::Jump{flow::Target::kRosterMenu, ctx.sex, flow::RosterMenuMode::kShow};
}

}  // namespace roster
