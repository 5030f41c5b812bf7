#pragma once
// The progress report of `talvena history report`: as CSV, one row per student and date, or as
// text, a block per class and student; and the long export's CSV. Rows in, text out.
#include <iosfwd>
#include <span>
#include <string>

#include "model/rows.h"

namespace report {

// Columns class,sex,student,date, the measurements of every sex in `sexes` (empty where the
// row's sex has none), composition,change,change_since_first,in_range.
void WriteProgressCsv(std::span<const model::Sex> sexes, const model::ProgressRows& rows, std::ostream& out);

void WriteProgressText(const model::ProgressRows& rows, std::ostream& out);

// A composition as the roster report prints it; empty when there is none.
std::string CompositionText(const model::ProgressRow& row);

// Columns school,student,class,sex,date,site,value,unit,composition,method,in_range: one row per
// measurement of each row given. `school` is empty when not given.
void WriteExportCsv(const std::string& school, const model::ExportRows& rows, std::ostream& out);

}  // namespace report
