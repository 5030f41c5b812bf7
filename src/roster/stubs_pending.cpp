// Placeholders until the entry, listing and file screens land; each is replaced by its own file.
#include "roster/entry.h"
#include "roster/listing.h"
#include "roster/screening.h"
#include "roster/screens.h"

namespace roster {

void EnterNewRecords(Context& ctx) { BackToRosterMenu(ctx); }
void RecentEntriesView(Context&) {}
void EntryCorrection(Context&, int) {}
void ListingLine(Context&, int, int) {}
void EntryHelpWindow(Context&) {}
void ComputeComposition(Context& ctx, int index) {
  ComputeComposition(ctx.con, ctx.sex, ctx.roster, index);
}
void RosterListing(Context&) {}
void SortQuestion(Context&) {}
void ReviewPrompt(Context&) {}
void RecordCorrection(Context&, int) {}
void DeleteStudent(Context& ctx) { BackToRosterMenu(ctx); }

}  // namespace roster
