#pragma once
// The local date and time, as the printout writes them.
#include <ctime>
#include <string>
#include <string_view>

#include "report/printout.h"

namespace cli {

// Today: MM-DD-YYYY.
std::string TodayText();

// A moment's local date in ISO order, YYYY-MM-DD: the order nobody reads the wrong way round.
std::string IsoDateText(std::time_t moment);

// Today: YYYY-MM-DD.
std::string TodayIsoText();

// Why `date`, given as --date, can be no session's date: not a day of the calendar written
// YYYY-MM-DD, or after `today` (YYYY-MM-DD). Empty when it can be one.
std::string SessionDateProblem(std::string_view date, std::string_view today);

// The local date of a file's last change, YYYY-MM-DD; empty when it cannot be read.
std::string FileChangeDateText(const std::string& path);

// The page headers' clock on the local time.
report::PrintClock LocalPrintClock();

}  // namespace cli
