#pragma once
// The progress report as a page in the class report's style, and one page per student for the
// family: tables by date and a small line chart per student (inline SVG, no script).
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/rows.h"

namespace report {

// Per class and sex a table of students by date, then a chart per student under its name; each
// class's progress is "to" the latest date of its sessions. A `title` (school, teacher) heads the
// page.
std::string ProgressHtml(const model::ProgressRows& rows, const std::string& title = {});

struct StudentPage {
  // CLASS-SEX-NNNN-NAME.html, NNNN the student's number: one name always holds one student.
  std::string file;
  // CLASS-SEX-NAME: what older versions named the page, with ".html" or "-N.html" after it.
  std::string olderStem;
  std::string className;
  model::Sex sex = model::Sex::male;
  std::string name;     // code page 437
  bool chosen = false;  // one the query asks for: only these have a page made
  std::string html;     // about this student only
};

// Every student of `rows` (all the history holds, in the report's order, so that pages written by
// other calls can be told apart); the page itself only for the students `chosen` takes, asked of
// each student's first row.
// The page's "body composition to" is the student's latest session.
void ForEachStudentPage(const model::ProgressRows& rows, const std::function<bool(const model::ProgressRow&)>& chosen,
                        const std::function<void(const StudentPage&)>& page, const std::string& title = {});

// The teacher's list of the pages given.
std::string StudentIndexHtml(const std::vector<StudentPage>& pages, const std::string& today);

// The line chart of one student's sessions: in-range compositions as points joined in date
// order; a session out of range is marked at its date and breaks the line.
// The vertical scale of a chart: whole points from `low` to `high`, at least four apart, around
// the in-range compositions of the rows it is made for.
struct ChartScale {
  double low = 0;
  double high = 100;
};
ChartScale ScaleOf(std::span<const model::ProgressRow> rows);
std::string ProgressChart(const std::vector<model::ProgressRow>& sessions);  // on its own scale
std::string ProgressChart(const std::vector<model::ProgressRow>& sessions, const ChartScale& scale);

}  // namespace report
