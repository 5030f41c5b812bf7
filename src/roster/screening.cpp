#include "roster/screening.h"

#include <string>

#include "format/print.h"
#include "roster/entry.h"
#include "roster/popup.h"
#include "roster/screen_pieces.h"

namespace roster {

namespace {

void Lines(console::Display& display, const char* const (&lines)[3]) {
  for (const char* line : lines) {
    format::PrintItems(display, {format::Item(line)});
    display.LineEnd();
  }
}

}  // namespace

// True when the teacher goes to the correction screen. Only "N" keeps the value.
bool MaleOutOfRangeDialog(console::Display& display, console::KeyInput& keys, console::SoundOut& sound) {
  static constexpr const char* kLines[] = {
      "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.",
      "                                   OR",
      "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.",
  };
  sound.Beep();
  PopUp up(display, keys);
  display.Locate(10, 20);
  Lines(display, kLines);
  const std::string answer = keys.PromptedText("                                CORRECT IT Y/N");
  if (answer == "N" || answer == "n") {
    up.Close();
    return false;
  }
  display.ClearScreen();
  up.Close();
  return true;
}

// True when the teacher goes to the correction screen. Only "Y" leads there.
bool FemaleOutOfRangeDialog(console::Display& display, console::KeyInput& keys, console::SoundOut& sound) {
  static constexpr const char* kLines[] = {
      "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.",
      "                                OR",
      "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.",
  };
  display.Locate(10);
  sound.Beep();
  PopUp up(display, keys);
  display.Locate(10);
  Lines(display, kLines);
  const std::string answer = keys.PromptedText("                          CORRECT IT Y/N");
  up.Close();
  return answer == "Y" || answer == "y";
}

void ComputeComposition(Context& ctx, int index) {
  // Compute, dialog, correction, compute again: as a loop, so any number of rounds keeps the
  // stack where it was.
  while (!StoreComposition(ctx.keys, ctx.sex, ctx.roster, index)) {
    const bool correct = ctx.profile.outOfRangeDialog(ctx.display, ctx.keys, ctx.sound);
    if (!correct) return;
    // A correction made here (while loading too) is a change the file does not have yet.
    ctx.roster.saved = false;
    EntryCorrectionFields(ctx, index, true);
  }
}

}  // namespace roster
