#pragma once
// Printed class reports: a page header, one line per student, a new page after the 55th student
// and a form feed at the end. The printout is written to any Output, so the same bytes go to the
// printer through the console and to standard output from the batch report.
#include <functional>
#include <string>
#include <string_view>

#include "format/output.h"
#include "model/roster.h"

namespace report {

inline constexpr int kLinesPerPage = 55;

// Where a male page header takes its date and time from, asked at each header.
struct PrintClock {
  std::function<std::string()> date;  // MM-DD-YYYY
  std::function<std::string()> time;  // HH:MM:SS
};

// The name a printout of the roster goes by: its file name with the sex's extension, or for a
// class without a file "unsaved male class" / "unsaved female class".
std::string PrintoutTitle(model::Sex sex, const model::Roster& roster);

// Male: the file name, date and time by print zones, an empty line and the column header (without
// a file name its zone stays blank, so the date and time keep their columns). Female: the column
// header alone.
void PageHeader(format::Output& out, model::Sex sex, const model::Roster& roster,
                std::string_view date, std::string_view time);
// The printed line of slot k (male number 100 spills onto a second line). Reads slot k only.
void ReportLine(format::Output& out, model::Sex sex, const model::Roster& roster, int k);

// The whole roster: header, an empty line, every student with a page break after the 55th when
// another follows, and a form feed. Drops a trailing blank entry and cuts female names longer
// than 15 characters in the roster itself, as the printout shows them.
void WritePrintAll(format::Output& out, model::Sex sex, model::Roster& roster, const PrintClock& clock);
// One student, slot k, which must be 1 to count (std::out_of_range otherwise, before anything is
// written or changed): header, an empty line, the line, a form feed.
void WritePrintOne(format::Output& out, model::Sex sex, model::Roster& roster, int k,
                   const PrintClock& clock);

// Throws std::out_of_range unless slot k holds a student of the roster (1 to count).
void RequireStudent(const model::Roster& roster, int k);

// The printer's bytes (code page 437, lines ending CR LF, 80 columns) of WritePrintAll.
std::string PrintAllBytes(model::Sex sex, model::Roster& roster, const PrintClock& clock);

}  // namespace report
