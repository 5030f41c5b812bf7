#pragma once
// A headless PC for the interface-kit tests: scripted keys, a temporary C: drive, no printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/headless_host.h"
#include "support/console_fixture.h"

namespace ui_test {

// Records what the user could see at every step boundary and every screen refresh.
class SpyHost : public console::HeadlessHost {
 public:
  struct Seen {
    int visiblePage;
    console::Screen::Page visible;
  };

  const console::Screen* watched = nullptr;
  bool recording = false;
  std::vector<Seen> steps;
  std::vector<bool> cursorAtPresent;

  std::optional<console::KeyEvent> TypedAhead() override {
    if (recording && watched) steps.push_back({watched->visiblePage(), watched->page(watched->visiblePage())});
    return HeadlessHost::TypedAhead();
  }
  void Present(const console::Screen& screen) override {
    cursorAtPresent.push_back(screen.cursorShown());
    HeadlessHost::Present(screen);
  }
};

class UiTest : public testing_support::BasicConsoleFixture<SpyHost> {
 protected:
  UiTest() {
    host.watched = &con.display().screen();
    // A menu left polling with no key scripted gives up quickly.
    host.SetIdleLimitMs(2000);
  }

  using BasicConsoleFixture::Attr;
  // len characters of a page row from column col.
  std::string Text(int page, int row, int col, int len) const {
    return screen().RowText(page, row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
  }
  uint8_t Attr(int page, int row, int col) const { return screen().At(page, row, col).attr; }
  // Fills page 0 with a pattern so anything drawn outside its place shows.
  void FillPageZero(char ch = '.') {
    for (int r = 1; r <= console::kRows; ++r) {
      con.display().Locate(r, 1);
      con.display().Write(std::string(static_cast<size_t>(con.display().Width()), ch));
    }
    con.display().Locate(1, 1);
  }
};

}  // namespace ui_test
