#pragma once
// Typing in new students, one after another, at the end of the roster.
#include "roster/context.h"

namespace roster {

// The help window, then the entry step until a name is left empty; every way out leads to the
// roster menu, the other roster (F5) or the main menu (Esc), by a Jump.
[[noreturn]] void EnterNewRecords(Context& ctx);
// The last 13 entries with the listing header, the banner and the help window.
void RecentEntriesView(Context& ctx);
// The correction screen of entry n, ending with the composition computed again.
void EntryCorrection(Context& ctx, int n);
// The same screen without the computation, for the out-of-range dialog, which computes again
// itself: the repetition stays a loop however often the teacher corrects. markTyped as for
// CorrectFields.
void EntryCorrectionFields(Context& ctx, int n, bool markTyped);
// One entry's line on a screen row.
void ListingLine(Context& ctx, int k, int row);
// The two-line help window at the bottom of the entry screens.
void EntryHelpWindow(Context& ctx);

}  // namespace roster
