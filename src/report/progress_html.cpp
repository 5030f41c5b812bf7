#include "report/progress_html.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>

#include "format/number_text.h"
#include "model/calendar_date.h"
#include "report/html_markup.h"
#include "report/html_report.h"
#include "report/html_style.h"
#include "report/listing_text.h"
#include "report/page_writer.h"
#include "report/shown_text.h"
#include "report/svg_markup.h"

namespace report {

using model::Field;
using model::ProgressRow;
using model::SexWord;

namespace {


std::string N(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Days since 1970-01-01 of a YYYY-MM-DD date, for spacing the chart by time; 0 for a text that
// is no day (the sessions read are checked, so only a caller's own rows can be one).
long DayNumber(const std::string& date) {
  const std::optional<std::chrono::year_month_day> day = model::CalendarDate(date);
  return day ? std::chrono::sys_days(*day).time_since_epoch().count() : 0;
}

std::string SexTitle(model::Sex sex) { return std::string(model::ConstantsFor(sex).title); }

// One row of a table: the date, the measurements, the composition, the changes and a note.
void AppendRow(std::string& html, const ProgressRow& row, bool withName) {
  PageWriter out(html);
  Markup m(out);
  m.Raw(row.inRange ? "<tr>" : "<tr class=\"out\">");
  if (withName) m.Raw("<td class=\"name\">").Name(row.name).Raw("</td>");
  m.Raw("<td class=\"date\">").Text(row.date).Raw("</td>");
  for (const Field& f : model::ConstantsFor(row.sex).fields) m.Raw("<td class=\"num\">").Raw(HtmlMeasurement(f, row.entry.*f.member)).Raw("</td>");
  m.Raw("<td class=\"num\">").Raw(row.composition ? HtmlNumber(*row.composition) : std::string("&#8212;")).Raw("</td>");
  m.Raw("<td class=\"num\">").Text(row.change ? format::ChangeText(*row.change) : std::string()).Raw("</td>");
  m.Raw("<td class=\"num\">").Text(row.sinceFirst ? format::ChangeText(*row.sinceFirst) : std::string()).Raw("</td>");
  m.Raw("<td class=\"note\">").Text(row.inRange ? "" : row.composition ? "OUT OF RANGE" : "cannot be computed");
  m.Raw("</td></tr>\n");
}

void AppendTableHead(std::string& html, model::Sex sex, bool withName) {
  html += "<table class=\"students\">\n<thead><tr>";
  if (withName) html += "<th>Name</th>";
  html += "<th>Date</th>";
  for (const Field& f : model::ConstantsFor(sex).fields) html += "<th>" + Escaped(f.label) + "</th>";
  html += "<th>Composition</th><th>Change</th><th>Since first</th><th>Note</th></tr></thead>\n<tbody>\n";
}

constexpr std::string_view kUnits =
    "<p class=\"units\">Circumferences and heights in inches, weight in pounds, composition in per cent body fat; "
    "a change is in points since the session before and since the first.</p>\n";

// For a family: what the two numbers are, said plainly and with no word on whether they are good;
// what was measured is the sex's own (a boy is never weighed).
std::string WhatTheyAre(model::Sex sex) {
  return "<p class=\"about\">The body composition is an estimate of the share of the body's weight that is fat, in "
         "per cent, worked out from " +
         std::string(model::ConstantsFor(sex).measuredWith) +
         " at each session.</p>\n"
         "<p class=\"about\">A change is the difference from the student's previous session, in percentage points; "
         "since first is the difference from the student's first session.</p>\n";
}

// The rows of one student at a time, in the report's order.
void ForEachStudent(const model::ProgressRows& walk, const std::function<void(const std::vector<ProgressRow>&)>& student) {
  std::vector<ProgressRow> rows;
  walk([&](const ProgressRow& row) {
    if (!rows.empty() && row.first) {
      student(rows);
      rows.clear();
    }
    rows.push_back(row);
  });
  if (!rows.empty()) student(rows);
}

// A file name from text: letters and digits of any script, blanks and anything else as "_".
std::string FilePart(std::string_view utf8) {
  std::string part;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    part += (b >= 0x80 || std::isalnum(b) || c == '-') ? c : '_';
  }
  return part;
}

}  // namespace

ChartScale ScaleOf(std::span<const ProgressRow> rows) {
  float low = 100, high = 0;
  for (const ProgressRow& r : rows) {
    if (r.inRange) low = std::min(low, *r.composition), high = std::max(high, *r.composition);
  }
  if (low > high) low = 0, high = 100;
  // At least four points of height, on whole points.
  double lo = std::floor(low) - 1, hi = std::ceil(high) + 1;
  if (hi - lo < 4) lo -= (4 - (hi - lo)) / 2, hi = lo + 4;
  return {lo, hi};
}

std::string ProgressChart(const std::vector<ProgressRow>& sessions) { return ProgressChart(sessions, ScaleOf(sessions)); }

std::string ProgressChart(const std::vector<ProgressRow>& sessions, const ChartScale& scale) {
  constexpr double kW = 320, kH = 150, kLeft = 40, kRight = 28, kTop = 14, kBottom = 30;
  const double plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
  const double lo = scale.low, hi = scale.high;
  const long first = DayNumber(sessions.front().date), last = DayNumber(sessions.back().date);
  const auto x = [&](const ProgressRow& r) {
    return last == first ? kLeft + plotW / 2 : kLeft + plotW * static_cast<double>(DayNumber(r.date) - first) / static_cast<double>(last - first);
  };
  const auto y = [&](double v) { return kTop + plotH * (hi - v) / (hi - lo); };
  std::string page;
  {
    PageWriter out(page);
    Svg svg(out);
    svg.Open("progress", N(kW), N(kH), "Composition by date");
    svg.Start("rect").Number("x", 0).Number("y", 0).Attribute("width", N(kW)).Attribute("height", N(kH));
    svg.Attribute("fill", "#fff").End();
    for (const double v : {lo, (lo + hi) / 2, hi}) {
      svg.Start("line").Attribute("x1", N(kLeft)).Attribute("y1", N(y(v))).Attribute("x2", N(kLeft + plotW));
      svg.Attribute("y2", N(y(v))).Attribute("stroke", "#bbb").Attribute("stroke-width", "0.5").End();
      svg.Start("text").Attribute("x", N(kLeft - 4)).Attribute("y", N(y(v) + 3)).Attribute("font-size", "9");
      svg.Attribute("text-anchor", "end").Content(HtmlNumber(v));
    }
    std::string line;
    const auto endLine = [&] {
      if (line.find(' ') != std::string::npos) {
        svg.Start("polyline").Attribute("class", "trend").Attribute("points", line).Attribute("fill", "none");
        svg.Attribute("stroke", "#000").Attribute("stroke-width", "1.5").End();
      }
      line.clear();
    };
    for (const ProgressRow& r : sessions) {
      const std::string at = N(x(r));
      if (!r.inRange) {
        endLine();
        svg.Start("line").Attribute("class", "out").Attribute("x1", at).Attribute("y1", N(kTop)).Attribute("x2", at);
        svg.Attribute("y2", N(kTop + plotH)).Attribute("stroke", "#000").Attribute("stroke-width", "1");
        svg.Attribute("stroke-dasharray", "3 3").End();
        svg.Start("text").Attribute("x", N(x(r) + 3)).Attribute("y", N(kTop + plotH / 2)).Attribute("font-size", "8");
        svg.Content("out of range");
        continue;
      }
      const std::string point = at + "," + N(y(*r.composition));
      line += (line.empty() ? "" : " ") + point;
      svg.Start("circle").Attribute("class", "point").Attribute("data-date", r.date);
      svg.Attribute("data-value", HtmlNumber(*r.composition)).Attribute("cx", at).Attribute("cy", N(y(*r.composition)));
      svg.Attribute("r", "2.5").Attribute("fill", "#000").End();
    }
    endLine();
    // Dates left to right, each clear of the one before (a label is about 45 units wide).
    double lastLabel = -1e9;
    for (const ProgressRow& r : sessions) {
      if (x(r) - lastLabel < 48) continue;
      lastLabel = x(r);
      svg.Start("text").Attribute("x", N(x(r))).Attribute("y", N(kH - 16)).Attribute("font-size", "8");
      svg.Attribute("text-anchor", "middle").Content(r.date);
    }
    svg.Start("line").Attribute("x1", N(kLeft)).Attribute("y1", N(kTop + plotH)).Attribute("x2", N(kLeft + plotW));
    svg.Attribute("y2", N(kTop + plotH)).Attribute("stroke", "#000").End();
    svg.Start("text").Attribute("x", N(kLeft + plotW / 2)).Attribute("y", N(kH - 3)).Attribute("font-size", "9");
    svg.Attribute("text-anchor", "middle").Content("Composition (per cent body fat) by date").Close();
  }
  return page;
}

std::string ProgressHtml(const model::ProgressRows& walk, const std::string& title) {
  std::string html = HtmlPageStart(title.empty() ? "Progress report" : title + " \xC2\xB7 Progress report", kProgressStyle);
  if (!title.empty()) {
    PageWriter out(html);
    Markup(out).Raw("<p class=\"title\">").Text(title).Raw("</p>\n");
  }
  std::string group, tables, charts;
  std::string className, latest;  // the class and sex's class, and the latest date of its sessions
  std::vector<std::vector<ProgressRow>> students;  // its students' rows, charted when it is complete
  std::vector<ProgressRow> classRows;              // all of them, for its scale
  model::Sex sex = model::Sex::male;
  const auto close = [&] {
    if (group.empty()) return;
    {
      PageWriter out(html);
      Markup(out).Raw("<section class=\"class\">\n<h1>").Text(className).Raw("</h1>\n<p class=\"meta\">")
          .Raw(SexTitle(sex)).Raw(" students &#183; progress to ").Text(latest).Raw("</p>\n");
    }
    // Every chart of the class on the class's own scale, so that one student's can be read
    // against another's; each under its name, so that the name heads its own chart rather than
    // seem to head the next.
    const ChartScale scale = ScaleOf(classRows);
    for (const std::vector<ProgressRow>& student : students) {
      PageWriter out(charts);
      Markup(out).Raw("<figure class=\"progress\">\n<figcaption>").Name(student.front().name).Raw("</figcaption>\n")
          .Raw(ProgressChart(student, scale)).Raw("</figure>\n");
    }
    html += tables + "</tbody>\n</table>\n" + std::string(kUnits) + charts + "</section>\n";
    tables.clear();
    charts.clear();
    students.clear();
    classRows.clear();
  };
  ForEachStudent(walk, [&](const std::vector<ProgressRow>& rows) {
    const ProgressRow& r = rows.front();
    const std::string now = r.className + '\n' + SexWord(r.sex);
    if (now != group) {
      close();
      group = now;
      className = r.className;
      sex = r.sex;
      latest.clear();
      AppendTableHead(tables, r.sex, true);
    }
    // Dates are YYYY-MM-DD: the latest is the greatest text.
    if (rows.back().date > latest) latest = rows.back().date;
    for (const ProgressRow& row : rows) AppendRow(tables, row, true);
    students.push_back(rows);
    classRows.insert(classRows.end(), rows.begin(), rows.end());
  });
  close();
  if (group.empty()) html += "<p>No sessions held.</p>\n";
  return html + HtmlPageEnd();
}

void ForEachStudentPage(const model::ProgressRows& walk, const std::function<bool(const ProgressRow&)>& chosen,
                        const std::function<void(const StudentPage&)>& page, const std::string& title) {
  ForEachStudent(walk, [&](const std::vector<ProgressRow>& rows) {
    const ProgressRow& r = rows.front();
    StudentPage p{{}, {}, r.className, r.sex, r.name, false, {}};
    char number[24];
    std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(r.student));
    const std::string name = FilePart(ScreenText(r.name));
    const std::string start = FilePart(r.className) + "-" + SexWord(r.sex) + "-";
    p.file = start + number + "-" + name + ".html";
    p.olderStem = start + name;
    p.chosen = chosen(r);
    if (p.chosen) {
      std::string html = HtmlPageStart(ScreenText(r.name), kProgressStyle);
      html.replace(html.rfind("<body>"), 6, "<body class=\"family\">");
      {
        PageWriter out(html);
        if (!title.empty()) Markup(out).Raw("<p class=\"title\">").Text(title).Raw("</p>\n");
        Markup(out).Raw("<h1>").Name(r.name).Raw("</h1>\n<p class=\"meta\">").Text(r.className).Raw(" &#183; ")
            .Raw(SexTitle(r.sex)).Raw(" &#183; body composition to ").Text(rows.back().date).Raw("</p>\n");
      }
      AppendTableHead(html, r.sex, false);
      for (const ProgressRow& row : rows) AppendRow(html, row, false);
      html += "</tbody>\n</table>\n" + std::string(kUnits) + "<figure class=\"progress\">\n" + ProgressChart(rows) +
              "</figure>\n" + WhatTheyAre(r.sex) + "<p class=\"private\">This page is about one student only, for the student's family.</p>\n";
      p.html = html + HtmlPageEnd();
    }
    page(p);
  });
}

std::string StudentIndexHtml(const std::vector<StudentPage>& pages, const std::string& today) {
  std::string html = HtmlPageStart("Family pages", kProgressStyle);
  {
    PageWriter out(html);
    Markup m(out);
    m.Raw("<h1>Family pages</h1>\n<p class=\"meta\">").Text(std::to_string(pages.size())).Raw(" pages &#183; ").Text(today);
    m.Raw("</p>\n<table class=\"students\">\n<thead><tr><th>Class</th><th>Sex</th><th>Student</th><th>File</th></tr></thead>\n<tbody>\n");
    for (const StudentPage& p : pages) {
      m.Raw("<tr><td>").Text(p.className).Raw("</td><td>").Raw(SexTitle(p.sex)).Raw("</td><td class=\"name\">").Name(p.name);
      m.Raw("</td><td><a").Attribute("href", p.file).Raw(">").Text(p.file).Raw("</a></td></tr>\n");
    }
    m.Raw("</tbody>\n</table>\n");
  }
  return html + HtmlPageEnd();
}

}  // namespace report
