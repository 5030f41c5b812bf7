#pragma once
// One student's line of the roster listing, as the program's screen shows it, in UTF-8.
#include <optional>
#include <string>

#include "model/roster.h"

namespace cli {

// The number and name, then from column 20 the measurements and the composition (blank when
// there is none); the number 100 runs into column 20 as it does on the screen.
std::string ListingLineText(model::Sex sex, int number, const model::StudentEntry& entry,
                            std::optional<float> composition);

// Code-page-437 bytes as the screen shows them: the PC's letters and, for control bytes, their
// pictures, never as raw bytes a terminal would obey.
std::string ScreenText(std::string_view bytes);

}  // namespace cli
