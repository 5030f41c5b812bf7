#include "roster/screen_pieces.h"

#include "bodyfat/composition.h"
#include "flow/hotkeys.h"

namespace roster {

using model::ConstantsFor;
using model::Roster;
using model::Sex;
using model::StudentEntry;

void SexBanner(console::Display& display, Sex sex) {
  display.Locate(21, 70);
  display.SetColor(15);
  display.Print(ConstantsFor(sex).bannerWord);
  display.SetColor(7, 0);
  display.Locate(1);
}

void ListingHeader(console::Display& display, Sex sex) {
  display.SetColor(0, 7);
  display.Print(ConstantsFor(sex).listingHeader);
  display.SetColor(7, 0);
}

void ShowAnyKeyLine(console::Display& display) {
  display.Locate(23);
  display.SetColor(0, 7);
  display.Print("                           press ANYKEY to continue...                       ");
  display.SetColor(7, 0);
}

void AnyKeyPause(console::Display& display, console::KeyInput& keys) {
  ShowAnyKeyLine(display);
  // Without this, a key typed before the line appeared could end the wait at once.
  keys.DiscardKeys(15);
  keys.WaitForKeyPress();
  keys.DiscardKeys(15);
  display.ClearScreen();
}

void PopUpPage(console::Display& display) { display.SetPages(1, 1); }
void PopDownPage(console::Display& display) { display.SetPages(0, 0); }

bool StoreComposition(console::KeyInput& keys, Sex sex, Roster& roster, int index) {
  flow::SwitchComputationKeys(keys, false);
  StudentEntry& entry = roster.entries.at(static_cast<size_t>(index));
  bodyfat::ComputeStoredComposition(sex, entry);
  flow::SwitchComputationKeys(keys, true);
  return bodyfat::EntryInRange(sex, entry);
}

}  // namespace roster
