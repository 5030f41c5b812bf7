#pragma once
// The local date and time, as the printout writes them.
#include <ctime>
#include <string>

#include "report/printout.h"

namespace cli {

// Today: MM-DD-YYYY.
std::string TodayText();

// A moment's local date in ISO order, YYYY-MM-DD: the order nobody reads the wrong way round.
std::string IsoDateText(std::time_t moment);

// Today: YYYY-MM-DD.
std::string TodayIsoText();

// The local date of a file's last change, YYYY-MM-DD; empty when it cannot be read.
std::string FileChangeDateText(const std::string& path);

// The page headers' clock on the local time.
report::PrintClock LocalPrintClock();

}  // namespace cli
