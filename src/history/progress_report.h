#pragma once
// The progress report of `talvena history report`: as CSV, one row per student and date, or as
// text, a block per class and student.
#include <iosfwd>

#include "history/progress.h"

namespace history {

// Columns class,sex,student,date, the measurements of every sex present (empty where the row's
// sex has none), composition,change,change_since_first,in_range.
void WriteProgressCsv(Database& db, const ProgressQuery& query, std::ostream& out);

void WriteProgressText(Database& db, const ProgressQuery& query, std::ostream& out);

// A composition as the roster report prints it; empty when there is none.
std::string CompositionText(const ProgressRow& row);

}  // namespace history
