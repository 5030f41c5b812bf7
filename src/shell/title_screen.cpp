/*
 * Builds each row of a double-framed box as a full-width string, prints the rows in one run, waits
 * for a key and then discards what was typed. Because the discard comes last, neither the key that
 * ended the wait nor those typed before it can answer the next screen.
 */
#include "shell/title_screen.h"

#include "ui/text.h"

#ifndef TALVENA_VERSION
#define TALVENA_VERSION "0.1"
#endif

namespace shell {

using ui::Centred;
using ui::Pad;

std::string VersionLabel() { return std::string("Version ") + TALVENA_VERSION; }

namespace {

// Pad only lengthens, so the cut after it is what holds a long text to 75 columns. With the two
// bars a row is 77 characters, as wide as the corner rows.
std::string Framed(const std::string& inner) { return "\xBA" + Pad(inner, 75).substr(0, 75) + "\xBA"; }

}  // namespace

void TitleScreen(console::Display& display, console::KeyInput& keys, console::Clock& clock) {
  const std::string lines[] = {
      "\xC9" + std::string(75, '\xCD') + "\xBB",
      Framed(std::string(15, ' ') + "T A L V E N A" + std::string(5, ' ') + VersionLabel()),
      Framed(""),
      Framed(Centred("Written by the Talvena project, 2026", 75)),
      Framed(""),
      Framed(Centred("No telephone line: questions and fixes go to the project's issue list", 75)),
      Framed(""),
      Framed(" This program will calculate the body composition of both males and females"),
      Framed(" using the same proceedure (STANDARD METHODS FOR DETERMINING BODY FAT      "),
      Framed(" USING BODY CIRCUMFERENCES, HEIGHT AND WEIGHT) specified by the United     "),
      Framed(" States Military.                                                          "),
      Framed(""),
      Framed("                         Press any key to continue....                     "),
      "\xC8" + std::string(75, '\xCD') + "\xBC",
  };
  display.Locate(5, 1);
  // Only the first row is placed; the fourteen lines run on from there, rows 5 to 18.
  for (const auto& l : lines) display.Print(l);
  // The key that ends the wait stays in the buffer and goes with the keys typed ahead.
  clock.Pause(0);
  keys.DiscardKeys(15);
}

}  // namespace shell
