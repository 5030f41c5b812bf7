#include "roster/printer_menu.h"

#include <string>
#include <string_view>

#include "model/roster.h"
#include "roster/files.h"
#include "roster/listing.h"
#include "roster/printing.h"
#include "roster/roster_menu.h"
#include "ui/answers.h"
#include "ui/menu.h"
#include "ui/windows.h"

namespace roster {

namespace {

const ui::WindowSpec kPrinterWindow{.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kDouble,
                                    .top = 7, .left = 20, .borderFg = 2, .borderBg = 0, .textFg = 0, .textBg = 7,
                                    .highlightFg = 0, .highlightBg = 0, .titleFg = 2, .titleBg = 0, .promptFg = 2,
                                    .promptBg = 0};

// Some student other than the blank entry that ends typing.
bool HoldsStudents(const model::Roster& r) {
  return r.count > 1 || (r.count == 1 && !model::IsBlankName(r.entries[1].name));
}

// A class without a file name is offered for saving and then printed as it is in memory: a print
// never replaces what was typed. Only a roster with nobody in it is loaded from a file first.
void ReadyToPrint(Context& ctx) {
  if (!ctx.roster.fileName.empty()) return;
  AskUnsavedQuestion(ctx, 2);
  if (!HoldsStudents(ctx.roster)) LoadRoster(ctx);
}

void PrintWhole(Context& ctx) {
  ReadyToPrint(ctx);
  PrintAll(ctx.printer, ctx.clock, ctx.sex, ctx.roster);
}

void PrintChosen(Context& ctx) {
  console::KeyInput& keys = ctx.keys;
  console::PrinterOut& printer = ctx.printer;
  console::Clock& clock = ctx.clock;
  ReadyToPrint(ctx);
  RosterListing(ctx);
  const int k =
      keys.PromptedInteger("Which one to print?  (type in the number and press ENTER)", console::PromptForm::Plain);
  // Only a student of the roster is printed; slot numbers past it hold leftovers or nothing.
  if (k < 1 || k > ctx.roster.count) return RefuseRecordNumber(ctx);
  PrintOne(printer, clock, ctx.sex, ctx.roster, k);
}

using Item = ui::MenuRow<void (*)(Context&)>;

constexpr Item kItems[] = {
    {"1.  Print all of the file", PrintWhole, "1"},
    {"2.  Print 1 record from the file.     ", PrintChosen, "2"},
    {"3.  Return to the last menu.", nullptr, "3"},
};

}  // namespace

void PrinterMenu(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  display.ClearScreen();
  ui::WindowSpec window = kPrinterWindow;
  ui::Windows(display, keys, window, ui::LinesOf(kItems), "Printer Menu", "[ESC] to Return to the Main Menu..");
  const char choice = ui::PollAnswer(keys, ui::KeysOf(kItems));
  ui::PopWindowPage(display);
  const Item* item = ui::RowFor(kItems, std::string_view(&choice, 1));
  if (item != nullptr && item->action != nullptr) item->action(ctx);
}

}  // namespace roster
