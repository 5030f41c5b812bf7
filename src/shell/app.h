#pragma once
// The program's own logic from start-up to Quit: the title screen, the main menu, the hot keys
// and the one error trap, with a trampoline that runs whatever activity comes next.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "model/roster.h"
#include "flow/jump.h"
#include "ui/windows.h"

namespace shell {

using flow::Jump;
using flow::Target;

// Which main-menu activity is in progress; the error trap reads it.
enum Activity : int { kMaleRoster = 0, kFemaleRoster = 1, kDirectionsOrUtilities = 3 };

class App {
 public:
  explicit App(console::Console& console);

  // Start-up, title screen, then menus until Quit.
  void Run();
  // The menus from a given point, skipping start-up (for tests and for the title-less start).
  void RunFrom(Jump first);

  console::Console& console() { return con_; }
  model::Roster& rosterOf(model::Sex sex) { return sex == model::Sex::male ? male_ : female_; }
  model::Roster& male() { return male_; }
  model::Roster& female() { return female_; }
  int currentActivity() const { return currentActivity_; }
  void setCurrentActivity(int a) { currentActivity_ = a; }
  int mode() const { return mode_; }
  void setMode(int m) { mode_ = m; }
  ui::WindowSpec& mainMenuSpec() { return menuSpec_; }

  // The hot-key set-ups other activities make (each as the change table has it).
  void ResetHotKeys();
  void EnableEscapeTraps();
  void BindRosterKeys(model::Sex sex);
  void BindUtilityF1();

  // The one error handler: returns to retry the failed operation, or throws a Jump.
  void ErrorTrap(int number);

  // For tests: an activity run as if the main menu had started it; it may raise errors or be
  // abandoned by hot keys like any other.
  std::function<void(App&)> testActivity;
  // Deepest and shallowest stack address seen at the main menu, to show the stack stays flat.
  uintptr_t stackLow = UINTPTR_MAX;
  uintptr_t stackHigh = 0;
  int mainMenuShown = 0;

  static constexpr uint8_t kCapsLockOnly = 0x40;

 private:
  void TitleScreen();
  // Shows the main menu and runs the chosen item; returns where to go next.
  Jump EnterMainMenu();
  Jump Dispatch(int item);
  void OfferSaveOnQuit();
  void EscapeKeyHandler();
  void PopAll();

  // Activities that later parts of the program fill in.
  void RosterMenu(model::Sex sex, int& mode);
  void ViewTextFile(const std::string& name);
  void UtilityMenu();
  void ChooseDataDrive();
  void Notice(const std::string& text);

  Jump RunTarget(const Jump& j);

  console::Console& con_;
  model::Roster male_;
  model::Roster female_;
  int currentActivity_ = kMaleRoster;
  int mode_ = 0;
  ui::WindowSpec titleSpec_;
  ui::WindowSpec statusSpec_;
  ui::WindowSpec menuSpec_;
};

// The title screen's version label and credit lines.
std::string VersionLabel();

}  // namespace shell
