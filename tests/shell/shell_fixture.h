#pragma once
// The whole program on the headless host: scripted keys, a temporary C: drive, a printer that can
// be told to fail, and a host that lets a test look at each screen as it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>
#include <string>

#include "support/headless_host.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "shell/app.h"
#include "support/memory_printer.h"
#include "support/console_fixture.h"

namespace shell_test {

class WatchHost : public console::HeadlessHost {
 public:
  // Called at every screen shown, after the host has taken it.
  std::function<void(const console::Screen&)> onPresent;
  // A speaker that fails: every tone raises this error (0: it works).
  int toneError = 0;

  void Present(const console::Screen& screen) override {
    HeadlessHost::Present(screen);
    if (onPresent) onPresent(screen);
  }
  void Tone(int hz, int ms) override {
    if (toneError) console::Raise(toneError);
    HeadlessHost::Tone(hz, ms);
  }
};

class ShellFixture : public testing_support::BasicConsoleFixture<WatchHost> {
 protected:
  ShellFixture() {
    // The main menu counted, with the stack depth at which it is drawn.
    auto mainMenu = app.activities.at(flow::Target::kEnterMainMenu);
    app.activities[flow::Target::kEnterMainMenu] = [this, mainMenu](const flow::Jump& j) {
      int probe = 0;
      const auto here = reinterpret_cast<uintptr_t>(&probe);
      stackLow = std::min(stackLow, here);
      stackHigh = std::max(stackHigh, here);
      ++mainMenuShown;
      return mainMenu(j);
    };
    // Every roster menu run, by hot key, main menu, Quit or the error trap.
    auto rosterMenu = app.activities.at(flow::Target::kRosterMenu);
    app.activities[flow::Target::kRosterMenu] = [this, rosterMenu](const flow::Jump& j) {
      int probe = 0;
      const auto here = reinterpret_cast<uintptr_t>(&probe);
      rosterStackLow = std::min(rosterStackLow, here);
      rosterStackHigh = std::max(rosterStackHigh, here);
      rosterMenus.push_back(j);
      return rosterMenu(j);
    };
  }

  shell::App app{con};
  flow::State& state = app.state();

  int mainMenuShown = 0;
  uintptr_t stackLow = UINTPTR_MAX;
  uintptr_t stackHigh = 0;
  std::vector<flow::Jump> rosterMenus;
  uintptr_t rosterStackLow = UINTPTR_MAX;
  uintptr_t rosterStackHigh = 0;

  // An activity started as the main menu starts one; it may raise errors or be abandoned by hot
  // keys like any other, and the main menu follows when it ends.
  std::function<void(shell::App&)> testActivity;

  // Runs the program until it ends (true) or waits for a key the script does not have (false).
  bool RunUntilIdle() {
    host.ResetIdle();
    try {
      app.Run();
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }
  bool RunMenusUntilIdle(flow::Jump first = flow::Jump{flow::Target::kResetHotKeys}) {
    host.ResetIdle();
    try {
      app.RunFrom(first);
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }
  bool RunTestActivityUntilIdle() {
    app.activities[flow::Target::kDirections] = [this](const flow::Jump&) {
      if (testActivity) testActivity(app);
      return flow::Jump{flow::Target::kEnterMainMenu};
    };
    return RunMenusUntilIdle(flow::Jump{flow::Target::kDirections});
  }

  // The main-menu item in the highlight colours (10 on 0) at column left + 2; 0 for none.
  int HighlightedItem() const {
    for (int i = 1; i <= 6; ++i)
      if (Attr(9 + i, 17) == console::MakeAttr(10, 0)) return i;
    return 0;
  }
  // The last roster menu run was this sex's menu, shown (not a save).
  bool ShowsRosterMenu(model::Sex sex) const {
    return !rosterMenus.empty() && rosterMenus.back().sex == sex &&
           rosterMenus.back().mode != flow::RosterMenuMode::kSave;
  }
};

}  // namespace shell_test
