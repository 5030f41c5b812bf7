#pragma once
// The words --sex (and import's --template) take.
#include "cli/command_line.h"
#include "model/roster.h"

namespace cli {

inline constexpr Choice<model::Sex> kSexChoices[] = {{"male", model::Sex::male}, {"female", model::Sex::female}};

}  // namespace cli
