#pragma once
// One entry's composition computed, stored and screened: out of range opens the dialog, which
// may lead to the entry-correction screen and back here.
#include "roster/context.h"

namespace roster {

void ComputeComposition(Context& ctx, int index);

}  // namespace roster
