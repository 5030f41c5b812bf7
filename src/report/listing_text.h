#pragma once
// The roster listing as the program's screen shows it, as UTF-8 text: the lines of
// `talvena report --format text` and of the list `talvena import` prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/roster.h"
#include "report/roster_read.h"

namespace report {

// The number and name, then from column 20 the measurements and the composition (blank when
// there is none); the number 100 runs into column 20 as it does on the screen.
std::string ListingLineText(model::Sex sex, int number, const model::StudentEntry& entry,
                            std::optional<float> composition);

// The same line ended by '\n', appended to `out` straight from the digits: what listings use.
void AppendListingLine(std::string& out, model::Sex sex, int number, const model::StudentEntry& entry,
                       std::optional<float> composition);

// The sex's listing header, then one line per record, each line ended by '\n'.
std::string ListingText(model::Sex sex, const std::vector<RosterRecord>& records);
void AppendListing(std::string& out, model::Sex sex, const std::vector<RosterRecord>& records);

// Code-page-437 bytes as ScreenText shows them, appended.
void AppendScreenText(std::string& out, std::string_view bytes);

// Code-page-437 bytes as the screen shows them: the PC's letters and, for control bytes, their
// pictures, never as raw bytes a terminal would obey.
std::string ScreenText(std::string_view bytes);

}  // namespace report
