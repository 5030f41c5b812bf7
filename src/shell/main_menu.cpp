#include "shell/main_menu.h"

#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/text.h"

namespace shell {

using flow::Activity;
using flow::Jump;
using flow::Target;
using model::Sex;

namespace {

// The file-status window starts in column 15, so its lines may be 62 characters long at most; a
// longer file name is shown cut, with "..." for the rest (the name itself stays whole).
constexpr size_t kStatusLineMax = 62;

// Both prefixes are 21 characters long, so a file name of up to 41 characters appears whole.
std::string StatusLine(std::string_view prefix, const std::string& fileName) {
  return ui::Shortened(std::string(prefix) + fileName, kStatusLineMax);
}

// Each item's steps after the three windows are gone; they return where the choice leads.
using Item = ui::MenuRow<Jump (*)(console::Display&, flow::State&)>;

// A template gives each sex its own plain function, which the table can hold as a pointer. The
// activity is set before the jump so that a missing file, for example, leads back to this sex's
// menu.
template <Sex kSex>
Jump OpenRoster(console::Display&, flow::State& state) {
  state.currentActivity = flow::RosterActivity(kSex);
  return Jump{Target::kRosterMenu, kSex, flow::RosterMenuMode::kShow};
}

Jump OpenDirections(console::Display& display, flow::State& state) {
  display.ClearScreen();
  state.currentActivity = Activity::kDirectionsOrUtilities;
  return Jump{Target::kDirections};
}

Jump OpenUtilities(console::Display& display, flow::State&) {
  display.ClearScreen();
  return Jump{Target::kUtilityMenu};
}

Jump OpenDataDrive(console::Display& display, flow::State&) {
  display.ClearScreen();
  return Jump{Target::kDataDrive};
}

Jump Quit(console::Display&, flow::State&) { return Jump{Target::kQuit}; }

constexpr Item kItems[] = {
    {"                     Male                        ", OpenRoster<Sex::male>},
    {"                    Female", OpenRoster<Sex::female>},
    {"                  Directions", OpenDirections},
    {"                   Utilities", OpenUtilities},
    {"               Set Default Drive", OpenDataDrive},
    {"                     Quit", Quit},
};

}  // namespace

// One pop for each ui::Windows call in Show; the two counts must stay equal. The kEscape activity
// relies on this too.
void PopMainMenu(console::Display& display) {
  for (int i = 0; i < 3; ++i) ui::PopWindowPage(display);
}

Jump MainMenu::Show(console::Display& display, console::KeyInput& keys, flow::State& state) {
  display.ClearScreen();
  const std::vector<std::string> title = {
      ui::Pad("       T A L V E N A", 49),
      "                        by                       ",
      ui::Centred("the Talvena project", 49),
  };
  const std::vector<std::string> status = {
      "     Press [ Esc ] to return to this menu...     ",
      StatusLine("     MALE   FILE ==> ", state.male.fileName),
      StatusLine("     FEMALE FILE ==> ", state.female.fileName),
  };
  const std::string prompt = std::string("Select a <Character> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";
  ui::Windows(display, keys, title_, title, "", "");
  ui::Windows(display, keys, status_, status, "", "");
  // The menu comes last because it is the one window that waits for a choice; the other two are
  // draw-only.
  ui::Windows(display, keys, menu_, ui::LinesOf(kItems), " M A I N   M E N U  ", prompt);

  const Item* item = ui::RowAt(kItems, menu_.selection);
  if (item == nullptr) return Jump{Target::kEnterMainMenu};
  // The windows go first, so that a row function's ClearScreen works on page 0.
  PopMainMenu(display);
  return item->action(display, state);
}

void OfferSaveOnQuit(console::Display& display, console::KeyInput& keys, console::SoundOut& sound, flow::State& state,
                     const std::function<void(Sex)>& saveRoster) {
  if (state.male.publishedCount == 0 && state.female.publishedCount == 0) return;
  for (const Sex sex : model::kSexes) {
    if (state.rosterOf(sex).publishedCount == 0) continue;
    display.Locate(24);
    sound.Beep();
    const std::string prompt = "SAVE " + std::string(model::ConstantsFor(sex).bannerWord) + " FILE Y/N";
    const std::string answer = keys.PromptedText(prompt, console::PromptForm::Question);
    if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) saveRoster(sex);
  }
}

void EndScreen(console::Display& display, console::KeyInput& keys) {
  display.SetColor(7, 0, 0);
  display.ClearScreen();
  keys.SetKeyboardFlags(0x00);
  display.ClearScreen();
}

}  // namespace shell
