#include "model/calendar_date.h"

#include <cstddef>

namespace model {

namespace {

int Digits(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::chrono::year_month_day> CalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year(Digits(text.substr(0, 4))),
                                        std::chrono::month(static_cast<unsigned>(Digits(text.substr(5, 2)))),
                                        std::chrono::day(static_cast<unsigned>(Digits(text.substr(8, 2))))};
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace model
