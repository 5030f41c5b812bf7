/*
 * Puts up the shared parts of a roster screen and computes an entry's composition, with screen and
 * keyboard both reached through one Console. Text and header come from ConstantsFor, so the
 * drawing code has no branch on the sex.
 */
#include "roster/screens.h"

#include "bodyfat/composition.h"
#include "flow/hotkeys.h"

namespace roster {

using model::ConstantsFor;
using model::Roster;
using model::Sex;
using model::StudentEntry;

void SexBanner(console::Console& con, Sex sex) {
  con.Locate(21, 70);
  con.SetColor(15);
  con.Print(ConstantsFor(sex).bannerWord);
  con.SetColor(7, 0);
  con.Locate(1);
}

void ListingHeader(console::Console& con, Sex sex) {
  con.SetColor(0, 7);
  con.Print(ConstantsFor(sex).listingHeader);
  con.SetColor(7, 0);
}

void ShowAnyKeyLine(console::Console& con) {
  con.Locate(23);
  con.SetColor(0, 7);
  con.Print("                           press ANYKEY to continue...                       ");
  con.SetColor(7, 0);
}

void AnyKeyPause(console::Console& con) {
  ShowAnyKeyLine(con);
  con.DiscardKeys(15);
  con.WaitForKeyPress();
  // Drops the key that ended the wait, so the next screen does not take it as an answer.
  con.DiscardKeys(15);
  con.ClearScreen();
}

void PopUpPage(console::Console& con) { con.SetPages(1, 1); }
void PopDownPage(console::Console& con) { con.SetPages(0, 0); }

bool StoreComposition(console::Console& con, Sex sex, Roster& roster, int index) {
  flow::SwitchComputationKeys(con, false);
  // A negative index turns into a huge size_t, so at() throws instead of reading outside the
  // entries.
  StudentEntry& entry = roster.entries.at(static_cast<size_t>(index));
  const float stored = bodyfat::ComputeStoredComposition(sex, entry);
  flow::SwitchComputationKeys(con, true);
  return bodyfat::CompositionInRange(stored);
}

}  // namespace roster
