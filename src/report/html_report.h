#pragma once
// A class report as one HTML page to look at or print: no script, no outside files, the chart
// drawn as inline SVG in black and grey so that it survives a black-and-white printer.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/html_summary.h"
#include "report/roster_read.h"

namespace report {

// The class's name from its file's: without directory and extension ("P3" of "dir/P3.FML").
std::string ClassNameOf(std::string_view file);

// The file of a class's page, its class page and its progress page alike ("PE4-male.html"): the
// class name's ASCII letters, digits and '-', anything else '_'.
std::string ClassPageName(std::string_view className, model::Sex sex);

struct HtmlClass {
  std::string file;              // as the user named it
  const RosterRead* read = nullptr;
  std::string measured = {};     // the file's last change, YYYY-MM-DD; empty when not known
};

// The whole page; several classes follow one another, each from a new printed page. `printed`
// is today's date, `title` (school, teacher, class; may be empty) stands above each class.
std::string HtmlReport(const std::vector<HtmlClass>& classes, const std::string& printed,
                       const std::string& title = "");

// The same page in pieces, so that a long report is written one class at a time: the head with
// the title the files give, each class's section, the end.
std::string HtmlTitle(const std::vector<std::string_view>& files, const std::string& title);
void AppendHtmlStart(std::string& html, const std::string& head);
void AppendHtmlClass(std::string& html, const HtmlClass& c, const std::string& printed, const std::string& title);
void AppendHtmlEnd(std::string& html);

// The pieces of this page's look for other pages made in its style: the head with its style
// sheet (and `moreStyle` after it) up to the opened body, and the end.
std::string HtmlPageStart(const std::string& title, std::string_view moreStyle);
std::string HtmlPageEnd();
// Text for such a page: host text (UTF-8) or a roster name (code page 437, trailing blanks
// dropped), escaped; a number as the page's tables show it.
std::string HtmlText(std::string_view hostText);
std::string HtmlName(std::string_view rosterName);
std::string HtmlNumber(double value);
// A measurement as the class page shows it: a weight in whole pounds.
std::string HtmlMeasurement(const model::Field& field, float value);

}  // namespace report
