#pragma once
// The paged listing of a roster with its sort question, the review question with correction by
// record number, and deleting a student.
#include "roster/context.h"

namespace roster {

void RosterListing(Context& ctx);
void SortQuestion(Context& ctx);
void ReviewPrompt(Context& ctx);
void RecordCorrection(Context& ctx, int k);
// A record number that is not in the roster: the bell, the sex's notice for 2 seconds (the key
// that cuts it short is not taken).
void RefuseRecordNumber(Context& ctx);
// Ends at the top of the roster menu.
[[noreturn]] void DeleteStudent(Context& ctx);

}  // namespace roster
