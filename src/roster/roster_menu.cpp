#include "roster/roster_menu.h"

#include <string>
#include <vector>

#include "diskutil/data_drive.h"
#include "flow/hotkeys.h"
#include "roster/context.h"
#include "roster/entry.h"
#include "roster/files.h"
#include "roster/listing.h"
#include "roster/printer_menu.h"
#include "ui/answers.h"
#include "ui/menu.h"
#include "ui/text.h"
#include "ui/viewer.h"
#include "ui/windows.h"

namespace roster {

using flow::RosterMenuMode;
using model::Sex;

namespace {

struct MenuLook {
  ui::WindowSpec header;
  ui::WindowSpec menu;
};

MenuLook LookOf(const Profile& p) {
  const RosterMenuLook& m = p.menu;
  return MenuLook{
      .header = {.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kDouble, .top = 16, .left = 13,
                 .borderFg = m.frame, .borderBg = 7, .textFg = 0, .textBg = 7, .highlightFg = 0, .highlightBg = 0,
                 .titleFg = 0, .titleBg = 0, .promptFg = 9, .promptBg = 0},
      .menu = {.action = ui::WindowAction::kMenu, .edgeType = ui::EdgeType::kDouble, .top = 5, .left = 13,
               .borderFg = m.frame, .borderBg = 7, .textFg = 0, .textBg = 7, .highlightFg = m.highlight,
               .highlightBg = 0, .titleFg = m.frame, .titleBg = 7, .promptFg = m.frame, .promptBg = 7},
  };
}

// The header window starts in column 13, so its lines may be 64 characters long at most; a
// longer file name is shown cut, with "..." for the rest (the name itself stays whole).
constexpr size_t kHeaderLineMax = 64;

std::string FileLine(std::string_view prefix, const std::string& fileName) {
  // The male prefix takes 24 characters, so a name of up to 40 fits whole; the female one takes 26
  // and leaves 38.
  return ui::Shortened(std::string(prefix) + fileName, kHeaderLineMax);
}

// The items' actions. One that returns goes back to the top of the menu.
void BeginNewFile(Context& ctx) {
  AskUnsavedQuestion(ctx, 1);
  ctx.roster.count = 0;
  ctx.roster.fileName.clear();
  // A new class: nothing of the old one is left for the history.
  ctx.roster.marks.fill({});
  ctx.roster.loaded.clear();
  ctx.roster.loadedOn.reset();
  ctx.display.ClearScreen();
  EnterNewRecords(ctx);
}

void LoadAndEdit(Context& ctx) {
  AskUnsavedQuestion(ctx, 2);
  LoadRoster(ctx);
  // The listing sets listingRow, and ReviewPrompt places its question just below it.
  RosterListing(ctx);
  ReviewPrompt(ctx);
  EnterNewRecords(ctx);
}

void ContinueInMemory(Context& ctx) {
  // An empty roster has nothing to continue, so the menu simply starts again.
  if (ctx.roster.count <= 0) return;
  ctx.display.ClearScreen();
  RecentEntriesView(ctx);
  EnterNewRecords(ctx);
}

using Item = ui::MenuRow<void (*)(Context&)>;

// The selection picks a row by its place, so the order must follow the printed numbers.
constexpr Item kItems[] = {
    {"1.  Begin a new File                             ", BeginNewFile},
    {"2.  Load an Already existing file and Add to or Edit it.", LoadAndEdit},
    {"3.  Continue adding to the file in MEMORY", ContinueInMemory},
    {"4.  PRINT", PrinterMenu},
    {"5.  * HELP *", [](Context& ctx) { ui::ViewRosterHelp(ctx.display, ctx.keys, ctx.files); }},
    {"6.  Delete a Student", DeleteStudent},
    {"7.  Change Default Drive",
     [](Context& ctx) { diskutil::ChooseDataDrive(ctx.display, ctx.keys, ctx.files, ctx.sound, ctx.state); }},
};

[[noreturn]] void ShowMenu(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  MenuLook look = LookOf(ctx.profile);
  const RosterMenuLook& m = ctx.profile.menu;

  display.ClearScreen();
  const ui::TextLines header{"        Press [ Esc ] to return to the main menu...     ", std::string(m.switchLine),
                             FileLine(m.fileLine, r.fileName)};
  ui::Windows(display, keys, look.header, header, "", "");
  const std::string prompt = std::string("Select a <Number> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";
  ui::Windows(display, keys, look.menu, ui::LinesOf(kItems), m.title, prompt);
  r.publishedCount = r.count;

  // One pop for each Windows call above, done before the action draws its own screens.
  ui::PopWindowPage(display);
  ui::PopWindowPage(display);
  // A selection that matches no row gives null, and the menu starts again.
  if (const Item* item = ui::RowAt(kItems, look.menu.selection)) item->action(ctx);
  BackToRosterMenu(ctx);
}

}  // namespace

void AskUnsavedQuestion(Context& ctx, int item) {
  if (ctx.roster.count < 1 || ctx.roster.saved) return;
  const RosterMenuLook& m = ctx.profile.menu;
  ctx.display.Print(item == 1 ? m.beginQuestion : m.loadQuestion);
  if (ui::PollYesNo(ctx.keys)) SaveRoster(ctx);
}

void RosterMenu(console::Console& con, flow::State& state, Sex sex, RosterMenuMode mode) {
  // Whatever pages the screens before left pushed, the two pops of the menu come back to the
  // screen it cleared.
  Context ctx(con, state, sex);
  ui::DropWindowPages(ctx.display);
  if (ctx.profile.menu.clearFirst) ctx.display.ClearScreen();
  flow::BindRosterKeys(ctx.keys, state, sex);
  switch (mode) {
    case RosterMenuMode::kSave:
      SaveRoster(ctx);
      return;
    case RosterMenuMode::kResume:
      ctx.display.ClearScreen();
      RecentEntriesView(ctx);
      EnterNewRecords(ctx);
    default:
      ShowMenu(ctx);
  }
}

}  // namespace roster
