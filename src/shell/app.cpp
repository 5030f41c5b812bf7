#include "shell/app.h"

#include "diskutil/data_drive.h"
#include "diskutil/utility_menu.h"
#include "flow/hotkeys.h"
#include "roster/roster_menu.h"
#include "shell/error_trap.h"
#include "shell/title_screen.h"
#include "ui/viewer.h"
#include "ui/windows.h"

namespace shell {

using flow::Jump;
using flow::RosterMenuMode;
using flow::Target;

App::App(console::Console& console) : con_(console) {
  const Jump mainMenu{Target::kEnterMainMenu};
  activities[Target::kEscape] = [this](const Jump&) {
    con_.display().ClearScreen();
    PopMainMenu(con_.display());
    flow::ResetHotKeys(con_.keys(), con_.display());
    return Jump{Target::kEnterMainMenu};
  };
  activities[Target::kResetHotKeys] = [this](const Jump&) {
    flow::ResetHotKeys(con_.keys(), con_.display());
    return Jump{Target::kEnterMainMenu};
  };
  activities[Target::kEnterMainMenu] = [this](const Jump&) {
    InstallErrorTrap();
    return mainMenu_.Show(con_.display(), con_.keys(), state_);
  };
  activities[Target::kRosterMenu] = [this](const Jump& j) {
    roster::RosterMenu(con_, state_, j.sex, j.mode);
    // Only a save returns. One the error trap restarted goes on to the menu of the sex just
    // saved; Quit runs its saves itself and goes on without looking at this.
    return Jump{Target::kRosterMenu, j.sex, RosterMenuMode::kShow};
  };
  activities[Target::kDirections] = [this, mainMenu](const Jump&) {
    ui::ViewTextFile(con_.display(), con_.keys(), con_.files(), "tvhelp.txt");
    return mainMenu;
  };
  activities[Target::kUtilityMenu] = [this, mainMenu](const Jump&) {
    diskutil::UtilityMenu({con_.display(), con_.keys(), con_.files(), con_.sound(), state_});
    return mainMenu;
  };
  activities[Target::kDataDrive] = [this, mainMenu](const Jump&) {
    diskutil::ChooseDataDrive(con_.display(), con_.keys(), con_.files(), con_.sound(), state_);
    return mainMenu;
  };
  activities[Target::kQuit] = [this](const Jump&) {
    OfferSaveOnQuit(con_.display(), con_.keys(), con_.sound(), state_, [this](model::Sex sex) {
      activities.at(Target::kRosterMenu)(Jump{Target::kRosterMenu, sex, RosterMenuMode::kSave});
    });
    EndScreen(con_.display(), con_.keys());
    return Jump{Target::kEnd};
  };
}

TrapParts App::TrapParts() { return {con_.display(), con_.keys(), con_.sound(), con_.clock()}; }

void App::InstallErrorTrap() {
  con_.SetErrorHandler([this](int n) { ErrorTrap(TrapParts(), state_, n); });
}

void App::Run() {
  con_.keys().SetKeyboardFlags(kCapsLockOnly);
  con_.display().SetColor(7, 0);
  con_.display().ClearScreen();
  TitleScreen(con_.display(), con_.keys(), con_.clock());
  con_.display().ClearScreen();
  RunFrom(Jump{Target::kResetHotKeys});
}

// An error raised outside a device operation (a menu's unknown key, an overflow) or by the trap's
// own dialog: the trap has nothing to retry, so it can only lead away.
Jump App::AfterUntrapped(int number) {
  console::DispatchHold hold(con_.keys());
  con_.Abandon();
  Jump next{Target::kEnterMainMenu};
  try {
    ErrorTrap(TrapParts(), state_, number);
  } catch (const Jump& j) {
    next = j;
  } catch (const console::DeviceError&) {
    // Its dialog failed again: straight back to the main menu (the trap left 80 columns).
  } catch (const format::Error&) {
  }
  return next;
}

void App::RunFrom(Jump first) {
  InstallErrorTrap();
  Jump next = first;
  while (next.target != Target::kEnd) {
    try {
      next = activities.at(next.target)(next);
    } catch (const Jump& j) {
      next = j;
    } catch (const console::DeviceError& e) {
      next = AfterUntrapped(e.number());
    } catch (const format::Error& e) {
      // A format's failure (an overflow in a computation) is shown by its number as a device's is.
      next = AfterUntrapped(console::ErrorNumberOf(e.code()));
    }
  }
}

}  // namespace shell
