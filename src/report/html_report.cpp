#include "report/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string_view>

#include "bodyfat/composition.h"
#include "format/number_text.h"
#include "format/cp437.h"
#include "report/html_markup.h"
#include "report/svg_markup.h"
#include "report/html_style.h"
#include "report/listing_text.h"
#include "report/page_writer.h"
#include "report/shown_text.h"

namespace report {

using model::Field;
using model::Sex;

namespace {

using namespace std::string_view_literals;

// As the printout shows a measurement, rounded to two places, but with as many digits as the
// value needs: the printer's "%" for a value too wide for its field means nothing on a page.
void PutHundredths(PageWriter& out, double value) { PutNumber(out, value, 2); }

// A weight in whole pounds, as typed entry keeps it; the other measurements to hundredths.
void PutMeasurement(PageWriter& out, const Field& field, float value) {
  PutNumber(out, value, field.Decimals());
}


// `text` at `at`, which has room for it; the end of it.
char* Copy(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The start of a row up to its name: the row's class, the number and their markup.
constexpr size_t kRowRoom = 96;

std::string_view NoteOf(const RosterRead& read, const RosterRecord& r) {
  if (!r.composition) return "cannot be computed"sv;
  if (!RecordInRange(read.sex, r)) return "OUT OF RANGE"sv;
  return ""sv;  // never a view of nothing: it is copied below
}

void PutTable(PageWriter& out, const RosterRead& read) {
  const std::span<const Field> columns = model::ConstantsFor(read.sex).fields;
  // A Note column only where a row has one: an empty column on every class says nothing.
  const bool notes = std::any_of(read.records.begin(), read.records.end(),
                                 [&read](const RosterRecord& r) { return !NoteOf(read, r).empty(); });
  out << "<table class=\"students\">\n<thead><tr><th>No.</th><th>Name</th>"sv;
  for (const Field& c : columns) out << "<th>"sv << c.label << "</th>"sv;
  out << (notes ? "<th>Composition</th><th>Note</th></tr></thead>\n<tbody>\n"sv
                : "<th>Composition</th></tr></thead>\n<tbody>\n"sv);
  // Room for the cells after the name: each number and its markup, the note and the row's end.
  const size_t cellsRoom = (columns.size() + 1) * (kShortMost + 24) + 64;
  for (size_t i = 0; i < read.records.size(); ++i) {
    const RosterRecord& r = read.records[i];
    const std::string_view note = NoteOf(read, r);
    // The cells go in at a place of their own, room made once for the markup and the short
    // ways' numbers; the name and any number that needs the general way go through the writer.
    char* at = out.Room(kRowRoom);
    at = Copy(at, note.empty() ? "<tr><td class=\"num\">"sv : "<tr class=\"out\"><td class=\"num\">"sv);
    at = IntegerAt(at, static_cast<long>(i + 1));
    out.Wrote(Copy(at, "</td><td class=\"name\">"sv));
    PutEscapedName(out, r.entry.name);
    at = Copy(out.Room(cellsRoom), "</td><td class=\"num\">"sv);
    const auto number = [&out, &at, cellsRoom](double value, int decimals) {
      if (char* const end = ShortNumberAt(at, value, decimals)) {
        at = end;
      } else {
        out.Wrote(at);
        PutNumber(out, value, decimals);
        at = out.Room(cellsRoom);
      }
    };
    for (const Field& c : columns) {
      number(r.entry.*c.member, c.Decimals());
      at = Copy(at, "</td><td class=\"num\">"sv);
    }
    if (r.composition) {
      number(*r.composition, 2);
    } else {
      at = Copy(at, "&#8212;"sv);
    }
    if (notes) {
      at = Copy(at, "</td><td class=\"note\">"sv);
      at = Copy(at, note);
    }
    out.Wrote(Copy(at, "</td></tr>\n"sv));
  }
  out << "</tbody>\n</table>\n"sv
      << "<p class=\"units\">Circumferences and heights in inches, weight in pounds, composition in "
         "per cent body fat.</p>\n"sv;
}

void PutSummary(PageWriter& out, const ClassSummary& s) {
  out << "<h2>Summary</h2>\n<table class=\"summary\">\n"sv;
  const auto label = [&out](std::string_view text) { out << "<tr><th>"sv << text << "</th><td class=\"num\">"sv; };
  constexpr std::string_view kRowEnd = "</td></tr>\n";
  label("Students");
  PutInteger(out, s.students);
  out << kRowEnd;
  label("Compositions in range");
  PutInteger(out, static_cast<long>(s.inRange.size()));
  out << kRowEnd;
  if (s.outOfRange + s.notComputed > 0) {
    label("Out of range or not computed (left out below)");
    PutInteger(out, s.outOfRange + s.notComputed);
    out << kRowEnd;
  }
  if (!s.inRange.empty()) {
    for (const auto& [text, value] : {std::pair{"Mean"sv, s.mean}, std::pair{"Median"sv, s.median},
                                      std::pair{"Lowest"sv, static_cast<double>(s.lowest)},
                                      std::pair{"Highest"sv, static_cast<double>(s.highest)}}) {
      label(text);
      PutHundredths(out, value);
      out << kRowEnd;
    }
  }
  out << "</table>\n"sv;
}

// Bars in mid grey with black outlines and the count written above each: readable without colour.
void PutChart(PageWriter& out, const Histogram& h) {
  const int bins = static_cast<int>(h.counts.size());
  const int maxCount = *std::max_element(h.counts.begin(), h.counts.end());
  constexpr double kWidth = 640, kHeight = 300, kLeft = 48, kRight = 12, kTop = 24, kBottom = 48;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const double barW = plotW / bins;
  const double unit = plotH / maxCount;  // height of one student
  const double base = kTop + plotH;
  Svg svg(out);
  // The label made in place: a batch of pages makes a chart a class.
  char label[96];
  char* labelEnd = Copy(label, "Students per "sv);
  labelEnd = Copy(format::PutIntegerText(labelEnd, h.width), "-point band of composition"sv);

  out << "<figure>\n"sv;
  svg.Open("histogram", kWidth, kHeight, std::string_view(label, static_cast<size_t>(labelEnd - label)));
  svg.Start("rect").Number("x", 0).Number("y", 0).Number("width", kWidth).Number("height", kHeight);
  svg.Fixed(" fill=\"#fff\"").End();
  // Count axis with a tick at whole students, no more than ten of them.
  const int step = std::max(1, (maxCount + 9) / 10);
  for (int c = 0; c <= maxCount; c += step) {
    const double y = base - c * unit;
    svg.Start("line").Fixed(" class=\"grid\"").Number("x1", kLeft).Number("y1", y).Number("x2", kLeft + plotW);
    svg.Number("y2", y).Fixed(" stroke=\"#bbb\" stroke-width=\"0.5\"").End();
    svg.Start("text").Number("x", kLeft - 6).Number("y", y + 4).Fixed(" font-size=\"11\"");
    svg.Fixed(" text-anchor=\"end\"").Content(c);
  }
  for (int k = 0; k < bins; ++k) {
    const int from = h.from + k * h.width;
    const double x = kLeft + k * barW;
    const double height = h.counts[k] * unit;
    svg.Start("rect").Fixed(" class=\"bar\"").Integer("data-from", from).Integer("data-to", from + h.width);
    svg.Integer("data-count", h.counts[k]).Number("x", x + 2).Number("y", base - height).Number("width", barW - 4);
    svg.Number("height", height).Fixed(" fill=\"#777\" stroke=\"#000\" stroke-width=\"1\"");
    svg.End();
    if (h.counts[k] > 0) {
      svg.Start("text").Number("x", x + barW / 2).Number("y", base - height - 5).Fixed(" font-size=\"12\"");
      svg.Fixed(" font-weight=\"bold\" text-anchor=\"middle\"").Content(h.counts[k]);
    }
  }
  for (int k = 0; k <= bins; ++k) {
    svg.Start("text").Number("x", kLeft + k * barW).Number("y", base + 16).Fixed(" font-size=\"11\"");
    svg.Fixed(" text-anchor=\"middle\"").Content(h.from + k * h.width);
  }
  const auto axis = [&svg](double x1, double y1, double x2, double y2) {
    svg.Start("line").Number("x1", x1).Number("y1", y1).Number("x2", x2).Number("y2", y2);
    svg.Fixed(" stroke=\"#000\" stroke-width=\"1.5\"").End();
  };
  axis(kLeft, base, kLeft + plotW, base);
  axis(kLeft, kTop, kLeft, base);
  svg.Start("text").Number("x", kLeft + plotW / 2).Number("y", kHeight - 8).Fixed(" font-size=\"12\"");
  svg.Fixed(" text-anchor=\"middle\"").Content("Composition (per cent body fat)");
  svg.Start("text").Number("x", 14).Number("y", kTop + plotH / 2).Fixed(" font-size=\"12\"");
  svg.Fixed(" text-anchor=\"middle\" transform=\"rotate(-90 14 ");
  PutChartNumber(out, kTop + plotH / 2);
  svg.Fixed(")\"").Content("Students").Close();
  out << "<figcaption>"sv << std::string_view(label, static_cast<size_t>(labelEnd - label))
      << "; a band includes its lower bound.</figcaption>\n</figure>\n"sv;
}

void PutHeading(PageWriter& out, const HtmlClass& c, const std::string& printed, const std::string& title) {
  Markup m(out);
  if (!title.empty()) {
    m.Raw("<p class=\"title\">") << title;
    m.Raw("</p>\n");
  }
  // The class by its name; the file it came from below, for the teacher who keeps several.
  m.Raw("<h1>") << ClassNameOf(c.file);
  m.Raw("</h1>\n<p class=\"file\">") << c.file;
  m.Raw("</p>\n<p class=\"meta\">").Raw(model::ConstantsFor(c.read->sex).title).Raw(" roster");
  if (!c.measured.empty()) m.Raw(" &#183; Measured ") << c.measured;
  m.Raw(" &#183; Printed ") << printed;
  m.Raw("</p>\n");
}

void PutClass(PageWriter& out, const HtmlClass& c, const std::string& printed, const std::string& title) {
  const RosterRead& read = *c.read;
  out << "<section class=\"class\">\n"sv;
  PutHeading(out, c, printed, title);
  if (read.records.empty()) {
    out << "<p>No students.</p>\n</section>\n"sv;
    return;
  }
  PutTable(out, read);
  // Summary and chart move to the next page together rather than leave the chart alone there.
  out << "<div class=\"results\">\n"sv;
  const ClassSummary summary = Summarise(read);
  PutSummary(out, summary);
  if (summary.inRange.empty()) {
    out << "<p>No composition in range to chart.</p>\n"sv;
  } else {
    PutChart(out, BinCompositions(summary.inRange, summary.lowest, summary.highest));
  }
  out << "</div>\n</section>\n"sv;
}

}  // namespace

std::string ClassNameOf(std::string_view file) {
  const std::string stem = std::filesystem::path(std::string(file)).stem().string();
  return stem.empty() ? std::string(file) : stem;
}

std::string ClassPageName(std::string_view className, model::Sex sex) {
  std::string part;
  for (const char c : className) {
    const auto b = static_cast<unsigned char>(c);
    part += (b < 0x80 && (std::isalnum(b) || c == '-')) ? c : '_';
  }
  return part + "-" + std::string(model::SexWord(sex)) + ".html";
}

std::string HtmlTitle(const std::vector<std::string_view>& files, const std::string& title) {
  std::string head = "Class report";
  if (files.size() == 1) head += ": " + std::string(files.front());
  if (!title.empty()) head = title + " \xC2\xB7 " + head;
  return head;
}

void AppendHtmlStart(std::string& html, const std::string& head) { html += HtmlPageStart(head, ""); }

void AppendHtmlClass(std::string& html, const HtmlClass& c, const std::string& printed, const std::string& title) {
  PageWriter out(html);
  PutClass(out, c, printed, title);
}

void AppendHtmlEnd(std::string& html) { html += HtmlPageEnd(); }

std::string HtmlReport(const std::vector<HtmlClass>& classes, const std::string& printed,
                       const std::string& title) {
  std::vector<std::string_view> files;
  for (const HtmlClass& c : classes) files.push_back(c.file);
  std::string html;
  AppendHtmlStart(html, HtmlTitle(files, title));
  for (const HtmlClass& c : classes) AppendHtmlClass(html, c, printed, title);
  AppendHtmlEnd(html);
  return html;
}

std::string HtmlPageStart(const std::string& title, std::string_view moreStyle) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  html += "<title>" + Escaped(title) + "</title>\n<style>" + std::string(kPageStyle) + std::string(moreStyle) +
          "</style>\n";
  html += "</head>\n<body>\n";
  return html;
}

std::string HtmlPageEnd() { return "</body>\n</html>\n"; }

std::string HtmlText(std::string_view hostText) { return Escaped(hostText); }

std::string HtmlName(std::string_view rosterName) {
  std::string html;
  {
    PageWriter out(html);
    PutEscapedName(out, rosterName);
  }
  return html;
}

std::string HtmlNumber(double value) {
  std::string html;
  {
    PageWriter out(html);
    PutHundredths(out, value);
  }
  return html;
}

std::string HtmlMeasurement(const model::Field& field, float value) {
  std::string html;
  {
    PageWriter out(html);
    PutMeasurement(out, field, value);
  }
  return html;
}

}  // namespace report
