// The progress and family pages from rows: each chart under its student's name, and each class's
// progress and each family's composition "to" the latest session held, not the day of printing.
#include "report/progress_html.h"
#include "report/progress_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace report {
namespace {

using model::ProgressRow;

ProgressRow Row(const std::string& className, const std::string& name, const std::string& date, bool first) {
  ProgressRow r;
  r.className = className;
  r.name = name;
  r.date = date;
  r.first = first;
  r.entry = model::StudentEntry{"", 32.5f, 15.25f, 70};
  r.composition = 14.74f;
  r.inRange = true;
  return r;
}

// Two classes; in the first, the latest session is the second student's, not the last row read.
const std::vector<ProgressRow> kRows = {
    Row("PE4", "SMITH JOHN", "2026-03-01", true), Row("PE4", "SMITH JOHN", "2026-09-01", false),
    Row("PE4", "O'NEIL BOB", "2026-03-01", true), Row("PE4", "O'NEIL BOB", "2026-06-01", false),
    Row("PE5", "LEE ANN", "2026-02-01", true),
};

model::ProgressRows Walk(const std::vector<ProgressRow>& rows) {
  return [&rows](const std::function<void(const ProgressRow&)>& row) {
    for (const ProgressRow& r : rows) row(r);
  };
}

TEST(ProgressPage, EachNameStandsAboveItsOwnChart) {
  const std::string html = ProgressHtml(Walk(kRows));
  size_t at = 0;
  for (const char* name : {"SMITH JOHN", "O&#39;NEIL BOB", "LEE ANN"}) {
    const std::string figure = std::string("<figure class=\"progress\">\n<figcaption>") + name + "</figcaption>\n<svg ";
    const size_t found = html.find(figure, at);
    ASSERT_NE(found, std::string::npos) << name << "\n" << html;
    at = found + figure.size();
    // Nothing but this student's chart before the figure ends: no other name inside it.
    const size_t end = html.find("</figure>", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(html.substr(at, end - at).find("figcaption"), std::string::npos) << name;
  }
}

// The labels of a chart's vertical scale, top to bottom.
std::vector<std::vector<std::string>> ScaleLabels(const std::string& html) {
  std::vector<std::vector<std::string>> charts;
  for (size_t at = html.find("<svg "); at != std::string::npos; at = html.find("<svg ", at + 1)) {
    const size_t end = html.find("</svg>", at);
    std::vector<std::string>& labels = charts.emplace_back();
    const std::string mark = "text-anchor=\"end\">";
    for (size_t l = html.find(mark, at); l < end; l = html.find(mark, l + 1)) {
      labels.push_back(html.substr(l + mark.size(), html.find('<', l) - l - mark.size()));
    }
  }
  return charts;
}

// Every chart of a class on the class's range of compositions in range; a value out of range
// (88, -33) widens nobody's scale; another class has its own.
TEST(ProgressPage, OneScalePerClassOverItsCompositionsInRange) {
  std::vector<ProgressRow> rows = {
      Row("PE4", "SMITH JOHN", "2026-03-01", true), Row("PE4", "SMITH JOHN", "2026-06-01", false),
      Row("PE4", "LEE ANN", "2026-03-01", true),    Row("PE4", "LEE ANN", "2026-06-01", false),
      Row("PE5", "KIM JO", "2026-03-01", true),
  };
  rows[0].composition = 14.0f;
  rows[1].composition = 88.0f, rows[1].inRange = false;
  rows[2].composition = 27.5f;
  rows[3].composition = -33.0f, rows[3].inRange = false;
  rows[4].composition = 40.0f;
  const std::vector<std::vector<std::string>> charts = ScaleLabels(ProgressHtml(Walk(rows)));
  ASSERT_EQ(charts.size(), 3u);
  const std::vector<std::string> pe4 = {"13.00", "21.00", "29.00"};  // 14 to 27.5 to whole points, one more either side
  EXPECT_EQ(charts[0], pe4);
  EXPECT_EQ(charts[1], pe4);
  EXPECT_EQ(charts[2], (std::vector<std::string>{"38.00", "40.00", "42.00"}));
}

TEST(ProgressPage, EachClassIsToItsLatestSession) {
  const std::string html = ProgressHtml(Walk(kRows));
  const size_t pe4 = html.find("<h1>PE4</h1>\n<p class=\"meta\">Male students &#183; progress to 2026-09-01</p>");
  const size_t pe5 = html.find("<h1>PE5</h1>\n<p class=\"meta\">Male students &#183; progress to 2026-02-01</p>");
  EXPECT_NE(pe4, std::string::npos) << html;
  EXPECT_NE(pe5, std::string::npos) << html;
  EXPECT_LT(pe4, pe5);
}

TEST(FamilyPage, CompositionIsToTheStudentsLatestSession) {
  std::vector<std::string> metas;
  ForEachStudentPage(
      Walk(kRows), [](const ProgressRow& r) { return r.className == "PE4"; },
      [&](const StudentPage& page) {
        EXPECT_EQ(page.chosen, page.className == "PE4") << page.file;
        if (!page.chosen) {
          EXPECT_TRUE(page.html.empty()) << page.file;
          return;
        }
        const size_t at = page.html.find("<p class=\"meta\">");
        ASSERT_NE(at, std::string::npos);
        metas.push_back(page.html.substr(at, page.html.find("</p>", at) - at));
      });
  EXPECT_EQ(metas, (std::vector<std::string>{
                       "<p class=\"meta\">PE4 &#183; Male &#183; body composition to 2026-09-01",
                       "<p class=\"meta\">PE4 &#183; Male &#183; body composition to 2026-06-01",
                   }));
}

// The --title line above the name, escaped, and the two sentences on what the numbers are.
TEST(FamilyPage, TitleAboveTheNameAndWhatTheNumbersAre) {
  const struct {
    std::string title, shown;  // shown: the title's line, empty for none
  } cases[] = {{"Hill School <PE> & Ms Ray", "<p class=\"title\">Hill School &lt;PE&gt; &amp; Ms Ray</p>\n<h1>SMITH JOHN</h1>"},
               {"", ""}};
  for (const auto& c : cases) {
    std::vector<std::string> pages;
    ForEachStudentPage(
        Walk(kRows), [](const ProgressRow& r) { return r.name == "SMITH JOHN"; },
        [&](const StudentPage& page) {
          if (page.chosen) pages.push_back(page.html);
        },
        c.title);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& html = pages.front();
    if (c.shown.empty()) {
      EXPECT_EQ(html.find("class=\"title\""), std::string::npos) << html;
    } else {
      EXPECT_NE(html.find(c.shown), std::string::npos) << html;
    }
    EXPECT_NE(html.find("<p class=\"about\">The body composition is an estimate of the share of the body's weight that is fat"),
              std::string::npos);
    EXPECT_NE(html.find("<p class=\"about\">A change is the difference from the student's previous session, in percentage points"),
              std::string::npos);
  }
}

// What was measured, said per sex: a boy is measured with a tape only, a girl weighed as well.
TEST(FamilyPage, SaysWhatTheStudentsSexIsMeasuredWith) {
  const struct {
    model::Sex sex;
    std::string sentence;
  } cases[] = {
      {model::Sex::male,
       "<p class=\"about\">The body composition is an estimate of the share of the body's weight that is fat, in per "
       "cent, worked out from the circumferences and height measured with a tape at each session.</p>\n"},
      {model::Sex::female,
       "<p class=\"about\">The body composition is an estimate of the share of the body's weight that is fat, in per "
       "cent, worked out from the circumferences, height and weight measured with a tape and scales at each "
       "session.</p>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(model::SexWord(c.sex));
    std::vector<ProgressRow> rows = {Row("PE4", "SMITH JO", "2026-03-01", true)};
    rows.front().sex = c.sex;
    std::vector<std::string> pages;
    ForEachStudentPage(
        Walk(rows), [](const ProgressRow&) { return true; },
        [&](const StudentPage& page) { pages.push_back(page.html); });
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages.front().find(c.sentence), std::string::npos) << pages.front();
    EXPECT_EQ(pages.front().find(c.sex == model::Sex::male ? "scales" : "with a tape at"), std::string::npos);
  }
}

// Compositions and changes on the pages with two decimals, as in the text form.
TEST(ProgressPage, CompositionsAndChangesWithTwoDecimals) {
  std::vector<ProgressRow> rows = {Row("PE4", "SMITH JOHN", "2026-03-01", true), Row("PE4", "SMITH JOHN", "2026-06-01", false)};
  rows[0].composition = 14.5f;
  rows[1].composition = 14.0f;
  rows[1].change = -50;
  rows[1].sinceFirst = -50;
  const std::string html = ProgressHtml(Walk(rows));
  EXPECT_NE(html.find("<td class=\"num\">14.50</td><td class=\"num\"></td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td class=\"num\">14.00</td><td class=\"num\">-0.50</td><td class=\"num\">-0.50</td>"),
            std::string::npos)
      << html;
}

// The text form gives compositions and changes two decimals, as the page does; the CSV keeps the
// record's own form.
TEST(ProgressText, CompositionsAndChangesWithTwoDecimals) {
  std::vector<ProgressRow> rows = {Row("PE4", "SMITH JOHN", "2026-03-01", true), Row("PE4", "SMITH JOHN", "2026-06-01", false)};
  rows[0].composition = 14.5f;
  rows[1].composition = 14.0f;
  rows[1].change = -50;
  rows[1].sinceFirst = -50;
  std::ostringstream text, csv;
  WriteProgressText(Walk(rows), text);
  EXPECT_NE(text.str().find("    2026-03-01     32.5    15.25       70        14.50\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("    2026-06-01     32.5    15.25       70        14.00    -0.50        -0.50\n"), std::string::npos)
      << text.str();
  const model::Sex male[] = {model::Sex::male};
  WriteProgressCsv(male, Walk(rows), csv);
  EXPECT_NE(csv.str().find(",2026-03-01,32.5,15.25,70,14.5,,,yes\n"), std::string::npos) << csv.str();
  EXPECT_NE(csv.str().find(",2026-06-01,32.5,15.25,70,14,-0.50,-0.50,yes\n"), std::string::npos) << csv.str();
}

}  // namespace
}  // namespace report
