#pragma once
// The program from start-up to Quit: a trampoline that runs one activity after another. Each
// activity returns where to go next, or is abandoned by a Jump that a hot key or the error
// trap throws; either way the loop runs the next one, so the stack stays flat.
#include <cstdint>
#include <functional>
#include <map>

#include "console/console.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "shell/error_trap.h"
#include "shell/main_menu.h"

namespace shell {

class App {
 public:
  // Runs the activity a Jump names and returns where to go next.
  using Activity = std::function<flow::Jump(const flow::Jump&)>;

  explicit App(console::Console& console);

  // Start-up, title screen, then menus until Quit.
  void Run();
  // The menus from a given point, skipping start-up.
  void RunFrom(flow::Jump first);

  console::Console& console() { return con_; }
  flow::State& state() { return state_; }
  MainMenu& mainMenu() { return mainMenu_; }

  // What each target runs. Filled with the program's activities; a test may wrap or replace one.
  std::map<flow::Target, Activity> activities;

  static constexpr uint8_t kCapsLockOnly = 0x40;

 private:
  void InstallErrorTrap();
  shell::TrapParts TrapParts();
  // The trap's dialog for an error no device operation caught; where it leads.
  flow::Jump AfterUntrapped(int number);

  console::Console& con_;
  flow::State state_;
  MainMenu mainMenu_;
};

}  // namespace shell
