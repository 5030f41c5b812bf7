#pragma once
// The whole program on the headless host: scripted keys, a temporary C: drive, a printer that can
// be told to fail, and a host that lets a test look at each screen as it is shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/headless_host.h"
#include "shell/app.h"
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

class ShellFixture : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  WatchHost host;
  console::Disk disk{{{'C', dir.path()}}};
  console::MemoryPrinterPort printer;
  console::Console con{host, disk, printer};
  shell::App app{con};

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
  bool RunMenusUntilIdle(shell::Jump first = shell::Jump{shell::Target::kResetHotKeys}) {
    host.ResetIdle();
    try {
      app.RunFrom(first);
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }

  std::string Row(int row) const { return con.screen().RowText(con.screen().visiblePage(), row); }
  std::string Trimmed(int row) const {
    std::string s = Row(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  uint8_t Ch(int row, int col) const { return con.screen().At(con.screen().visiblePage(), row, col).ch; }
  uint8_t Attr(int row, int col) const { return con.screen().At(con.screen().visiblePage(), row, col).attr; }
  // The main-menu item in the highlight colours (10 on 0) at column left + 2; 0 for none.
  int HighlightedItem() const {
    for (int i = 1; i <= 6; ++i)
      if (Attr(9 + i, 17) == console::MakeAttr(10, 0)) return i;
    return 0;
  }
  // The placeholder roster menu names its sex on row 12.
  bool ShowsRosterMenu(model::Sex sex) const {
    return Trimmed(12).find(sex == model::Sex::male ? "The MALE roster" : "The FEMALE roster") != std::string::npos;
  }
};

}  // namespace shell_test
