#include "cli/clock.h"

#include <ctime>

namespace cli {

namespace {

std::string LocalClockText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &t);
  return buf;
}

}  // namespace

std::string TodayText() { return LocalClockText("%m-%d-%Y"); }

report::PrintClock LocalPrintClock() { return {TodayText, [] { return LocalClockText("%H:%M:%S"); }}; }

}  // namespace cli
