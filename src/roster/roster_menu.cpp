/*
 * Shows the roster menu of one sex and runs the chosen item, or goes straight to saving or to
 * entry when the mode says so. RosterMenu builds the context and binds the keys first; ShowMenu
 * then draws the two windows, takes the selection and calls the action from the item table. An
 * action that returns leads back to the top of the menu, while the entry step leaves by itself.
 * Items that replace the roster ask about unsaved entries before they touch it.
 */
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

// What differs between the two menus.
struct MenuLook {
  ui::WindowSpec header;
  ui::WindowSpec menu;
  const char* switchLine;
  const char* fileLine;
  const char* title;
  const char* beginQuestion;  // item 1 with unsaved entries
  const char* loadQuestion;   // item 2 with unsaved entries
};

MenuLook LookOf(Sex sex) {
  const bool male = sex == Sex::male;
  const int16_t frame = male ? 1 : 4;
  return MenuLook{
      .header = {.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kDouble, .top = 16, .left = 13,
                 .borderFg = frame, .borderBg = 7, .textFg = 0, .textBg = 7, .highlightFg = 0, .highlightBg = 0,
                 .titleFg = 0, .titleBg = 0, .promptFg = 9, .promptBg = 0},
      .menu = {.action = ui::WindowAction::kMenu, .edgeType = ui::EdgeType::kDouble, .top = 5, .left = 13,
               .borderFg = frame, .borderBg = 7, .textFg = 0, .textBg = 7,
               .highlightFg = static_cast<int16_t>(male ? 9 : 12), .highlightBg = 0, .titleFg = frame, .titleBg = 7,
               .promptFg = frame, .promptBg = 7},
      .switchLine = male ? "        Press [ F5  ] to switch to Female" : "        Press [ F5  ] to switch to male.",
      .fileLine = male ? "        MALE   FILE ==> " : "        FEMALE   FILE ==> ",
      .title = male ? " M A L E   M E N U  " : " F E M A L E   M E N U  ",
      .beginQuestion = male ? "File has not been saved, saveit Y/N/" : "File has not been saved, SAVE it Y/N?",
      .loadQuestion = male ? "File has not been saved, save it Y/N?" : "File has not been saved, SAVE IT Y/N?",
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
  // Must come before the count is zeroed: with a count of 0 the question is skipped and unsaved
  // entries would go without a word.
  AskUnsavedQuestion(ctx, 1);
  ctx.roster.count = 0;
  // Without a name the next save asks for one, so the new class does not overwrite the old file.
  ctx.roster.fileName.clear();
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
  // A copy that can be changed, because the menu window leaves its selection in look.menu.
  MenuLook look = LookOf(ctx.sex);

  display.ClearScreen();
  const ui::TextLines header{"        Press [ Esc ] to return to the main menu...     ", look.switchLine,
                             FileLine(look.fileLine, r.fileName)};
  ui::Windows(display, keys, look.header, header, "", "");
  const std::string prompt = std::string("Select a <Number> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";
  ui::Windows(display, keys, look.menu, ui::LinesOf(kItems), look.title, prompt);
  r.publishedCount = r.count;

  // One pop for each Windows call above, done before the action draws its own screens.
  ui::PopWindowPage(display);
  ui::PopWindowPage(display);
  // A selection that matches no row gives null, and the menu starts again.
  if (const Item* item = ui::RowAt(kItems, look.menu.selection)) item->action(ctx);
  BackToRosterMenu(ctx);
}

}  // namespace

// Item 1 picks the wording for a new file and any other number the one for loading. Answering N
// changes nothing here; the caller then goes on to replace the entries.
void AskUnsavedQuestion(Context& ctx, int item) {
  if (ctx.roster.count < 1 || ctx.roster.saved) return;
  const MenuLook look = LookOf(ctx.sex);
  ctx.display.Print(item == 1 ? look.beginQuestion : look.loadQuestion);
  if (ui::PollYesNo(ctx.keys)) SaveRoster(ctx);
}

void RosterMenu(console::Console& con, flow::State& state, Sex sex, RosterMenuMode mode) {
  // Whatever pages the screens before left pushed, the two pops of the menu come back to the
  // screen it cleared.
  Context ctx(con, state, sex);
  ui::DropWindowPages(ctx.display);
  if (sex == Sex::female) ctx.display.ClearScreen();
  // Bound before the switch, so saving and resuming also run with this sex's keys.
  flow::BindRosterKeys(ctx.keys, state, sex);
  switch (mode) {
    case RosterMenuMode::kSave:
      SaveRoster(ctx);
      // Saving is the one mode that comes back to the caller.
      return;
    case RosterMenuMode::kResume:
      ctx.display.ClearScreen();
      RecentEntriesView(ctx);
      // Never returns, so control cannot fall through into the menu below.
      EnterNewRecords(ctx);
    default:
      ShowMenu(ctx);
  }
}

}  // namespace roster
