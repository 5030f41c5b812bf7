#include "cli/clock.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>

#include "model/calendar_date.h"
#include "report/shown_text.h"

namespace cli {

namespace {

std::string LocalClockText(std::time_t moment, const char* format) {
  std::tm t{};
  localtime_r(&moment, &t);
  // The longest format used here yields 10 characters for a four-digit year; text outgrowing the
  // buffer would leave its contents unspecified.
  char buf[32];
  std::strftime(buf, sizeof buf, format, &t);
  return buf;
}

std::string LocalClockText(const char* format) { return LocalClockText(std::time(nullptr), format); }

}  // namespace

std::string TodayText() { return LocalClockText("%m-%d-%Y"); }

std::string IsoDateText(std::time_t moment) { return LocalClockText(moment, "%Y-%m-%d"); }

std::string TodayIsoText() { return IsoDateText(std::time(nullptr)); }

std::string SessionDateProblem(std::string_view date, std::string_view today) {
  const std::optional<std::chrono::year_month_day> day = model::CalendarDate(date);
  if (!day || day->year() < std::chrono::year(1))
    return "--date must be a day as YYYY-MM-DD, not '" + report::ShownHostText(date) + "'";
  // YYYY-MM-DD: the later day is the greater text.
  if (date > today) return "--date " + std::string(date) + " is after today";
  return {};
}

std::string FileChangeDateText(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return {};
  return IsoDateText(info.st_mtime);
}

report::PrintClock LocalPrintClock() { return {TodayText, [] { return LocalClockText("%H:%M:%S"); }}; }

}  // namespace cli
