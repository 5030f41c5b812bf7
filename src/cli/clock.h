#pragma once
// The local date and time, as the printout writes them.
#include <string>

#include "report/printout.h"

namespace cli {

// Today: MM-DD-YYYY.
std::string TodayText();

// The page headers' clock on the local time.
report::PrintClock LocalPrintClock();

}  // namespace cli
