#include "report/html_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string_view>

#include "bodyfat/composition.h"
#include "console/format/cp437.h"
#include "console/format/number_text.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace report {

using model::Field;
using model::Sex;

namespace {

// Text for the page: markup characters escaped, control bytes as their pictures.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : ShownHostText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A roster name is code page 437: every byte as the letter the PC shows, then escaped.
std::string NameHtml(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  // Printable ASCII without markup characters stands for itself.
  if (std::all_of(name.begin(), name.end(),
                  [](char c) { return c >= 0x20 && c < 0x7F && std::string_view("&<>\"'").find(c) == std::string_view::npos; }))
    return name;
  return Escaped(ScreenText(name));
}

// As the printout shows a measurement, rounded to `decimals` places, but with as many digits as
// the value needs: the printer's "%" for a value too wide for its field means nothing on a page.
std::string Number(double value, int decimals = 2) {
  std::string text;
  // A single that "###.##" holds (every usual measurement) the short way; anything else through
  // a picture wider than any single-precision value.
  if (decimals == 2 && value > -99.99 && value < 999.99 && static_cast<double>(static_cast<float>(value)) == value) {
    console::AppendFormatted(text, "###.##", static_cast<float>(value));
  } else {
    std::string picture(41, '#');
    if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '#');
    text = console::FormatNumber(picture, value);
  }
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// A weight in whole pounds, as typed entry keeps it; the other measurements to hundredths.
std::string Measurement(const Field& field, float value) {
  return Number(value, field.rounding == model::Rounding::wholePound ? 0 : 2);
}

std::string Integer(long value) { return std::to_string(value); }

constexpr std::string_view kStyle = R"(
@page { margin: 15mm; }
html { background: #fff; color: #000; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 11pt;
       max-width: 180mm; margin: 12px auto; padding: 0 8px; }
p.title { font-size: 13pt; font-weight: bold; margin: 0 0 2pt 0; }
h1 { font-size: 16pt; margin: 0 0 2pt 0; }
p.meta { margin: 0 0 10pt 0; }
h2 { font-size: 12pt; margin: 14pt 0 4pt 0; }
table { border-collapse: collapse; }
table.students { width: 100%; }
th, td { border: 1px solid #000; padding: 2pt 5pt; }
th { background: #e6e6e6; text-align: left; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.name { white-space: pre; }
tr.out td { font-weight: bold; }
tr.out td.note { font-style: italic; }
thead { display: table-header-group; }
tr, figure, table.summary { break-inside: avoid; page-break-inside: avoid; }
div.results { break-inside: avoid; page-break-inside: avoid; }
section.class + section.class { break-before: page; page-break-before: always; margin-top: 36pt;
                                border-top: 2px solid #000; padding-top: 18pt; }
figure { margin: 8pt 0 0 0; }
figure svg { width: 100%; max-width: 170mm; height: auto; display: block; }
figcaption { font-size: 9pt; margin-top: 2pt; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  th { background: none; }
  section.class + section.class { margin-top: 0; border-top: none; padding-top: 0; }
}
)";

void AppendTable(std::string& html, const RosterRead& read) {
  const std::span<const Field> columns = model::ConstantsFor(read.sex).fields;
  html += "<table class=\"students\">\n<thead><tr><th>No.</th><th>Name</th>";
  for (const Field& c : columns) html += "<th>" + std::string(c.label) + "</th>";
  html += "<th>Composition</th><th>Note</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < read.records.size(); ++i) {
    const RosterRecord& r = read.records[i];
    std::string note;
    if (!r.composition) {
      note = "cannot be computed";
    } else if (!bodyfat::CompositionInRange(*r.composition)) {
      note = "OUT OF RANGE";
    }
    html += note.empty() ? "<tr>" : "<tr class=\"out\">";
    html += "<td class=\"num\">" + Integer(static_cast<long>(i + 1)) + "</td>";
    html += "<td class=\"name\">" + NameHtml(r.entry.name) + "</td>";
    for (const Field& c : columns) html += "<td class=\"num\">" + Measurement(c, r.entry.*c.member) + "</td>";
    html += "<td class=\"num\">" + (r.composition ? Number(*r.composition) : std::string("&#8212;")) + "</td>";
    html += "<td class=\"note\">" + note + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n";
  html += "<p class=\"units\">Circumferences and heights in inches, weight in pounds, composition in "
          "per cent body fat.</p>\n";
}

void AppendSummary(std::string& html, const ClassSummary& s) {
  html += "<h2>Summary</h2>\n<table class=\"summary\">\n";
  auto row = [&html](std::string_view label, const std::string& value) {
    html += "<tr><th>" + std::string(label) + "</th><td class=\"num\">" + value + "</td></tr>\n";
  };
  row("Students", Integer(s.students));
  row("Compositions in range", Integer(static_cast<long>(s.inRange.size())));
  if (s.outOfRange + s.notComputed > 0)
    row("Out of range or not computed (left out below)", Integer(s.outOfRange + s.notComputed));
  if (!s.inRange.empty()) {
    row("Mean", Number(s.mean));
    row("Median", Number(s.median));
    row("Lowest", Number(s.inRange.front()));
    row("Highest", Number(s.inRange.back()));
  }
  html += "</table>\n";
}

// Bars in mid grey with black outlines and the count written above each: readable without colour.
void AppendChart(std::string& html, const Histogram& h) {
  const int bins = static_cast<int>(h.counts.size());
  const int maxCount = *std::max_element(h.counts.begin(), h.counts.end());
  constexpr double kWidth = 640, kHeight = 300, kLeft = 48, kRight = 12, kTop = 24, kBottom = 48;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const double barW = plotW / bins;
  const double unit = plotH / maxCount;  // height of one student
  const double base = kTop + plotH;
  auto n = [](double v) {
    // As printf's "%.2f" gives it, without the locale and at a fraction of the cost.
    char buf[32];
    std::string s(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr - buf));
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };

  html += "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"histogram\" viewBox=\"0 0 " +
          n(kWidth) + " " + n(kHeight) + "\" role=\"img\" aria-label=\"Students per " +
          Integer(h.width) + "-point band of composition\">\n";
  html += "<rect x=\"0\" y=\"0\" width=\"" + n(kWidth) + "\" height=\"" + n(kHeight) +
          "\" fill=\"#fff\"/>\n";
  // Count axis with a tick at whole students, no more than ten of them.
  const int step = std::max(1, (maxCount + 9) / 10);
  for (int c = 0; c <= maxCount; c += step) {
    const double y = base - c * unit;
    html += "<line class=\"grid\" x1=\"" + n(kLeft) + "\" y1=\"" + n(y) + "\" x2=\"" +
            n(kLeft + plotW) + "\" y2=\"" + n(y) + "\" stroke=\"#bbb\" stroke-width=\"0.5\"/>\n";
    html += "<text x=\"" + n(kLeft - 6) + "\" y=\"" + n(y + 4) +
            "\" font-size=\"11\" text-anchor=\"end\">" + Integer(c) + "</text>\n";
  }
  for (int k = 0; k < bins; ++k) {
    const int from = h.from + k * h.width;
    const double x = kLeft + k * barW;
    const double height = h.counts[k] * unit;
    html += "<rect class=\"bar\" data-from=\"" + Integer(from) + "\" data-to=\"" +
            Integer(from + h.width) + "\" data-count=\"" + Integer(h.counts[k]) + "\" x=\"" +
            n(x + 2) + "\" y=\"" + n(base - height) + "\" width=\"" + n(barW - 4) +
            "\" height=\"" + n(height) + "\" fill=\"#777\" stroke=\"#000\" stroke-width=\"1\"/>\n";
    if (h.counts[k] > 0) {
      html += "<text x=\"" + n(x + barW / 2) + "\" y=\"" + n(base - height - 5) +
              "\" font-size=\"12\" font-weight=\"bold\" text-anchor=\"middle\">" +
              Integer(h.counts[k]) + "</text>\n";
    }
  }
  for (int k = 0; k <= bins; ++k) {
    html += "<text x=\"" + n(kLeft + k * barW) + "\" y=\"" + n(base + 16) +
            "\" font-size=\"11\" text-anchor=\"middle\">" + Integer(h.from + k * h.width) +
            "</text>\n";
  }
  html += "<line x1=\"" + n(kLeft) + "\" y1=\"" + n(base) + "\" x2=\"" + n(kLeft + plotW) +
          "\" y2=\"" + n(base) + "\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
  html += "<line x1=\"" + n(kLeft) + "\" y1=\"" + n(kTop) + "\" x2=\"" + n(kLeft) + "\" y2=\"" +
          n(base) + "\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
  html += "<text x=\"" + n(kLeft + plotW / 2) + "\" y=\"" + n(kHeight - 8) +
          "\" font-size=\"12\" text-anchor=\"middle\">Composition (per cent body fat)</text>\n";
  html += "<text x=\"14\" y=\"" + n(kTop + plotH / 2) + "\" font-size=\"12\" text-anchor=\"middle\" "
          "transform=\"rotate(-90 14 " + n(kTop + plotH / 2) + ")\">Students</text>\n";
  html += "</svg>\n<figcaption>Students per " + Integer(h.width) +
          "-point band of composition; a band includes its lower bound.</figcaption>\n</figure>\n";
}

void AppendHeading(std::string& html, const HtmlClass& c, const std::string& printed,
                   const std::string& title) {
  if (!title.empty()) html += "<p class=\"title\">" + Escaped(title) + "</p>\n";
  html += "<h1>" + Escaped(c.file) + "</h1>\n";
  html += "<p class=\"meta\">" + std::string(c.read->sex == Sex::male ? "Male" : "Female") + " roster";
  if (!c.measured.empty()) html += " &#183; Measured " + Escaped(c.measured);
  html += " &#183; Printed " + Escaped(printed) + "</p>\n";
}

void AppendClass(std::string& html, const HtmlClass& c, const std::string& printed,
                 const std::string& title) {
  const RosterRead& read = *c.read;
  html += "<section class=\"class\">\n";
  AppendHeading(html, c, printed, title);
  if (read.records.empty()) {
    html += "<p>No students.</p>\n</section>\n";
    return;
  }
  AppendTable(html, read);
  // Summary and chart move to the next page together rather than leave the chart alone there.
  html += "<div class=\"results\">\n";
  const ClassSummary summary = Summarise(read);
  AppendSummary(html, summary);
  if (summary.inRange.empty()) {
    html += "<p>No composition in range to chart.</p>\n";
  } else {
    AppendChart(html, BinCompositions(summary.inRange));
  }
  html += "</div>\n</section>\n";
}

}  // namespace

ClassSummary Summarise(const RosterRead& read) {
  ClassSummary s;
  s.students = static_cast<int>(read.records.size());
  for (const RosterRecord& r : read.records) {
    if (!r.composition) {
      ++s.notComputed;
    } else if (!bodyfat::CompositionInRange(*r.composition)) {
      ++s.outOfRange;
    } else {
      s.inRange.push_back(*r.composition);
    }
  }
  std::sort(s.inRange.begin(), s.inRange.end());
  if (!s.inRange.empty()) {
    const size_t count = s.inRange.size();
    s.mean = std::accumulate(s.inRange.begin(), s.inRange.end(), 0.0) / static_cast<double>(count);
    s.median = count % 2 == 1
                   ? s.inRange[count / 2]
                   : (static_cast<double>(s.inRange[count / 2 - 1]) + s.inRange[count / 2]) / 2;
  }
  return s;
}

namespace {
constexpr size_t kFewestBands = 5;
}  // namespace

Histogram BinCompositions(const std::vector<float>& sorted) {
  Histogram h;
  if (sorted.empty()) return h;
  h.width = sorted.back() - sorted.front() <= 20 ? 2 : 5;
  const int first = static_cast<int>(std::floor(sorted.front() / static_cast<float>(h.width)));
  const int last = static_cast<int>(std::floor(sorted.back() / static_cast<float>(h.width)));
  h.from = first * h.width;
  h.counts.assign(static_cast<size_t>(last - first + 1), 0);
  for (const float v : sorted) {
    const int k = static_cast<int>(std::floor(v / static_cast<float>(h.width))) - first;
    ++h.counts[static_cast<size_t>(k)];
  }
  // A class bunched in one or two bands still gets a chart of five, empty bands added above
  // and below in turn (none below 0), so that one bar does not fill the page.
  for (bool above = true; h.counts.size() < kFewestBands; above = !above) {
    if (above || h.from == 0) {
      h.counts.push_back(0);
    } else {
      h.counts.insert(h.counts.begin(), 0);
      h.from -= h.width;
    }
  }
  return h;
}

std::string HtmlTitle(const std::vector<std::string>& files, const std::string& title) {
  std::string head = "Class report";
  if (files.size() == 1) head += ": " + files.front();
  if (!title.empty()) head = title + " \xC2\xB7 " + head;
  return head;
}

void AppendHtmlStart(std::string& html, const std::string& head) { html += HtmlPageStart(head, ""); }

void AppendHtmlClass(std::string& html, const HtmlClass& c, const std::string& printed, const std::string& title) {
  AppendClass(html, c, printed, title);
}

void AppendHtmlEnd(std::string& html) { html += HtmlPageEnd(); }

std::string HtmlReport(const std::vector<HtmlClass>& classes, const std::string& printed,
                       const std::string& title) {
  std::vector<std::string> files;
  for (const HtmlClass& c : classes) files.push_back(c.file);
  std::string html;
  AppendHtmlStart(html, HtmlTitle(files, title));
  for (const HtmlClass& c : classes) AppendHtmlClass(html, c, printed, title);
  AppendHtmlEnd(html);
  return html;
}

std::string HtmlPageStart(const std::string& title, std::string_view moreStyle) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  html += "<title>" + Escaped(title) + "</title>\n<style>" + std::string(kStyle) + std::string(moreStyle) +
          "</style>\n";
  html += "</head>\n<body>\n";
  return html;
}

std::string HtmlPageEnd() { return "</body>\n</html>\n"; }

std::string HtmlText(std::string_view hostText) { return Escaped(hostText); }

std::string HtmlName(std::string_view rosterName) { return NameHtml(std::string(rosterName)); }

std::string HtmlNumber(double value) { return Number(value); }

std::string HtmlMeasurement(const model::Field& field, float value) { return Measurement(field, value); }

}  // namespace report
