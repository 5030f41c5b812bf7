#pragma once
// The main menu: title, file-status and menu windows, and the dispatch of its six items.
#include <functional>

#include "console/display.h"
#include "console/key_input.h"
#include "console/sound_out.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "ui/windows.h"

namespace shell {

class MainMenu {
 public:
  // Draws the three windows, waits for a choice and does the dispatch's first steps; returns the
  // activity the choice leads to.
  flow::Jump Show(console::Display& display, console::KeyInput& keys, flow::State& state);

  // The menu window; its selection is kept between displays.
  ui::WindowSpec& menuSpec() { return menu_; }

 private:
  ui::WindowSpec title_{.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kDouble, .top = 3,
                        .left = 15, .borderFg = 2, .borderBg = 0, .textFg = 0, .textBg = 7, .highlightFg = 0,
                        .highlightBg = 0, .titleFg = 2, .titleBg = 7, .promptFg = 3, .promptBg = 3};
  ui::WindowSpec status_{.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kDouble, .top = 18,
                         .left = 15, .borderFg = 2, .borderBg = 0, .textFg = 0, .textBg = 7, .highlightFg = 0,
                         .highlightBg = 0, .titleFg = 0, .titleBg = 2, .promptFg = 0, .promptBg = 2};
  ui::WindowSpec menu_{.action = ui::WindowAction::kMenu, .edgeType = ui::EdgeType::kDouble, .top = 9,
                       .left = 15, .borderFg = 2, .borderBg = 0, .textFg = 0, .textBg = 7, .highlightFg = 10,
                       .highlightBg = 0, .titleFg = 2, .titleBg = 0, .promptFg = 2, .promptBg = 0};
};

// Removes the three main-menu windows (the display comes back to page 0).
void PopMainMenu(console::Display& display);

// Quit's questions: each roster with entries may be saved, through `saveRoster` (a roster menu in
// save mode).
void OfferSaveOnQuit(console::Display& display, console::KeyInput& keys, console::SoundOut& sound, flow::State& state,
                     const std::function<void(model::Sex)>& saveRoster);

// Quit's last steps: colours and border back to 0, the screen cleared, every lock flag off.
void EndScreen(console::Display& display, console::KeyInput& keys);

}  // namespace shell
