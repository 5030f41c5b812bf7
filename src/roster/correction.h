#pragma once
// The correction screens of an entry and of a record by number share their fields: the name on
// row 5, then one row per measurement from row 6, each old value kept when its field is left
// empty (or, for a measurement, given as 0).
#include "roster/context.h"
#include "roster/profile.h"

namespace roster {

inline constexpr int kValueColumn = 46;

// Name and measurements of entry n, one after another, each row on the field of its place in the
// sex's fields; the composition is left to the caller. markTyped: a measurement typed (not left
// empty or 0) marks the student as measured, for the history.
void CorrectFields(Context& ctx, int n, const CorrectionLayout& layout, bool markTyped);

}  // namespace roster
