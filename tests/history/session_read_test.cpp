// What a session's date must be to be read, and a date that is not one never written as markup.
#include "history/session_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/progress_html.h"

namespace history {
namespace {

TEST(SessionDate, OnlyADayOfTheCalendarWrittenYyyyMmDd) {
  const struct {
    const char* text;
    bool day;
  } kDates[] = {
      {"2026-03-01", true},  {"2024-02-29", true},  {"2000-02-29", true},   {"2026-12-31", true},
      {"2026-01-31", true},  {"2026-02-29", false}, {"1900-02-29", false},  {"2026-04-31", false},
      {"2026-13-01", false}, {"2026-00-10", false}, {"2026-01-00", false},  {"2026-01-32", false},
      {"2026-3-01", false},  {"2026/03/01", false}, {"2026-03-01 ", false}, {" 2026-03-01", false},
      {"", false},           {"2026-p3-01", false}, {"2026,03-01", false},  {"+026-03-01", false},
      {"2026-03-0\x01", false},
  };
  for (const auto& d : kDates) EXPECT_EQ(IsCalendarDate(d.text), d.day) << d.text;
}

// Rows made by a caller rather than read (those are checked): the chart escapes the date all
// the same, where it labels the axis and where it marks a point.
TEST(SessionDate, TheChartEscapesADate) {
  std::vector<model::ProgressRow> rows(2);
  rows[0].date = "2026-03-01";
  rows[1].date = "<script>alert(1)</script>";
  for (model::ProgressRow& row : rows) row.composition = 14.74f, row.inRange = true;
  const std::string svg = report::ProgressChart(rows);
  EXPECT_EQ(svg.find("<script"), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-date=\"&lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">&lt;script&gt;alert(1)&lt;/script&gt;</text>"), std::string::npos) << svg;
}

}  // namespace
}  // namespace history
