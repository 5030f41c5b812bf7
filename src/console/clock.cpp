#include "console/clock.h"

#include <cstdio>

#include "console/console.h"

namespace console {

void Clock::Pause(double seconds) {
  c_.Step();
  // Adding 0.5 rounds to the nearest millisecond: 0.0006 s gives 1.1, cut to 1. The end is fixed
  // once, so repeated waits share one deadline.
  const int64_t end = c_.host_.NowMs() + static_cast<int64_t>(seconds * 1000.0 + 0.5);
  while (!c_.keyboard_.HasKey() && !c_.HotKeyWaiting()) {
    if (seconds <= 0) {
      c_.AwaitKey(-1);
      continue;
    }
    const int64_t left = end - c_.host_.NowMs();
    if (left <= 0) break;
    c_.AwaitKey(static_cast<int>(left));
  }
  c_.Step();
}

std::string Clock::DateText() {
  c_.Step();
  const std::tm t = c_.host_.LocalTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", (t.tm_mon + 1) % 100, t.tm_mday % 100,
                (t.tm_year + 1900) % 10000);
  return buf;
}

std::chrono::year_month_day Clock::Today() {
  const std::tm t = c_.host_.LocalTime();
  return std::chrono::year{t.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(t.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(t.tm_mday)};
}

std::string Clock::TimeText() {
  c_.Step();
  const std::tm t = c_.host_.LocalTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
  return buf;
}

}  // namespace console
