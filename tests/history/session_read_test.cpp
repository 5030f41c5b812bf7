// What a session's date must be to be read, and a date that is not one never written as markup.
#include "history/session_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

// The day a date names, as days since 1970-01-01 (the chart's spacing): the ends of months and
// of years, leap days of years divisible by 4 and 400, none in 2100, year 0000 (a leap year) and
// the far ends of four digits.
TEST(SessionDate, TheDayADateNames) {
  const struct {
    const char* text;
    long days;
  } kDays[] = {
      {"1970-01-01", 0},      {"1969-12-31", -1},     {"2000-02-29", 11016},  {"2000-03-01", 11017},
      {"2100-02-28", 47540},  {"2100-03-01", 47541},  {"2024-02-29", 19782},  {"2024-03-01", 19783},
      {"2026-04-30", 20573},  {"2026-05-01", 20574},  {"2026-12-31", 20818},  {"2027-01-01", 20819},
      {"1600-02-29", -135081}, {"0001-01-01", -719162}, {"0000-02-29", -719469}, {"0000-03-01", -719468},
      {"9999-12-31", 2932896},
  };
  for (const auto& d : kDays) {
    const std::optional<std::chrono::year_month_day> day = CalendarDate(d.text);
    ASSERT_TRUE(day) << d.text;
    EXPECT_EQ(std::chrono::sys_days(*day).time_since_epoch().count(), d.days) << d.text;
  }
  for (const char* none : {"2100-02-29", "2026-02-29", "2026-06-31", "2026-11-31", "2026-02-30"})
    EXPECT_FALSE(CalendarDate(none)) << none;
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
