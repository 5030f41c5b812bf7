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

std::string StatusLine(std::string_view prefix, const std::string& fileName) {
  return ui::Shortened(std::string(prefix) + fileName, kStatusLineMax);
}

// Each item's steps after the three windows are gone; they return where the choice leads.
using Item = ui::MenuRow<Jump (*)(console::Console&, flow::State&)>;

template <Sex kSex>
Jump OpenRoster(console::Console&, flow::State& state) {
  state.currentActivity = flow::RosterActivity(kSex);
  return Jump{Target::kRosterMenu, kSex, flow::RosterMenuMode::kShow};
}

Jump OpenDirections(console::Console& con, flow::State& state) {
  con.ClearScreen();
  state.currentActivity = Activity::kDirectionsOrUtilities;
  return Jump{Target::kDirections};
}

Jump OpenUtilities(console::Console& con, flow::State&) {
  con.ClearScreen();
  return Jump{Target::kUtilityMenu};
}

Jump OpenDataDrive(console::Console& con, flow::State&) {
  con.ClearScreen();
  return Jump{Target::kDataDrive};
}

Jump Quit(console::Console&, flow::State&) { return Jump{Target::kQuit}; }

constexpr Item kItems[] = {
    {"                     Male                        ", OpenRoster<Sex::male>},
    {"                    Female", OpenRoster<Sex::female>},
    {"                  Directions", OpenDirections},
    {"                   Utilities", OpenUtilities},
    {"               Set Default Drive", OpenDataDrive},
    {"                     Quit", Quit},
};

}  // namespace

void PopMainMenu(console::Console& con) {
  for (int i = 0; i < 3; ++i) ui::PopWindowPage(con);
}

Jump MainMenu::Show(console::Console& con, flow::State& state) {
  con.ClearScreen();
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
  ui::Windows(con, title_, title, "", "");
  ui::Windows(con, status_, status, "", "");
  ui::Windows(con, menu_, ui::LinesOf(kItems), " M A I N   M E N U  ", prompt);

  const Item* item = ui::RowAt(kItems, menu_.selection);
  if (item == nullptr) return Jump{Target::kEnterMainMenu};
  PopMainMenu(con);
  return item->action(con, state);
}

void OfferSaveOnQuit(console::Console& con, flow::State& state, const std::function<void(Sex)>& saveRoster) {
  if (state.male.publishedCount == 0 && state.female.publishedCount == 0) return;
  const struct {
    Sex sex;
    const char* prompt;
  } questions[] = {{Sex::male, "SAVE MALE FILE Y/N"}, {Sex::female, "SAVE FEMALE FILE Y/N"}};
  for (const auto& q : questions) {
    if (state.rosterOf(q.sex).publishedCount == 0) continue;
    con.Locate(24);
    con.Beep();
    const std::string answer = con.PromptedText(q.prompt, console::PromptForm::Question);
    if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) saveRoster(q.sex);
  }
}

void EndScreen(console::Console& con) {
  con.SetColor(7, 0, 0);
  con.ClearScreen();
  con.SetKeyboardFlags(0x00);
  con.ClearScreen();
}

}  // namespace shell
