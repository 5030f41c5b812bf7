#include "roster/screening.h"

#include <string>

#include "console/format/print.h"
#include "roster/entry.h"
#include "roster/popup.h"
#include "roster/screens.h"

namespace roster {

namespace {

void Lines(console::Console& con, const char* const (&lines)[3]) {
  for (const char* line : lines) {
    console::PrintItems(con, {console::Item(line)});
    con.LineEnd();
  }
}

// True when the teacher goes to the correction screen. Only "N" keeps the value.
bool MaleDialog(console::Console& con) {
  static constexpr const char* kLines[] = {
      "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.",
      "                                   OR",
      "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.",
  };
  con.Beep();
  PopUp up(con);
  con.Locate(10, 20);
  Lines(con, kLines);
  const std::string answer = con.PromptedText("                                CORRECT IT Y/N");
  if (answer == "N" || answer == "n") {
    up.Close();
    return false;
  }
  con.ClearScreen();
  up.Close();
  return true;
}

// True when the teacher goes to the correction screen. Only "Y" leads there.
bool FemaleDialog(console::Console& con) {
  static constexpr const char* kLines[] = {
      "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.",
      "                                OR",
      "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.",
  };
  con.Locate(10);
  con.Beep();
  PopUp up(con);
  con.Locate(10);
  Lines(con, kLines);
  const std::string answer = con.PromptedText("                          CORRECT IT Y/N");
  up.Close();
  return answer == "Y" || answer == "y";
}

}  // namespace

void ComputeComposition(Context& ctx, int index) {
  // Compute, dialog, correction, compute again: as a loop, so any number of rounds keeps the
  // stack where it was.
  while (!StoreComposition(ctx.con, ctx.sex, ctx.roster, index)) {
    if (!(ctx.male() ? MaleDialog(ctx.con) : FemaleDialog(ctx.con))) return;
    // A correction made here (while loading too) is a change the file does not have yet.
    ctx.roster.saved = false;
    EntryCorrectionFields(ctx, index);
  }
}

}  // namespace roster
