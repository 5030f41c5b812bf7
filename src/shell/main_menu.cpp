#include "shell/main_menu.h"

#include <string>
#include <vector>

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
  std::string line = std::string(prefix) + fileName;
  if (line.size() > kStatusLineMax) line = line.substr(0, kStatusLineMax - 3) + "...";
  return line;
}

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
  const std::vector<std::string> items = {
      "                     Male                        ",
      "                    Female",
      "                  Directions",
      "                   Utilities",
      "               Set Default Drive",
      "                     Quit",
  };
  const std::string prompt = std::string("Select a <Character> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";
  ui::Windows(con, title_, title, "", "");
  ui::Windows(con, status_, status, "", "");
  ui::Windows(con, menu_, items, " M A I N   M E N U  ", prompt);

  switch (menu_.selection) {
    case 1:
    case 2: {
      PopMainMenu(con);
      const Sex sex = menu_.selection == 1 ? Sex::male : Sex::female;
      state.currentActivity = flow::RosterActivity(sex);
      return Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kShow};
    }
    case 3:
      PopMainMenu(con);
      con.ClearScreen();
      state.currentActivity = Activity::kDirectionsOrUtilities;
      return Jump{Target::kDirections};
    case 4:
      PopMainMenu(con);
      con.ClearScreen();
      return Jump{Target::kUtilityMenu};
    case 5:
      PopMainMenu(con);
      con.ClearScreen();
      return Jump{Target::kDataDrive};
    case 6:
      PopMainMenu(con);
      return Jump{Target::kQuit};
    default:
      return Jump{Target::kEnterMainMenu};
  }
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
