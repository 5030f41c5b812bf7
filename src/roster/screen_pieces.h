#pragma once
// Screen pieces every roster screen shares, and the computation of one entry with the hot keys
// held off while it runs.
#include "console/display.h"
#include "console/key_input.h"
#include "model/roster.h"

namespace roster {

// The sex's word in bright white at row 21, column 70; the cursor then goes to row 1.
void SexBanner(console::Display& display, model::Sex sex);
// The listing header of the sex, black on white, at the cursor.
void ListingHeader(console::Display& display, model::Sex sex);
// "press ANYKEY to continue..." on row 23, black on white; does not wait.
void ShowAnyKeyLine(console::Display& display);
// The any-key line, then a wait for a key that is thrown away with anything typed before it,
// then a cleared screen.
void AnyKeyPause(console::Display& display, console::KeyInput& keys);
// Page 1 active and shown, so a notice leaves the screen on page 0 as it was; PopDownPage
// brings page 0 back.
void PopUpPage(console::Display& display);
void PopDownPage(console::Display& display);

// The computing half of ComputeComposition (screening.h), without its dialog: computes the
// composition of entry `index` with F5, F10 and Esc trapped off (so a press of one is an ordinary
// key meanwhile), stores it to the hundredth and switches them back on. Returns true when the
// entry is in range (bodyfat::EntryInRange: a measurement of 0 or a male height between the
// table's quarter inches is out of range whatever the percentage); false means the out-of-range
// dialog must follow. Error 6 (a value too large to round) leaves the keys off for the error trap
// to deal with.
bool StoreComposition(console::KeyInput& keys, model::Sex sex, model::Roster& roster, int index);

}  // namespace roster
