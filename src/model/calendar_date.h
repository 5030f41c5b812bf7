#pragma once
// A day written YYYY-MM-DD: below the history (which checks its sessions' dates with it), the
// command line and the pages (which space a chart by it).
#include <chrono>
#include <optional>
#include <string_view>

namespace model {

// The day YYYY-MM-DD names (year 0000 to 9999, leap years and month ends as the calendar has
// them); nullopt for any other text.
std::optional<std::chrono::year_month_day> CalendarDate(std::string_view text);

}  // namespace model
