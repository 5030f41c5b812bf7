#pragma once
// The correction screens of an entry and of a record by number share their fields: the name on
// row 5, then one row per measurement from row 6, each old value kept when its field is left
// empty (or, for a measurement, given as 0).
#include <span>

#include "model/roster.h"
#include "roster/context.h"

namespace roster {

struct CorrectionRow {
  const char* label;
  float model::StudentEntry::*field;
  bool rounded;  // brought to the quarter inch (every field but the female weight)
  bool discard;  // keys typed ahead are thrown away before the wait
};

struct CorrectionLayout {
  const char* nameLabel;
  int nameColumn;
  bool nameLineEnd;  // the current name is printed with the line ended
  bool discardBeforeName;
  int clearing;      // blanks written over an old value before it is typed again
  std::span<const CorrectionRow> rows;
};

inline constexpr int kValueColumn = 46;

// Name and measurements of entry n, one after another; the composition is left to the caller.
void CorrectFields(Context& ctx, int n, const CorrectionLayout& layout);

}  // namespace roster
